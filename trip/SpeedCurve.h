#pragma once
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

// A vehicle's speed between GPS fixes, as a curve through the fixes that can be read at any
// moment: the speed, the distance covered between two times, and the time a speed or a
// distance is reached. Plain numerics: times in seconds from any origin, speeds in km/h,
// distances in metres.
//
// Between two fixes the speed is the parabola through them and a third fix (the one before;
// in the first interval, or after a start from rest in the first moving one, the one after),
// or the straight line between the two when there is no third. A parabola with its vertex
// inside the interval would leave the band between the two speeds: the line is taken instead.
//
// A curve whose first fix is at 0 km/h and whose second is moving is a start from rest: the
// vehicle leaves rest where the speed, extrapolated back from the first moving fixes, comes
// down to 0. That extrapolation is the polynomial through the first four moving fixes (a
// cubic; fewer fixes, lower degree, down to the line through the first two, which is constant
// acceleration), searched back from the first moving fix to the fix at rest. The cubic keeps
// a start between 1 Hz fixes within a few milliseconds when the acceleration falls off with
// speed; a line or a parabola is off by up to a few hundredths. But the fixes after a change of
// gear (a gain of speed per second that drops, and rises again after it, see kShiftStep) are
// left out: the polynomial would carry the pause back to the start. When it does not come down to
// 0 in that interval (speed not rising), the start is the fix at rest, with even acceleration
// up to the first moving fix. From the start to the first moving fix the speed follows it.
//
// A fix at 0 km/h after a moving one is a stop, the same way round: the vehicle comes to rest
// where the polynomial through the last moving fixes (up to four), carried forward from the
// last of them, comes down to 0, and stands from there to the fix at rest. When it does not
// come down to 0 before that fix, the speed falls evenly to it.
//
// Dense fixes (5 Hz and more) carry the receiver's speed noise into any polynomial through a
// few of them, the more the further it is carried: there a start and a stop come from a
// least-squares cubic and a crossing from a least-squares parabola (see kDenseFixes).
//
// Outside the fixes the speed is held: before Start() it is the first fix's (0 for a start
// from rest), after the last fix the last one's.
class CSpeedCurve
{
public:
    struct Sample
    {
        double t;  // s
        double v;  // km/h
    };
    enum class Direction {
        Rising,
        Falling
    };
    static constexpr double kNoEarlier = -std::numeric_limits<double>::infinity();
    // Fixes this dense are smoothed: at least kDenseFixes within kFitSpan of a start or a stop
    // give a least-squares cubic there, and a crossing of a speed with that many fixes within
    // kCrossWindow either side is taken on the least-squares parabola through them.
    static constexpr std::size_t kDenseFixes = 6;
    static constexpr double kFitSpan = 1.0;       // s
    static constexpr double kCrossWindow = 0.25;  // s
    // Three times the speed noise of a receiver's fixes: a fitted crossing further from the one
    // between the fixes than the curve takes to change by this much is not taken.
    static constexpr double kNoiseKmh = 0.3;
    // A gain of speed per second that drops by this part and then rises by it again marks a
    // change of gear (see above): acceleration that falls off with speed never rises again, and
    // the receiver's noise moves a gain between 1 Hz fixes by a few hundredths of it at most.
    static constexpr double kShiftStep = 0.05;

    // A fix later than the last one added.
    void Add(double t, double kmh);
    void Clear();
    // A curve needs two fixes; with fewer every query below has no time and no distance.
    bool HasCurve() const { return m_samples.size() >= 2; }
    const std::vector<Sample>& Samples() const { return m_samples; }

    // Where the curve begins: where the speed leaves 0 after a start from rest, else the first fix.
    double Start() const;
    double SpeedAt(double t) const;
    // Metres covered from Start() to t (below 0 before Start() when the first fix is moving).
    double DistanceAt(double t) const;
    double DistanceBetween(double from, double to) const { return DistanceAt(to) - DistanceAt(from); }
    // The first moment from `from` on (and not before Start()) when the speed is at or above
    // (Rising) or at or below (Falling) kmh, found in the first interval whose end fix is;
    // none when no fix up to the last is.
    std::optional<double> TimeAtSpeed(double kmh, Direction direction, double from = kNoEarlier) const;
    // When DistanceAt reaches metres, within the fixes; none beyond the last.
    std::optional<double> TimeAtDistance(double metres) const;

private:
    // v(t) = c0 + c1 x + c2 x² + c3 x³ with x = t - origin, on [t0, t1].
    struct Piece
    {
        double t0, t1;
        double origin;
        double c[4];
        double tRest = std::numeric_limits<double>::infinity();  // at rest from here on (a stop)
        double Speed(double t) const;
        double Distance(double t) const;  // m from t0
    };

    bool StartsFromRest() const { return m_samples[0].v == 0.0 && m_samples[1].v > 0.0; }
    Piece LeavingRest() const;
    Piece FromRest(Piece p)
        const;  // p's coefficients, its start where its speed comes to 0                // from the start to the first moving fix
    Piece ComingToRest(std::size_t k) const;  // from moving fix k to the fix at rest after it
    Piece Between(std::size_t k) const;       // from fix k to k + 1
    std::size_t PieceAt(double t) const;
    double Refined(double t, double kmh, Direction direction) const;

    std::vector<Sample> m_samples;
    std::vector<Piece> m_pieces;    // [k]: from fix k to k + 1
    std::vector<double> m_covered;  // [k]: metres from Start() to the start of piece k; one more at the end
};

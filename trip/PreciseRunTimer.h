#pragma once
#include "platform/SystemTime.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Standing-start run times between fixes, to a fraction of the fix interval. Fed with the same
// fixes as CAccelMeter (speed km/h, GPS time) and following the same run rules (armed by a fix
// at exactly 0 km/h, started by the next moving fix, given up over a gap longer than 5 s or a
// clock that goes back; a fix not later than the last is ignored), but on its own.
//
// Model. Between moving fixes the speed is taken as the parabola through three consecutive
// moving fixes that hold the interval (the interval's two and the one before it; for the first
// moving interval the one after it), or the straight line between the two when only two are
// known. A parabola with its vertex inside the interval would leave the band between the two
// speeds: the line is taken instead.
//  - Start: the vehicle leaves rest where the speed, extrapolated back from the first moving
//    fixes, comes down to 0: the polynomial through the first four moving fixes (a cubic;
//    fewer fixes, lower degree, down to the line through the first two, which is constant
//    acceleration), searched back from the first moving fix to the last fix at rest. The
//    cubic is what keeps a start between 1 Hz fixes within a few milliseconds when the
//    acceleration falls off with speed; a line or a parabola is off by up to a few hundredths.
//    When the curve does not come down to 0 in that interval (speed not rising), the start
//    is the last fix at rest with even acceleration up to the first moving fix. From the
//    start to the first moving fix the speed follows that curve.
//  - Target speed: the moment the interval's curve reaches it, in the interval whose end fix
//    is the first at or above it.
//  - Target distance: the integral of the curve from the start, solved within the interval
//    in which it passes the target.
//  - Rollout (off by default): the clock starts when the first 0.3 m are covered, and the
//    target distance is counted from there, as on a drag strip's start line.
// Times are seconds from the clock's start; a target not reached has no time. Every fix of a
// run reworks its times from all its fixes, so a start found from fewer than four moving fixes
// is refined as they arrive; the run ends when both targets have a time.
class CPreciseRunTimer
{
public:
    static constexpr double kRolloutM = 0.3;
    // Fixes kept for one run (two minutes at 10 Hz, beyond the meter's 99.9 s); a run still
    // open after that many has its open targets not reached.
    static constexpr std::size_t kMaxFixes = 1200;

    struct Results
    {
        std::optional<double> timeToSpeed;     // s
        std::optional<double> timeToDistance;  // s
    };

    void Update(double speed, SystemTime time);
    // Of the current run, or of the last when none is running; empty before the first run.
    const Results& LastResults() const { return m_results; }
    bool Running() const { return m_bRunning; }

    // The speed model of the run of LastResults, for drawing it; it stays after the run has
    // ended, until a fix at rest or a long gap. Times are seconds since the run's last fix at rest.
    bool HasModel() const { return m_fixes.size() >= 2; }
    std::int64_t RestTime() const { return m_llRest; }  // 100-ns time of the last fix at rest
    double LeftRest() const;                            // where the speed leaves 0
    double LastFixTime() const { return m_fixes.empty() ? 0.0 : m_fixes.back().t; }
    // Where the clock started (LeftRest, or with the rollout the end of its 0.3 m); none
    // while the rollout is not yet covered.
    std::optional<double> ClockStart() const { return m_clock; }
    // km/h at t: 0 before LeftRest, the last fix's speed after that fix.
    double SpeedAt(double t) const;

    double m_dTargetSpeed = 100.0;     // km/h
    double m_dTargetDistance = 402.0;  // m
    bool m_bRollout = false;

private:
    struct Sample
    {
        double t;  // s since the last fix at rest
        double v;  // km/h
    };
    // v(t) = c0 + c1 x + c2 x² + c3 x³ with x = t - origin, on [t0, t1].
    struct Piece
    {
        double t0, t1;
        double origin;
        double c[4];
        double Speed(double t) const;
        double Distance(double t) const;  // from t0
    };

    void Evaluate();
    Piece FirstPiece() const;            // from the start to the first moving fix
    Piece PieceAt(std::size_t k) const;  // from moving fix k to k + 1
    void GiveUp();

    std::vector<Sample> m_fixes;  // [0]: the last fix at rest; then the run's moving fixes
    std::int64_t m_llRest = 0;    // 100-ns time of m_fixes[0]
    std::int64_t m_llLast = 0;
    std::optional<std::int64_t> m_llBehindSince;  // earliest time of the fixes behind the last
    bool m_bHaveLast = false;
    bool m_bArmed = false;
    bool m_bRunning = false;
    Results m_results;
    std::optional<double> m_clock;  // s since the last fix at rest
};

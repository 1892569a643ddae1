#pragma once
// Drives of known motion for the run meters' accuracy: a standing start with gear changes to a
// top speed, a cruise, a hard braking to rest, on a known grade; integrated finely, so that the
// true moment of any speed or distance is known, and sampled into fixes as a receiver gives
// them (a rate, fix times not aligned to the motion, time jitter, speed noise, one fix lost).
#include <cstdint>
#include <optional>
#include <vector>

namespace knowndrive {

struct Profile
{
    double tLeave = 2.37;  // s: the car leaves rest
    double a0 = 5.0;       // m/s2 at rest, falling linearly to 0 at vMax
    double vMax = 70.0;    // m/s
    // Gear changes: on reaching each speed (km/h), no acceleration for the given seconds.
    std::vector<double> shiftKmh{45.0, 85.0, 125.0};
    std::vector<double> shiftSeconds{0.3, 0.4, 0.5};
    double topKmh = 175.0;   // then a cruise, well past 402 m
    double cruise = 3.0;     // s
    double brake = 9.0;      // m/s2, reached over brakeRamp
    double brakeRamp = 0.3;  // s
    double restAfter = 3.0;  // s
    double gradePct = -1.0;  // altitude change per distance, %
    double altitude0 = 150.0;
};

struct Fix
{
    double t;         // s, whole milliseconds
    double kmh;       // as the receiver gives it
    double altitude;  // m, to 0.1 m as receivers give it
};

struct Sampling
{
    int hz = 10;
    double offset = 0.037;           // s: the first fix
    double jitter = 0.020;           // s: each fix time off its rate by up to this either way
    double noiseKmh = 0.1;           // sigma of the speed noise while moving
    std::optional<double> dropNear;  // s: the fix nearest to it is lost
    std::uint32_t seed = 1;
};

// The motion on a grid of kStep seconds: t, v (m/s), s (m).
class CKnownDrive
{
public:
    static constexpr double kStep = 0.0005;

    explicit CKnownDrive(const Profile& profile);

    double End() const { return m_t.back(); }
    double SpeedAt(double t) const;     // m/s
    double DistanceAt(double t) const;  // m
    // The first moment from `from` on when the speed rises to or falls to kmh.
    double RisesTo(double kmh, double from = 0.0) const;
    double FallsTo(double kmh, double from = 0.0) const;
    double ReachesDistance(double metres) const;
    double StopTime() const { return m_tStop; }

    std::vector<Fix> Sample(const Sampling& sampling) const;

    const Profile m_profile;

private:
    double Interpolate(const std::vector<double>& values, double t) const;

    std::vector<double> m_t, m_v, m_s;
    double m_tStop = 0.0;
};

}  // namespace knowndrive

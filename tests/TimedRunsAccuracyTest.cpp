// The run meters against drives of known motion, through the feed the dashboard uses: standing
// start (time to 100 km/h and over 402 m, trap speed, slope), the braking run 100-0 and the
// rolling runs 60-100 and 80-120, at 1, 5 and 10 Hz, with fix times not aligned to the motion,
// ±20 ms of time jitter, 0.1 km/h of speed noise, one fix lost (in the pull or in the braking)
// and gear changes. The worst errors of each rate are printed.
#include "KnownDrive.h"

#include "AppTripTime.h"

#include "app/RmcFeed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace knowndrive;

namespace {

struct Bounds
{
    double seconds;        // standing, braking and rolling times
    double brakingMetres;  // relative
};

// The slowest rate gets five times the time tolerance and three times the distance tolerance of
// the other two, which share one set.
Bounds BoundsAt(int hz)
{
    return hz == 1 ? Bounds{0.1, 0.015} : Bounds{0.02, 0.005};
}

// Largest absolute errors seen at one rate. The braking distance error is a fraction of the true
// distance and becomes a percentage only when printed.
struct Worst
{
    double standing = 0, trap = 0, slope = 0, braking = 0, brakingDistance = 0, rolling = 0;
};

struct Outcome
{
    std::optional<CPreciseRunTimer::Results> standing;
    std::vector<TimedRun> timed;
};

// Trip and feed are built anew for each drive, so no run or baseline carries over. `standing`
// stays empty if no standing run completes.
Outcome Replay(const std::vector<Fix>& fixes)
{
    CTripComputer trip;
    trip.SetRunShowTime(0);
    CRmcFeed feed(trip);
    Outcome outcome;
    // The completion signal comes from the acceleration meter, but its own results are ignored and
    // the figures are read from m_precise. The feed must therefore have brought m_precise up to
    // date by the time this is called.
    trip.m_accel.m_onRunCompleted
        = [&](const AccelRunResults&) { outcome.standing = feed.m_precise.LastResults(); };
    feed.m_onTimedRun = [&](const TimedRun& run) { outcome.timed.push_back(run); };
    for (const Fix& f : fixes) {
        GpsSnapshot gps;
        gps.bRmcValid = true;
        gps.fix.stTime = At(f.t);
        gps.fix.dSpeed = f.kmh;
        gps.fix.dAltitudeM = f.altitude;
        // Cutting to whole metres can lose almost a metre, which over 402 m is about 0.25 % of
        // slope, more than the 0.2 allowed below. The fractional altitude is therefore supplied as
        // well.
        gps.fix.nAltitude = static_cast<int>(f.altitude);
        gps.fix.nSatellites = 9;
        gps.fix.dHdop = 0.8;
        feed.Feed(gps);
    }
    return outcome;
}

// The start speed can be compared exactly because a run carries the configured speed, not a
// measured one. The pointer refers into `o` and is valid only as long as that outcome lives.
const TimedRun* Find(const Outcome& o, TimedRun::Kind kind, double from)
{
    for (const TimedRun& run : o.timed)
        if (run.kind == kind && run.dFromKmh == from)
            return &run;
    return nullptr;
}

TEST(TimedRunsAccuracyTest, KnownDrives)
{
    std::map<int, Worst> worst;
    int index = 0;
    for (const double grade : {-1.0, 2.0})
        for (const int hz : {1, 5, 10})
            for (const bool dropInBraking : {false, true}) {
                // The index runs from 1 to 12 over two grades, three rates and two places for the
                // lost fix. It shifts the departure by 0.071 s and the sampling by 0.113 s per
                // drive, so the fixes fall at a different phase of the motion each time.
                ++index;
                Profile profile;
                profile.gradePct = grade;
                profile.tLeave = 2.37 + 0.071 * index;
                const CKnownDrive drive(profile);
                const double top = drive.RisesTo(profile.topKmh);
                // 100 km/h is passed twice, so the search for the falling crossing begins at the
                // moment of top speed.
                const double brakeStart = drive.FallsTo(100.0, top);
                Sampling sampling;
                sampling.hz = hz;
                sampling.offset = 0.037 + 0.113 * index;
                // A fixed seed per drive makes the noise repeatable, so a failure can be
                // reproduced.
                sampling.seed = static_cast<std::uint32_t>(index);
                // Both places lie inside a timed stretch: one second after braking passes 100
                // km/h, or four seconds after the car leaves.
                sampling.dropNear = dropInBraking ? brakeStart + 1.0 : profile.tLeave + 4.0;
                const std::string name = std::to_string(hz) + " Hz, grade " + std::to_string(grade)
                    + " %, fix lost " + (dropInBraking ? "in the braking" : "in the pull");
                SCOPED_TRACE(name);
                const Outcome o = Replay(drive.Sample(sampling));
                const Bounds bounds = BoundsAt(hz);
                Worst& w = worst[hz];

                ASSERT_TRUE(o.standing);
                ASSERT_TRUE(o.standing->timeToSpeed && o.standing->timeToDistance && o.standing->trapSpeed);
                // Times count from the true departure, which falls between fixes, and not from the
                // first fix that shows movement.
                const double toSpeed = drive.RisesTo(100.0) - profile.tLeave;
                const double atQuarter = drive.ReachesDistance(402.0);
                const double toDistance = atQuarter - profile.tLeave;
                // Trap speed is the average over the last 20 m, from 382 m to 402 m. Covering them
                // in 0.6 s, for example, would be 120 km/h.
                const double trap = 20.0 / (atQuarter - drive.ReachesDistance(382.0)) * 3.6;
                const double standingError = std::max(std::abs(*o.standing->timeToSpeed - toSpeed),
                                                      std::abs(*o.standing->timeToDistance - toDistance));
                EXPECT_LE(standingError, bounds.seconds)
                    << *o.standing->timeToSpeed - toSpeed << " " << *o.standing->timeToDistance - toDistance;
                EXPECT_NEAR(*o.standing->trapSpeed, trap, 0.3);
                ASSERT_TRUE(o.standing->quality.slopePct);
                EXPECT_NEAR(*o.standing->quality.slopePct, grade, 0.2);
                EXPECT_EQ(o.standing->quality.minSatellites, 9);
                EXPECT_FALSE(o.standing->quality.bWeakFix);
                w.standing = std::max(w.standing, standingError);
                w.trap = std::max(w.trap, std::abs(*o.standing->trapSpeed - trap));
                w.slope = std::max(w.slope, std::abs(*o.standing->quality.slopePct - grade));

                const TimedRun* braking = Find(o, TimedRun::Kind::Braking, 100.0);
                ASSERT_NE(braking, nullptr);
                const double stop = drive.StopTime();
                const double metres = drive.DistanceAt(stop) - drive.DistanceAt(brakeStart);
                EXPECT_NEAR(braking->dSeconds, stop - brakeStart, bounds.seconds);
                // The tolerance is relative: at 1 Hz, a true distance of 40 m allows 0.6 m.
                EXPECT_NEAR(braking->dMetres, metres, metres * bounds.brakingMetres);
                w.braking = std::max(w.braking, std::abs(braking->dSeconds - (stop - brakeStart)));
                w.brakingDistance = std::max(w.brakingDistance, std::abs(braking->dMetres - metres) / metres);

                // The replay sets no intervals, so these two must be among those the feed starts
                // with.
                for (const auto& [from, to] : {std::pair{60.0, 100.0}, std::pair{80.0, 120.0}}) {
                    SCOPED_TRACE(std::to_string(from) + "-" + std::to_string(to));
                    const TimedRun* rolling = Find(o, TimedRun::Kind::Rolling, from);
                    ASSERT_NE(rolling, nullptr);
                    const double truth = drive.RisesTo(to) - drive.RisesTo(from);
                    std::int64_t base = 0;
                    SystemTimeToFileTime(At(0.0), &base);
                    // The message gives the error of the start alone, in drive time, so that a
                    // failure can be traced to the start or the end crossing.
                    EXPECT_NEAR(rolling->dSeconds, truth, bounds.seconds)
                        << "starts " << CFixClock::Seconds(rolling->llStart - base) - drive.RisesTo(from)
                        << " s off";
                    w.rolling = std::max(w.rolling, std::abs(rolling->dSeconds - truth));
                }
                // Nothing else: the pull and the braking make one run of each kind and interval.
                EXPECT_EQ(o.timed.size(), 3u);
            }
    // Reached only if no ASSERT has failed, since a failed one leaves the whole test. The map is
    // ordered by rate, so the lines print from 1 Hz to 10 Hz.
    for (const auto& [hz, w] : worst)
        std::printf(
            "%2d Hz worst: standing %.4f s, trap %.3f km/h, slope %.3f %%, braking %.4f s and %.3f %%, "
            "rolling %.4f s\n",
            hz, w.standing, w.trap, w.slope, w.braking, w.brakingDistance * 100, w.rolling);
}

}  // namespace

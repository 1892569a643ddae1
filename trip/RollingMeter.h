#pragma once
#include "platform/SystemTime.h"
#include "trip/FixClock.h"
#include "trip/RollingIntervals.h"
#include "trip/RunFixInfo.h"
#include "trip/RunQuality.h"
#include "trip/SpeedCurve.h"
#include "trip/TimedRun.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Rolling runs through speed intervals (60-100 km/h, 80-120 km/h), timed on the speed model of
// the precise run timer (a CSpeedCurve through the fixes, stepped by CFixClock). For each
// interval on its own:
//  - Armed by every fix below its start speed: the run's fixes start again from the fixes
//    below it of the last kHistory, so a run that drops under its start is given up and
//    begins anew.
//  - The run starts where the curve, rising, crosses the start speed and ends where it crosses
//    the end speed. It is timed kSettle after the first fix at or above the end speed (or at
//    a fix below its start before that); after that the speed must go below the start again
//    before the next run.
//  - A gap between fixes, a clock that went back and a run longer than kMaxFixes fixes end the
//    run without result; a held fix is ignored.
class CRollingMeter
{
public:
    static constexpr std::size_t kMaxFixes = 1200;
    // The fixes below the start speed kept before a run, for the speed model at its start.
    static constexpr double kHistory = 0.5;  // s
    // The fixes taken after the first at or above the end speed before the run is timed.
    static constexpr double kSettle = CSpeedCurve::kCrossWindow;  // s

    // Starts with the default intervals.
    CRollingMeter();
    // Gives up every run going on.
    void SetIntervals(const std::vector<RollingInterval>& intervals);
    std::vector<RollingInterval> Intervals() const;

    // The runs this fix completed, in the order of the intervals.
    std::vector<TimedRun> Update(double speed, SystemTime time, const RunFixInfo& info = {});

    // One interval's fixes from its arming fix, for drawing its last run; times are seconds
    // since Origin(), the 100-ns GPS time of that fix. k below Intervals().size().
    const CSpeedCurve& Curve(std::size_t k) const { return m_lanes[k].curve; }
    std::int64_t Origin(std::size_t k) const { return m_lanes[k].llOrigin; }

private:
    struct Lane
    {
        RollingInterval interval;
        CSpeedCurve curve;
        CRunQuality quality;
        std::int64_t llOrigin = 0;
        bool bArmed = false;
        std::optional<GeoPoint> where;    // of the last fix below the start speed
        RunFixInfo belowInfo;             // of that fix
        std::optional<double> reachedAt;  // s: the first fix at or above the end speed
    };

    static void KeepRecent(Lane& lane, std::int64_t now);
    static std::optional<TimedRun> Complete(Lane& lane);

    static std::optional<TimedRun> Step(Lane& lane, std::int64_t now, double speed, const RunFixInfo& info);

    CFixClock m_fixClock;
    std::vector<Lane> m_lanes;
};

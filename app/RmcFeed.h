#pragma once
#include "gps/GpsReceiver.h"
#include "trip/BrakingMeter.h"
#include "trip/GeoPoint.h"
#include "trip/PreciseRunTimer.h"
#include "trip/RollingMeter.h"
#include "trip/TimedRun.h"
#include "trip/TripComputer.h"

#include <functional>
#include <optional>

// The one way an RMC reaches the trip measurements, for the dashboard and for the replay of a
// log alike: the precise run timer and the braking and rolling meters take a valid fix first,
// with the acceleration meter's current targets and the fix quality of the last GGA, so that a
// run the meter ends at this fix finds the precise times of it; then the trip computer takes
// the fix, valid or not (its validity decides whether the odometers and the meter step). The
// feed also keeps where the running run started, for the run log.
class CRmcFeed
{
public:
    explicit CRmcFeed(CTripComputer& trip);

    // The RMC just announced, as the snapshot holds it. Braking and rolling runs that this fix
    // completed go to m_onTimedRun after the trip computer has had the fix, a braking run then
    // also to m_onBrakingEnded.
    void Feed(const GpsSnapshot& gps);

    const CTripComputer& Trip() const { return m_trip; }
    // The position of the fix the meter's current or last run started at; none when that fix
    // had no position.
    std::optional<GeoPoint> RunStartWhere() const;

    // What a run keeps of the fix beside its speed and time.
    static RunFixInfo RunInfoOf(const GpsFix& fix);

    CPreciseRunTimer m_precise;
    CBrakingMeter m_braking;  // to 0 from the acceleration meter's target speed
    CRollingMeter m_rolling;
    // Every braking and rolling run completed; must not run an event loop.
    std::function<void(const TimedRun&)> m_onTimedRun;
    // A braking run completed while the meter's results are shown (its show time, ms, above 0);
    // may run an event loop that feeds further fixes.
    std::function<void(const TimedRun&, int showMs)> m_onBrakingEnded;

private:
    CTripComputer& m_trip;
    SystemTime m_stFix;                       // the RMC being fed
    std::optional<GeoPoint> m_fixWhere;       // its position
    std::optional<GeoPoint> m_runStartWhere;  // of the fix the running run started at
};

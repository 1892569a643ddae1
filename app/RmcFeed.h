#pragma once
#include "gps/GpsReceiver.h"
#include "trip/GeoPoint.h"
#include "trip/PreciseRunTimer.h"
#include "trip/TripComputer.h"

#include <optional>

// The one way an RMC reaches the trip measurements, for the dashboard and for the replay of a
// log alike: the precise run timer takes a valid fix first, with the meter's current targets,
// so that a run the meter ends at this fix finds the precise times of it; then the trip
// computer takes the fix, valid or not (its validity decides whether the odometers and the
// meter step). The feed also keeps where the running run started, for the run log.
class CRmcFeed
{
public:
    explicit CRmcFeed(CTripComputer& trip);

    // The RMC just announced, as the snapshot holds it.
    void Feed(const GpsSnapshot& gps);

    const CTripComputer& Trip() const { return m_trip; }
    // The position of the fix the meter's current or last run started at; none when that fix
    // had no position.
    std::optional<GeoPoint> RunStartWhere() const;

    CPreciseRunTimer m_precise;

private:
    CTripComputer& m_trip;
    SystemTime m_stFix;                       // the RMC being fed
    std::optional<GeoPoint> m_fixWhere;       // its position
    std::optional<GeoPoint> m_runStartWhere;  // of the fix the running run started at
};

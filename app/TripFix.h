#pragma once
// What a receiver snapshot gives the trip measurements at an RMC.
#include "gps/GpsReceiver.h"
#include "trip/GeoPoint.h"
#include "trip/PreciseRunTimer.h"
#include "trip/TripComputer.h"

#include <optional>

// The fix's position in degrees; none while the fix holds no position yet (both coordinates
// still exactly 0°, as before the first position arrives).
inline std::optional<GeoPoint> FixPosition(const GpsFix& fix)
{
    const auto degrees = [](const GpsCoord& c, char negative) {
        const double d = c.byDegrees + c.dMinutes / 60.0;
        return c.cHemisphere == negative ? -d : d;
    };
    if (fix.lat.byDegrees == 0 && fix.lat.dMinutes == 0.0 && fix.lon.byDegrees == 0
        && fix.lon.dMinutes == 0.0)
        return std::nullopt;
    return GeoPoint{degrees(fix.lat, 'S'), degrees(fix.lon, 'W')};
}

// The RMC just announced, as the snapshot holds it: its validity decides whether the
// odometers and the acceleration meter step.
inline void FeedTripRmc(CTripComputer& trip, const GpsSnapshot& gps)
{
    const GpsFix& fix = gps.fix;
    trip.OnRmc(fix.dSpeed, fix.stTime, fix.nAltitude, gps.bRmcValid, FixPosition(fix));
}

// The same RMC to the precise run timer as well, on a valid fix, first: a run the meter ends at
// this fix then finds the precise times of it.
inline void FeedTripRmc(CTripComputer& trip, CPreciseRunTimer& precise, const GpsSnapshot& gps)
{
    if (gps.bRmcValid)
        precise.Update(gps.fix.dSpeed, gps.fix.stTime);
    FeedTripRmc(trip, gps);
}

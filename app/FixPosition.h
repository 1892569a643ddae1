#pragma once
#include "gps/GpsFix.h"
#include "trip/GeoPoint.h"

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

#pragma once
#include <cstdint>

// One simulated fix: what the receiver reports in GGA, RMC and VTG.
struct SimFix
{
    std::int64_t nUtcMillis = 0;  // since 1970-01-01 UTC
    double dLatitude = 0.0;       // degrees, north positive
    double dLongitude = 0.0;      // degrees, east positive
    double dSpeedKmh = 0.0;
    double dCourse = 0.0;    // degrees true, 0 to below 360
    double dAltitude = 0.0;  // metres above mean sea level
};

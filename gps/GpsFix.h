#pragma once
#include "platform/SystemTime.h"

#include <cstdint>
#include <optional>

// One coordinate as NMEA gives it.
struct GpsCoord
{
    std::uint8_t byDegrees = 0;
    double dMinutes = 0.0;
    char cHemisphere = 0;
};

// The latest values received; each field keeps its last value, possibly from different sentences.
struct GpsFix
{
    SystemTime stTime;  // 1900-01-01 00:00:00.000 until the first valid RMC
    GpsCoord lat{0, 0.0, 'N'};
    GpsCoord lon{0, 0.0, 'E'};
    double dSpeed = 0.0;         // km/h
    double dCourse = 0.0;        // degrees true
    std::int32_t nAltitude = 0;  // whole metres above mean sea level
    // Of the last GGA with a fix, each absent when that GGA did not carry a usable one: the
    // altitude with its fraction, the satellites in use and the horizontal dilution of precision.
    std::optional<double> dAltitudeM;
    std::optional<int> nSatellites;
    std::optional<double> dHdop;
};

// The kinds of notification the reader posts per line or status change.
constexpr int GPSDATA_STATUS = 0;
constexpr int GPSDATA_GGA = 1;
constexpr int GPSDATA_RMC = 2;
constexpr int GPSDATA_VTG = 4;

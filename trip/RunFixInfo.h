#pragma once
#include "trip/GeoPoint.h"

#include <optional>

// What a timed run keeps of each fix beside its speed and time, each absent when the receiver
// did not give it: the altitude in metres, the satellites in use, the horizontal dilution of
// precision, and the position.
struct RunFixInfo
{
    std::optional<double> altitudeM;
    std::optional<int> satellites;
    std::optional<double> hdop;
    std::optional<GeoPoint> where;
};

#pragma once
#include <array>
#include <string>

// What the driver is shown of the camera ahead.
struct CameraAlert
{
    bool bAhead = false;
    double dDistanceM = 0.0;
    int nLimit = 0;           // km/h; 0 when unknown
    bool bOverLimit = false;  // faster than a known limit

    bool operator==(const CameraAlert&) const = default;
};

// The three lines of the position tile while a camera is ahead (UTF-8): "Камера", the distance
// rounded to 10 m ("350 м") and the limit ("60 км/ч"), empty when it is not known.
std::array<std::string, 3> CameraAlertLines(const CameraAlert& alert);

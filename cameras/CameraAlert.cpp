/*
 * Builds the tile's text from an alert; halves round away from zero, so 345 m reads 350.
 */
#include "cameras/CameraAlert.h"

#include <cmath>

std::array<std::string, 3> CameraAlertLines(const CameraAlert& alert)
{
    const long tens = std::lround(alert.dDistanceM / 10.0);
    return {
        "Камера",
        std::to_string(tens * 10) + " м",
        alert.nLimit > 0 ? std::to_string(alert.nLimit) + " км/ч" : std::string(),
    };
}

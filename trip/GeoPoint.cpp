#include "trip/GeoPoint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kEarthRadiusKm = 6371.0088;

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

}  // namespace

// Haversine: exact on the sphere and well-conditioned for the short distances of a gap.
double GreatCircleKm(const GeoPoint& a, const GeoPoint& b)
{
    const double dLat = Radians(b.dLat - a.dLat);
    const double dLon = Radians(b.dLon - a.dLon);
    const double s = std::sin(dLat / 2.0);
    const double t = std::sin(dLon / 2.0);
    const double h = s * s + std::cos(Radians(a.dLat)) * std::cos(Radians(b.dLat)) * t * t;
    return 2.0 * kEarthRadiusKm * std::asin(std::sqrt(std::clamp(h, 0.0, 1.0)));
}

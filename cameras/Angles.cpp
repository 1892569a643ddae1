/*
 * Turns headings and positions into the angles and distances that decide which camera is ahead.
 * HeadingDifference and BearingDeg both finish through NormalHeading and so share its range;
 * callers work in degrees, the trigonometry in radians.
 */
#include "cameras/Angles.h"

#include <cmath>
#include <numbers>

namespace {

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

double Degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

}  // namespace

double NormalHeading(double degrees)
{
    const double h = std::fmod(degrees, 360.0);
    // fmod keeps the sign; -0.0 and a remainder that rounds up to 360 both become 0.
    const double n = h < 0.0 ? h + 360.0 : h;
    return n >= 360.0 || n == 0.0 ? 0.0 : n;
}

double HeadingDifference(double a, double b)
{
    // This is the clockwise turn from b to a, 0 to 360: for 350 and 10 it is 340, folded below to
    // 20.
    const double d = NormalHeading(a - b);
    return d > 180.0 ? 360.0 - d : d;
}

double DistanceM(const GeoPoint& a, const GeoPoint& b)
{
    return GreatCircleKm(a, b) * 1000.0;
}

double BearingDeg(const GeoPoint& a, const GeoPoint& b)
{
    const double lat1 = Radians(a.dLat);
    const double lat2 = Radians(b.dLat);
    const double dLon = Radians(b.dLon - a.dLon);
    const double y = std::sin(dLon) * std::cos(lat2);
    const double x = std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dLon);
    if (x == 0.0 && y == 0.0)
        return 0.0;
    return NormalHeading(Degrees(std::atan2(y, x)));
}

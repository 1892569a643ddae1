#include "cameras/CameraAhead.h"

#include "cameras/Angles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Metres per degree of latitude on the sphere of GreatCircleKm.
constexpr double kMetresPerDegree = 6371008.8 * std::numbers::pi / 180.0;

}  // namespace

double CameraRangeM(double speedKmh)
{
    return std::max(kCameraMinRangeM, speedKmh / 3.6 * kCameraRangeSeconds);
}

bool CameraWatchesCourse(const Camera& camera, double course)
{
    switch (camera.nDirType) {
    case Camera::kOneDirection: return HeadingDifference(camera.fDirection, course) <= kCameraDirectionDeg;
    case Camera::kBothWays:
        return HeadingDifference(camera.fDirection, course) <= kCameraDirectionDeg
            || HeadingDifference(camera.fDirection + 180.0, course) <= kCameraDirectionDeg;
    default: return true;
    }
}

std::optional<CameraSighting> FindCameraAhead(const CCameraIndex& index, const CarOnRoad& car)
{
    if (!(car.dSpeedKmh >= kCameraMinSpeedKmh))
        return std::nullopt;
    const double range = CameraRangeM(car.dSpeedKmh);
    // Most cameras of the cells searched lie outside the circle: a flat-earth distance passes
    // them over before the trigonometry. Its degree of longitude is the shortest within the
    // circle, so that it never makes a camera farther than it is, and it has a percent to spare.
    const double poleward = std::min(90.0, std::fabs(car.where.dLat) + range / kMetresPerDegree);
    const double metresPerDegreeLon = kMetresPerDegree * std::cos(poleward * std::numbers::pi / 180.0);
    const double outside = (range * 1.01 + 1.0) * (range * 1.01 + 1.0);
    std::optional<CameraSighting> nearest;
    index.ForEachNear(car.where, range, [&](std::size_t i) {
        const Camera& camera = index.At(i);
        const double dy = (camera.dLat - car.where.dLat) * kMetresPerDegree;
        double dLon = std::fabs(camera.dLon - car.where.dLon);
        dLon = dLon > 180.0 ? 360.0 - dLon : dLon;
        const double dx = dLon * metresPerDegreeLon;
        if (dx * dx + dy * dy > outside)
            return;
        const GeoPoint where{camera.dLat, camera.dLon};
        const double distance = DistanceM(car.where, where);
        if (distance > range || distance < kCameraPassedM || (nearest && distance >= nearest->dDistanceM))
            return;
        if (HeadingDifference(BearingDeg(car.where, where), car.dCourse) > kCameraConeDeg)
            return;
        if (!CameraWatchesCourse(camera, car.dCourse))
            return;
        nearest = CameraSighting{i, distance};
    });
    return nearest;
}

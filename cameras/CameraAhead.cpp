#include "cameras/CameraAhead.h"

#include "cameras/Angles.h"

#include <algorithm>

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
    std::optional<CameraSighting> nearest;
    index.ForEachNear(car.where, range, [&](std::size_t i) {
        const Camera& camera = index.At(i);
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

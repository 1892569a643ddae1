#pragma once
#include "cameras/Camera.h"
#include "cameras/CameraIndex.h"
#include "trip/GeoPoint.h"

#include <cstddef>
#include <optional>

// Which camera the driver is warned of at a fix. A camera is ahead when
//  - it lies within the look-ahead distance: 300 m, or what 30 s at the current speed cover
//    when that is more;
//  - its bearing from the car is within 30° of the course either way;
//  - it watches the car's way: DIRTYPE 0 any course, 1 a course within 45° of its direction,
//    2 a course within 45° of its direction or of the opposite one;
//  - and the car moves at 10 km/h or more (below, the course is noise).
// A camera within a metre is being passed: it is no longer ahead.
struct CarOnRoad
{
    GeoPoint where;
    double dSpeedKmh = 0.0;
    double dCourse = 0.0;  // degrees from north, clockwise
};

struct CameraSighting
{
    std::size_t nCamera = 0;  // in the index
    double dDistanceM = 0.0;
};

inline constexpr double kCameraMinSpeedKmh = 10.0;
inline constexpr double kCameraMinRangeM = 300.0;
inline constexpr double kCameraRangeSeconds = 30.0;
inline constexpr double kCameraConeDeg = 30.0;
inline constexpr double kCameraDirectionDeg = 45.0;
inline constexpr double kCameraPassedM = 1.0;

// How far ahead cameras are looked for at this speed, in metres.
double CameraRangeM(double speedKmh);

// Whether the camera watches traffic on this course.
bool CameraWatchesCourse(const Camera& camera, double course);

// The nearest camera ahead of the car, if any.
std::optional<CameraSighting> FindCameraAhead(const CCameraIndex& index, const CarOnRoad& car);

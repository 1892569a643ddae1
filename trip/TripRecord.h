#pragma once
#include "platform/SystemTime.h"
#include "trip/GeoPoint.h"

#include <array>
#include <optional>

// What is kept of a trip from one start of the program to the next: the values the driver
// resets by a tap, the targets the best times were taken for, and where and when the last
// valid fix was. A plain value; CTripComputer fills one and takes one back.
struct TripRecord
{
    static constexpr double kNoBestTime = 99.9;  // s: no run has reached the target

    std::array<double, 3> odometerKm{};  // odometers 1, 2, 3
    double dMaxSpeed = 0.0;              // km/h
    double dMaxAccel = 0.0;              // m/s², never below 0
    double dMinAccel = 0.0;              // m/s², never above 0
    double dBestSpeedRun = kNoBestTime;  // s
    int nSpeedTarget = 100;              // km/h the best time to speed was taken for
    double dBestDistanceRun = kNoBestTime;
    int nDistanceTarget = 402;  // m the best time over distance was taken for
    std::optional<GeoPoint> lastPosition;
    SystemTime stLastFix;  // UTC of the last valid fix; year 1900: none. wDayOfWeek is not kept.

    // The values a tap resets and the run targets: all but where and when the last fix was.
    // A change of these is what makes the record worth writing while the program runs.
    bool SameTripValues(const TripRecord& other) const
    {
        return odometerKm == other.odometerKm && dMaxSpeed == other.dMaxSpeed && dMaxAccel == other.dMaxAccel
            && dMinAccel == other.dMinAccel && dBestSpeedRun == other.dBestSpeedRun
            && nSpeedTarget == other.nSpeedTarget && dBestDistanceRun == other.dBestDistanceRun
            && nDistanceTarget == other.nDistanceTarget;
    }

    friend bool operator==(const TripRecord&, const TripRecord&) = default;
};

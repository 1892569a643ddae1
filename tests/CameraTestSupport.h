#pragma once
// Helpers of the camera tests: positions at a distance and heading from another, cameras made
// in one line, and the RMCs of a recorded drive as the dashboard's reader decodes them.
#include "app/FixPosition.h"
#include "cameras/Camera.h"
#include "cameras/CameraAhead.h"
#include "gps/GpsReceiver.h"
#include "tools/verstel-nmea/ByteFeeder.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace camtest {

// The position d metres from p along the heading, on the sphere of GreatCircleKm (the
// destination formula of spherical trigonometry, written here apart from the code tested).
inline GeoPoint Offset(const GeoPoint& p, double headingDeg, double d)
{
    constexpr double kRadius = 6371008.8;
    const double rad = std::numbers::pi / 180.0;
    const double delta = d / kRadius;
    const double theta = headingDeg * rad;
    const double lat1 = p.dLat * rad;
    const double lon1 = p.dLon * rad;
    const double lat2
        = std::asin(std::sin(lat1) * std::cos(delta) + std::cos(lat1) * std::sin(delta) * std::cos(theta));
    const double lon2 = lon1
        + std::atan2(std::sin(theta) * std::sin(delta) * std::cos(lat1),
                     std::cos(delta) - std::sin(lat1) * std::sin(lat2));
    double lon = lon2 / rad;
    if (lon > 180.0)
        lon -= 360.0;
    if (lon < -180.0)
        lon += 360.0;
    return {lat2 / rad, lon};
}

inline Camera CameraAt(const GeoPoint& p, int speed = 0, int dirType = Camera::kAllDirections,
                       double direction = 0.0)
{
    Camera c;
    c.dLat = p.dLat;
    c.dLon = p.dLon;
    c.nSpeed = static_cast<std::uint16_t>(speed);
    c.nDirType = static_cast<std::uint8_t>(dirType);
    c.fDirection = static_cast<float>(direction);
    return c;
}

// Every RMC of a drive log, as the snapshot holds it when the reader announces it; the log's
// lines get the CR a receiver sends when they have none.
inline std::vector<GpsSnapshot> ReplayRmcs(const std::string& path)
{
    struct Collector : IGpsNotify
    {
        const CGpsReceiver* receiver = nullptr;
        std::vector<GpsSnapshot> rmcs;
        void PostGpsData(int kind) override
        {
            if (kind == GPSDATA_RMC)
                rmcs.push_back(receiver->Snapshot());
        }
    };
    CGpsReceiver receiver;
    Collector collector;
    collector.receiver = &receiver;
    receiver.SetNotifyTarget(&collector);
    CByteFeeder feeder(/*addCr=*/true);
    if (!feeder.Open(path.c_str()))
        return {};
    feeder.Feed([&receiver](std::uint8_t byte) { receiver.HandleByte(byte); });
    return collector.rmcs;
}

// The car of an RMC: none without a valid fix or a position.
inline std::optional<CarOnRoad> CarOf(const GpsSnapshot& gps)
{
    const std::optional<GeoPoint> where = FixPosition(gps.fix);
    if (!gps.bRmcValid || !where)
        return std::nullopt;
    return CarOnRoad{*where, gps.fix.dSpeed, gps.fix.dCourse};
}

// "hh:mm:ss" of the fix.
inline std::string TimeOf(const GpsSnapshot& gps)
{
    char text[24];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", gps.fix.stTime.wHour, gps.fix.stTime.wMinute,
                  gps.fix.stTime.wSecond);
    return text;
}

}  // namespace camtest

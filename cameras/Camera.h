#pragma once
#include <cstdint>

// A speed camera as the cameras file keeps it: where it stands, what kind it is, the limit it
// enforces and the direction of the traffic it watches.
struct Camera
{
    enum Type : std::uint8_t {
        kFixed = 1,
        kMobile = 2,
        kRedLight = 3,
        kSection = 4
    };
    // Which traffic it watches.
    enum DirType : std::uint8_t {
        kAllDirections = 0,
        kOneDirection = 1,  // traffic heading fDirection
        kBothWays = 2       // traffic heading fDirection or the opposite way
    };

    double dLat = 0.0;         // degrees, north positive (the file's Y)
    double dLon = 0.0;         // degrees, east positive (the file's X)
    float fDirection = 0.0f;   // degrees from north, clockwise: the heading of the traffic watched
    std::uint16_t nSpeed = 0;  // the limit in km/h; 0 when unknown
    std::uint8_t nType = kFixed;
    std::uint8_t nDirType = kAllDirections;

    bool operator==(const Camera&) const = default;
};

// Kept small: a hundred thousand cameras are loaded at start and held for the whole drive.
static_assert(sizeof(Camera) <= 24);

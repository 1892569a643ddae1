#pragma once

// A position on the earth in degrees: north and east positive.
struct GeoPoint
{
    double dLat = 0.0;
    double dLon = 0.0;

    friend bool operator==(const GeoPoint&, const GeoPoint&) = default;
};

// The great-circle distance between two positions, in km, on a sphere of the earth's mean radius.
double GreatCircleKm(const GeoPoint& a, const GeoPoint& b);

#pragma once
#include "trip/GeoPoint.h"

// Angles between headings and the geometry of short distances on the earth, for the cameras.

// The angle between two headings in degrees, 0 to 180, whatever turns they are given in.
double HeadingDifference(double a, double b);

// A heading in degrees brought into [0, 360).
double NormalHeading(double degrees);

// The distance between two positions in metres.
double DistanceM(const GeoPoint& a, const GeoPoint& b);

// The heading from a to b in degrees from north, clockwise, [0, 360); 0 when they coincide.
double BearingDeg(const GeoPoint& a, const GeoPoint& b);

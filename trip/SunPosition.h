#pragma once
#include "platform/SystemTime.h"
#include "trip/GeoPoint.h"

#include <cstdint>

// Where the sun stands, by the solar-position formulas of the NOAA solar calculator (after
// Meeus), with the sun's parallax: good to a few seconds of sunrise and sunset below the polar
// circles, and to about a minute beyond them.

// The sun's centre is at this elevation at sunrise and sunset: 34' of refraction at the
// horizon and 16' of its radius below it.
constexpr double kSunsetElevation = -0.833;  // degrees

// The geometric elevation of the sun's centre above the horizon (seen from the place, without
// refraction), in degrees, at the moment
// utc100ns (100-ns counts since 1601-01-01 UTC, as SystemTimeToFileTime gives) seen from where.
double SunElevation(const GeoPoint& where, std::int64_t utc100ns);

// Sunrise and sunset of one solar day at a place.
struct SunDay
{
    enum Kind {
        RisesAndSets,
        PolarDay,    // the centre stays above kSunsetElevation all day
        PolarNight,  // and below it
    };
    Kind kind = RisesAndSets;
    // Minutes after 00:00 UTC of the date asked for; below 0 or past 1440 when the event falls
    // on the day before or after (a place far from Greenwich). Only for RisesAndSets.
    double dRiseMin = 0.0;
    double dSetMin = 0.0;
};

// The sunrise before and the sunset after the solar noon that falls nearest 12:00 local mean
// time of the UTC date year-month-day at where.
SunDay SunTimes(const GeoPoint& where, int year, int month, int day);

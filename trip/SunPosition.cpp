#include "trip/SunPosition.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
// The Julian day of 1601-01-01 00:00 UTC, where the 100-ns counts start.
constexpr double kJulianDayOf1601 = 2305813.5;
constexpr double k100nsPerDay = 864e9;
constexpr double kMinutesPerDay = 1440.0;
// The sun's horizontal parallax: seen from the earth's surface rather than its centre, the sun
// stands this much lower at the horizon (8.794 seconds of arc).
constexpr double kParallax = 8.794 / 3600.0;

double Rad(double deg)
{
    return deg * kPi / 180.0;
}

double Deg(double rad)
{
    return rad * 180.0 / kPi;
}

// The sun's declination (degrees) and the equation of time (minutes) at a Julian day.
struct SunAngles
{
    double dDeclination;
    double dEquationOfTime;
};

SunAngles AnglesAt(double julianDay)
{
    const double t = (julianDay - 2451545.0) / 36525.0;  // Julian centuries since J2000.0
    const double meanLong = std::fmod(280.46646 + t * (36000.76983 + t * 0.0003032), 360.0);
    const double meanAnomaly = 357.52911 + t * (35999.05029 - 0.0001537 * t);
    const double eccentricity = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);
    const double m = Rad(meanAnomaly);
    const double centre = std::sin(m) * (1.914602 - t * (0.004817 + 0.000014 * t))
        + std::sin(2 * m) * (0.019993 - 0.000101 * t) + std::sin(3 * m) * 0.000289;
    const double omega = Rad(125.04 - 1934.136 * t);
    const double apparentLong = meanLong + centre - 0.00569 - 0.00478 * std::sin(omega);
    const double meanObliquity
        = 23.0 + (26.0 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60.0) / 60.0;
    const double obliquity = Rad(meanObliquity + 0.00256 * std::cos(omega));
    const double declination = std::asin(std::sin(obliquity) * std::sin(Rad(apparentLong)));
    const double y = std::pow(std::tan(obliquity / 2.0), 2);
    const double l0 = Rad(meanLong);
    const double e = eccentricity;
    const double eqTime = y * std::sin(2 * l0) - 2 * e * std::sin(m)
        + 4 * e * y * std::sin(m) * std::cos(2 * l0) - 0.5 * y * y * std::sin(4 * l0)
        - 1.25 * e * e * std::sin(2 * m);
    return {Deg(declination), 4.0 * Deg(eqTime)};
}

// The hour angle (degrees, 0 to 180) at which the sun's centre stands at kSunsetElevation;
// -1 when it stays above all day, -2 when below.
double SunsetHourAngle(double latDeg, double declDeg)
{
    const double lat = Rad(latDeg);
    const double decl = Rad(declDeg);
    const double cosH = (std::sin(Rad(kSunsetElevation + kParallax)) - std::sin(lat) * std::sin(decl))
        / (std::cos(lat) * std::cos(decl));
    if (cosH < -1.0)
        return -1.0;
    if (cosH > 1.0)
        return -2.0;
    return Deg(std::acos(cosH));
}

// The Julian day of 00:00 UTC of a Gregorian date (valid for any date after 1582).
double JulianDayOfDate(int year, int month, int day)
{
    if (month <= 2) {
        year -= 1;
        month += 12;
    }
    const int a = year / 100;
    const int b = 2 - a + a / 4;
    return std::floor(365.25 * (year + 4716)) + std::floor(30.6001 * (month + 1)) + day + b - 1524.5;
}

}  // namespace

double SunElevation(const GeoPoint& where, std::int64_t utc100ns)
{
    const double julianDay = kJulianDayOf1601 + static_cast<double>(utc100ns) / k100nsPerDay;
    const SunAngles sun = AnglesAt(julianDay);
    const double minutesOfDay = std::fmod(static_cast<double>(utc100ns) / 6e8, kMinutesPerDay);
    // True solar time, then the sun's hour angle: 0 at the solar noon, 15 degrees an hour.
    const double solarMinutes = minutesOfDay + sun.dEquationOfTime + 4.0 * where.dLon;
    const double hourAngle = Rad(solarMinutes / 4.0 - 180.0);
    const double lat = Rad(where.dLat);
    const double decl = Rad(sun.dDeclination);
    double cosZenith = std::sin(lat) * std::sin(decl) + std::cos(lat) * std::cos(decl) * std::cos(hourAngle);
    cosZenith = std::fmax(-1.0, std::fmin(1.0, cosZenith));
    const double geocentric = 90.0 - Deg(std::acos(cosZenith));
    return geocentric - kParallax * std::cos(Rad(geocentric));
}

SunDay SunTimes(const GeoPoint& where, int year, int month, int day)
{
    const double midnight = JulianDayOfDate(year, month, day);
    // The solar noon, found again at the angles of its own moment.
    double noon = 720.0 - 4.0 * where.dLon;
    for (int i = 0; i < 2; ++i)
        noon = 720.0 - 4.0 * where.dLon - AnglesAt(midnight + noon / kMinutesPerDay).dEquationOfTime;
    SunDay sun;
    const double noonAngle
        = SunsetHourAngle(where.dLat, AnglesAt(midnight + noon / kMinutesPerDay).dDeclination);
    if (noonAngle < 0.0) {
        sun.kind = noonAngle == -1.0 ? SunDay::PolarDay : SunDay::PolarNight;
        return sun;
    }
    // Each event at the sun's declination and equation of time of its own moment: a few rounds
    // from the noon's estimate settle it well within a second.
    const auto event = [&](double sign) {
        double minutes = noon + sign * 4.0 * noonAngle;
        for (int i = 0; i < 4; ++i) {
            const SunAngles at = AnglesAt(midnight + minutes / kMinutesPerDay);
            const double angle = SunsetHourAngle(where.dLat, at.dDeclination);
            if (angle < 0.0)
                break;  // the sun only just reaches the horizon: keep the last estimate
            minutes = 720.0 - 4.0 * where.dLon - at.dEquationOfTime + sign * 4.0 * angle;
        }
        return minutes;
    };
    sun.dRiseMin = event(-1.0);
    sun.dSetMin = event(1.0);
    return sun;
}

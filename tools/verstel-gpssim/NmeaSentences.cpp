/*
 * Turns one fix into GGA, RMC and VTG sentences. Each builder formats the body into a local buffer
 * and passes it to FinishSentence, which adds the frame and checksum. Coordinates are printed
 * without a sign; the hemisphere letter next to them carries it.
 */
#include "NmeaSentences.h"

#include "UtcTime.h"

#include "gps/NmeaChecksum.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr double kKmhPerKnot = 1.852;

std::string TimeField(const UtcTime& t)
{
    // Hundredths are cut off, not rounded: 999 ms prints as .99 and never has to carry into the
    // seconds.
    char sz[48];
    std::snprintf(sz, sizeof sz, "%02d%02d%02d.%02d", t.nHour, t.nMinute, t.nSecond, t.nMillisecond / 10);
    return sz;
}

// ddmm.mmmm or dddmm.mmmm; rounded as a whole, so minutes never show as 60.
std::string CoordField(double dDegrees, int nDegreeDigits)
{
    // Counts in ten-thousandths of a minute: 55.7512 degrees gives 33450720, which splits into 55
    // degrees and a rest of 450720, printed as 5545.0720.
    const long long nTenThousandths = std::llround(std::fabs(dDegrees) * 60.0 * 10000.0);
    const long long nDeg = nTenThousandths / 600000;
    const long long nRest = nTenThousandths % 600000;
    char sz[48];
    std::snprintf(sz, sizeof sz, "%0*lld%02lld.%04lld", nDegreeDigits, nDeg, nRest / 10000, nRest % 10000);
    return sz;
}

// One decimal, wrapped so that 359.96 reads 0.0 and not 360.0.
double CourseTenths(double dCourse)
{
    const double dRounded = std::round(dCourse * 10.0) / 10.0;
    return dRounded >= 360.0 ? dRounded - 360.0 : dRounded;
}

double Knots(const SimFix& fix)
{
    return fix.dSpeedKmh / kKmhPerKnot;
}
}  // namespace

std::string BuildGGA(const SimFix& fix)
{
    const UtcTime t = UtcFromMillis(fix.nUtcMillis);
    char sz[256];
    // Only time, position and altitude follow the fix; the other fields are constants.
    std::snprintf(sz, sizeof sz, "GPGGA,%s,%s,%c,%s,%c,1,08,0.9,%.1f,M,14.0,M,,", TimeField(t).c_str(),
                  CoordField(fix.dLatitude, 2).c_str(), fix.dLatitude < 0 ? 'S' : 'N',
                  CoordField(fix.dLongitude, 3).c_str(), fix.dLongitude < 0 ? 'W' : 'E', fix.dAltitude);
    return FinishSentence(sz);
}

std::string BuildRMC(const SimFix& fix)
{
    const UtcTime t = UtcFromMillis(fix.nUtcMillis);
    char sz[256];
    // The only one of the three sentences with a date; the year keeps two digits, so 2024 prints
    // as 24.
    std::snprintf(sz, sizeof sz, "GPRMC,%s,A,%s,%c,%s,%c,%.2f,%.1f,%02d%02d%02d,,,A", TimeField(t).c_str(),
                  CoordField(fix.dLatitude, 2).c_str(), fix.dLatitude < 0 ? 'S' : 'N',
                  CoordField(fix.dLongitude, 3).c_str(), fix.dLongitude < 0 ? 'W' : 'E', Knots(fix),
                  CourseTenths(fix.dCourse), t.nDay, t.nMonth, t.nYear % 100);
    return FinishSentence(sz);
}

std::string BuildVTG(const SimFix& fix)
{
    char sz[160];
    // Carries no time. The same speed appears twice: 100 km/h prints as 54.00 knots and 100.00
    // km/h.
    std::snprintf(sz, sizeof sz, "GPVTG,%.1f,T,,M,%.2f,N,%.2f,K,A", CourseTenths(fix.dCourse), Knots(fix),
                  fix.dSpeedKmh);
    return FinishSentence(sz);
}

#include "gps/NmeaParse.h"

#include "gps/NmeaFields.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kKmPerKnot = 1.852;

char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Characters 4 to 6 of the line, after '$' and the two talker letters, in any case.
bool SentenceIs(std::string_view line, const char* name)
{
    if (line.size() < 6)
        return false;
    for (int i = 0; i < 3; ++i)
        if (UpperAscii(line[3 + i]) != name[i])
            return false;
    return true;
}

// ddmm.mmm for a latitude (2 degree digits), dddmm.mmm for a longitude (3); degrees in 8 bits.
std::uint8_t Degrees(const char* field, std::size_t degreeDigits)
{
    return static_cast<std::uint8_t>(NmeaIntPrefix(field, degreeDigits));
}

// The minutes after the degree digits. A part that reads as no finite number (an exponent past
// a double's range, "inf", "nan") reads as 0, as text that is no number does: a position that
// is not a number would make every distance measured from it one too.
double Minutes(const char* field, std::size_t degreeDigits)
{
    const double minutes = std::strlen(field) > degreeDigits ? NmeaDouble(field + degreeDigits) : 0.0;
    return std::isfinite(minutes) ? minutes : 0.0;
}

void ReadCoord(const char* field, std::size_t degreeDigits, CoordUpdate& coord)
{
    coord.degrees = Degrees(field, degreeDigits);
    coord.minutes = Minutes(field, degreeDigits);
}

// The digits after the decimal point as whole milliseconds, truncated: .5, .50, .500 give 500.
std::uint16_t Milliseconds(const char* field)
{
    const char* dot = std::strchr(field, '.');
    int ms = 0;
    if (dot)
        for (int i = 1, scale = 100; scale > 0 && dot[i] >= '0' && dot[i] <= '9'; ++i, scale /= 10)
            ms += (dot[i] - '0') * scale;
    return static_cast<std::uint16_t>(ms);
}

// A speed field in km/h; a field that reads as no finite, non-negative number stores nothing.
std::optional<double> Speed(const char* field, double factor)
{
    const double speed = NmeaDouble(field) * factor;
    if (!std::isfinite(speed) || speed < 0.0)
        return std::nullopt;
    return speed;
}

// A field that is a whole number of digits only, within [0, most]; "07" gives 7.
std::optional<int> Count(const char* field, int most)
{
    if (field[0] == '\0')
        return std::nullopt;
    int value = 0;
    for (const char* c = field; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9')
            return std::nullopt;
        value = value * 10 + (*c - '0');
        if (value > most)
            return std::nullopt;
    }
    return value;
}

// A decimal field read as a finite number; absent when empty or when nothing of it is a number.
std::optional<double> Decimal(const char* field)
{
    if (field[0] == '\0')
        return std::nullopt;
    const char* c = field[0] == '-' || field[0] == '+' ? field + 1 : field;
    if (!(*c >= '0' && *c <= '9') && !(*c == '.' && c[1] >= '0' && c[1] <= '9'))
        return std::nullopt;
    const double value = NmeaDouble(field);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> Hdop(const char* field)
{
    const std::optional<double> hdop = Decimal(field);
    if (!hdop || *hdop <= 0.0 || *hdop > GgaUpdate::kHighestHdop)
        return std::nullopt;
    return hdop;
}

// Two digits from position pos on (hhmmss, ddmmyy), 0 when the field is shorter.
std::uint16_t Pair(const char* field, std::size_t pos)
{
    return static_cast<std::uint16_t>(std::strlen(field) > pos ? NmeaIntPrefix(field + pos, 2) : 0);
}

}  // namespace

void CoordUpdate::ApplyTo(GpsCoord& coord) const
{
    if (degrees)
        coord.byDegrees = *degrees;
    if (minutes)
        coord.dMinutes = *minutes;
    if (hemisphere)
        coord.cHemisphere = *hemisphere;
}

int NmeaSentenceKind(std::string_view line)
{
    if (SentenceIs(line, "GGA"))
        return GPSDATA_GGA;
    if (SentenceIs(line, "RMC"))
        return GPSDATA_RMC;
    if (SentenceIs(line, "VTG"))
        return GPSDATA_VTG;
    return GPSDATA_STATUS;
}

// $--GGA,hhmmss.ss,ddmm.mm,N,dddmm.mm,E,quality,satellites,hdop,altitude,M,geoid,M,age,station*hh
GgaUpdate NmeaParseGga(std::string_view line)
{
    GgaUpdate gga;
    CNmeaFields fields(line);
    while (const int n = fields.Next()) {
        const char* f = fields.m_szField;
        switch (n) {
        case 2:
            gga.lat.byDegrees = Degrees(f, 2);
            gga.lat.dMinutes = Minutes(f, 2);
            break;
        case 3: gga.lat.cHemisphere = f[0]; break;
        case 4:
            gga.lon.byDegrees = Degrees(f, 3);
            gga.lon.dMinutes = Minutes(f, 3);
            break;
        case 5: gga.lon.cHemisphere = f[0]; break;
        case 6: gga.quality = NmeaIntPrefix(f, 1); break;
        case 7: gga.satellites = Count(f, GgaUpdate::kMostSatellites); break;
        case 8: gga.hdop = Hdop(f); break;
        case 9:
            gga.altitude = NmeaInt(f);
            gga.altitudeM = Decimal(f);
            break;
        default: break;
        }
    }
    return gga;
}

// $--RMC,hhmmss.ss,status,ddmm.mm,N,dddmm.mm,E,knots,course,ddmmyy,variation,E,mode*hh
RmcUpdate NmeaParseRmc(std::string_view line)
{
    RmcUpdate rmc;
    CNmeaFields fields(line);
    while (const int n = fields.Next()) {
        const char* f = fields.m_szField;
        switch (n) {
        case 1:
            rmc.time.wHour = Pair(f, 0);
            rmc.time.wMinute = Pair(f, 2);
            rmc.time.wSecond = Pair(f, 4);
            rmc.time.wMilliseconds = Milliseconds(f);
            break;
        case 2: rmc.valid = f[0] == 'A'; break;
        case 3: ReadCoord(f, 2, rmc.lat); break;
        case 4: rmc.lat.hemisphere = f[0]; break;
        case 5: ReadCoord(f, 3, rmc.lon); break;
        case 6: rmc.lon.hemisphere = f[0]; break;
        case 7: rmc.speed = Speed(f, kKmPerKnot); break;
        case 8: rmc.course = NmeaDouble(f); break;
        case 9:
            rmc.time.wDay = Pair(f, 0);
            rmc.time.wMonth = Pair(f, 2);
            rmc.time.wYear = static_cast<std::uint16_t>(2000 + Pair(f, 4));
            break;
        default: break;
        }
    }
    return rmc;
}

// $--VTG,course,T,course,M,knots,N,kmh,K,mode*hh
// A knots field that is there but empty, or the mode indicator 'N' (no fix) means the receiver has no course
// and speed to give: nothing is stored, where reading the empty fields would store 0.
VtgUpdate NmeaParseVtg(std::string_view line)
{
    VtgUpdate vtg;
    bool noFix = false;
    bool noSpeed = false;
    CNmeaFields fields(line);
    while (const int n = fields.Next()) {
        const char* f = fields.m_szField;
        if (n == 1)
            vtg.course = NmeaDouble(f);
        else if (n == 5) {
            noSpeed = f[0] == '\0';
            vtg.speed = Speed(f, kKmPerKnot);
        } else if (n == 9)
            noFix = f[0] == 'N';
    }
    if (noFix || noSpeed)
        return {};
    return vtg;
}

// Decoding an accepted line of CGpsReceiver into m_fix.
#include "gps/GpsReceiver.h"
#include "gps/NmeaFields.h"

#include <cstring>
#include <optional>

namespace {

constexpr double kKmPerKnot = 1.852;

bool SentenceIs(const char* line, const char* name)
{
    if (std::strlen(line) < 6)
        return false;
    for (int i = 0; i < 3; ++i) {
        const char c = line[3 + i];
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (upper != name[i])
            return false;
    }
    return true;
}

// ddmm.mmm for a latitude (2 degree digits), dddmm.mmm for a longitude (3).
void ReadCoord(const char* field, std::size_t degreeDigits, GpsCoord* coord)
{
    coord->byDegrees = static_cast<std::uint8_t>(NmeaIntPrefix(field, degreeDigits));
    coord->dMinutes = std::strlen(field) > degreeDigits ? NmeaDouble(field + degreeDigits) : 0.0;
}

// The digits after the decimal point as whole milliseconds, truncated: .5, .50, .500 give 500.
int ReadMilliseconds(const char* field)
{
    const char* dot = std::strchr(field, '.');
    int ms = 0;
    if (dot)
        for (int i = 1, scale = 100; scale > 0 && dot[i] >= '0' && dot[i] <= '9'; ++i, scale /= 10)
            ms += (dot[i] - '0') * scale;
    return ms;
}

// Two digits from position pos on, 0 when the field is shorter.
int ReadPair(const char* field, std::size_t pos)
{
    return std::strlen(field) > pos ? NmeaIntPrefix(field + pos, 2) : 0;
}

// The parts of a coordinate that an RMC carried, stored only if it is valid.
struct StagedCoord
{
    std::optional<GpsCoord> value;  // degrees and minutes
    std::optional<char> hemisphere;

    void StoreInto(GpsCoord* coord) const
    {
        if (value) {
            coord->byDegrees = value->byDegrees;
            coord->dMinutes = value->dMinutes;
        }
        if (hemisphere)
            coord->cHemisphere = *hemisphere;
    }
};

} // namespace

int CGpsReceiver::DecodeLine()
{
    if (SentenceIs(m_szLine, "GGA"))
        return ParseGGA();
    if (SentenceIs(m_szLine, "RMC"))
        return ParseRMC();
    if (SentenceIs(m_szLine, "VTG"))
        return ParseVTG();
    return GPSDATA_STATUS;
}

int CGpsReceiver::ParseGGA()
{
    // Staged apart and stored together: a missing field counts as empty.
    GpsCoord lat{0, 0.0, 0};
    GpsCoord lon{0, 0.0, 0};
    int quality = 0;
    int altitude = 0;
    CNmeaFields fields(m_szLine);
    while (const int n = fields.Next()) {
        const char* f = fields.m_szField;
        switch (n) {
        case 2: ReadCoord(f, 2, &lat); break;
        case 3: lat.cHemisphere = f[0]; break;
        case 4: ReadCoord(f, 3, &lon); break;
        case 5: lon.cHemisphere = f[0]; break;
        case 6: quality = NmeaIntPrefix(f, 1); break;
        case 9: altitude = NmeaInt(f); break;
        default: break;
        }
    }
    if (quality != 0) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_fix.lat = lat;
        m_fix.lon = lon;
        m_fix.nAltitude = altitude;
    }
    return GPSDATA_GGA;
}

int CGpsReceiver::ParseRMC()
{
    SystemTime time = m_fix.stTime;  // wDayOfWeek is kept; the reader is the only writer
    time.wHour = time.wMinute = time.wSecond = time.wMilliseconds = 0;
    time.wDay = time.wMonth = 0;
    time.wYear = 2000;
    bool valid = false;
    StagedCoord lat, lon;
    std::optional<double> speed, course;
    CNmeaFields fields(m_szLine);
    while (const int n = fields.Next()) {
        const char* f = fields.m_szField;
        switch (n) {
        case 1:
            time.wHour = static_cast<std::uint16_t>(ReadPair(f, 0));
            time.wMinute = static_cast<std::uint16_t>(ReadPair(f, 2));
            time.wSecond = static_cast<std::uint16_t>(ReadPair(f, 4));
            time.wMilliseconds = static_cast<std::uint16_t>(ReadMilliseconds(f));
            break;
        case 2: valid = f[0] == 'A'; break;
        case 3: lat.value.emplace(); ReadCoord(f, 2, &*lat.value); break;
        case 4: lat.hemisphere = f[0]; break;
        case 5: lon.value.emplace(); ReadCoord(f, 3, &*lon.value); break;
        case 6: lon.hemisphere = f[0]; break;
        case 7: speed = NmeaDouble(f) * kKmPerKnot; break;
        case 8: course = NmeaDouble(f); break;
        case 9:
            time.wDay = static_cast<std::uint16_t>(ReadPair(f, 0));
            time.wMonth = static_cast<std::uint16_t>(ReadPair(f, 2));
            time.wYear = static_cast<std::uint16_t>(2000 + ReadPair(f, 4));
            break;
        default: break;
        }
    }
    if (valid) {
        // Fields 3 to 8 follow the status, so "stored as scanned when 'A'" is the same as
        // storing the ones present now; a field the sentence lacks is left as it was.
        std::lock_guard<std::mutex> guard(m_lock);
        m_fix.stTime = time;
        lat.StoreInto(&m_fix.lat);
        lon.StoreInto(&m_fix.lon);
        if (speed)
            m_fix.dSpeed = *speed;
        if (course)
            m_fix.dCourse = *course;
    }
    return GPSDATA_RMC;
}

int CGpsReceiver::ParseVTG()
{
    std::optional<double> speed, course;
    CNmeaFields fields(m_szLine);
    while (const int n = fields.Next()) {
        if (n == 1)
            course = NmeaDouble(fields.m_szField);
        else if (n == 5)
            speed = NmeaDouble(fields.m_szField) * kKmPerKnot;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    if (course)
        m_fix.dCourse = *course;
    if (speed)
        m_fix.dSpeed = *speed;
    return GPSDATA_VTG;
}

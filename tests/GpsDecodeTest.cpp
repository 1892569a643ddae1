// DecodeLine, ParseGGA, ParseRMC, ParseVTG as a table: each row sends one sentence
// after a known fix and states exactly which fields change.
#include "GpsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace gpstest;

namespace {

// The fix every row starts from: values no row's sentence carries.
const std::string kBase[] = {
    "GPRMC,010203.004,A,1111.111,S,02222.222,W,001.0,090.0,010101,,,A",
    "GPGGA,,1111.111,S,02222.222,W,1,,,-50.9,M",
};

GpsFix BaseFix()
{
    GpsFix fix;
    fix.stTime = {2001, 1, 0, 1, 1, 2, 3, 4};
    fix.lat = {11, 11.111, 'S'};
    fix.lon = {22, 22.222, 'W'};
    fix.dSpeed = 1.852;
    fix.dCourse = 90.0;
    fix.nAltitude = -50;
    return fix;
}

void ExpectSameFix(const GpsFix& actual, const GpsFix& expected)
{
    EXPECT_EQ(actual.stTime.wYear, expected.stTime.wYear);
    EXPECT_EQ(actual.stTime.wMonth, expected.stTime.wMonth);
    EXPECT_EQ(actual.stTime.wDayOfWeek, expected.stTime.wDayOfWeek);
    EXPECT_EQ(actual.stTime.wDay, expected.stTime.wDay);
    EXPECT_EQ(actual.stTime.wHour, expected.stTime.wHour);
    EXPECT_EQ(actual.stTime.wMinute, expected.stTime.wMinute);
    EXPECT_EQ(actual.stTime.wSecond, expected.stTime.wSecond);
    EXPECT_EQ(actual.stTime.wMilliseconds, expected.stTime.wMilliseconds);
    for (const auto& [name, a, e] : {std::tuple{"lat", actual.lat, expected.lat}, std::tuple{"lon", actual.lon, expected.lon}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(a.byDegrees, e.byDegrees);
        EXPECT_DOUBLE_EQ(a.dMinutes, e.dMinutes);
        EXPECT_EQ(static_cast<int>(static_cast<unsigned char>(a.cHemisphere)),
                  static_cast<int>(static_cast<unsigned char>(e.cHemisphere)));
    }
    EXPECT_DOUBLE_EQ(actual.dSpeed, expected.dSpeed);
    EXPECT_DOUBLE_EQ(actual.dCourse, expected.dCourse);
    EXPECT_EQ(actual.nAltitude, expected.nAltitude);
}

struct Row
{
    const char* name;
    std::string line;                       // with '$', checksum, CR LF
    int kind;
    std::function<void(GpsFix&)> change;    // applied to BaseFix(): the expected fix
};

const auto kNoChange = [](GpsFix&) {};

void SpecLatLon(GpsFix& f)
{
    f.lat = {55, 45.205, 'N'};
    f.lon = {37, 37.100, 'E'};
}

const Row kRows[] = {
    // The reference sentences of the decoder.
    {"reference GGA", "$GPGGA,083559.25,5545.205,N,03737.100,E,1,07,1.2,1234.5,M,14.0,M,,*5E\r\n", 1,
     [](GpsFix& f) { SpecLatLon(f); f.nAltitude = 1234; }},
    {"GGA fix quality 0", Sentence("GPGGA,083559.25,5545.205,N,03737.100,E,0,07,1.2,1234.5,M,14.0,M,,"), 1, kNoChange},
    {"reference RMC", "$GPRMC,083559.25,A,5545.205,N,03737.100,E,010.0,045.0,150608,,,A*56\r\n", 2,
     [](GpsFix& f) { f.stTime = {2008, 6, 0, 15, 8, 35, 59, 250}; SpecLatLon(f); f.dSpeed = 10.0 * 1.852; f.dCourse = 45.0; }},
    {"RMC status V", Sentence("GPRMC,083559.25,V,5545.205,N,03737.100,E,010.0,045.0,150608,,,A"), 2, kNoChange},
    {"RMC date 230394 is 2094", Sentence("GPRMC,083559,A,5545.205,N,03737.100,E,0,0,230394,,,A"), 2,
     [](GpsFix& f) { f.stTime = {2094, 3, 0, 23, 8, 35, 59, 0}; SpecLatLon(f); f.dSpeed = 0; f.dCourse = 0; }},
    {"reference VTG empty", "$GPVTG,,T,,M,,N,,K,N*2C\r\n", 4, [](GpsFix& f) { f.dSpeed = 0; f.dCourse = 0; }},
    {"GSV is not decoded", Sentence("GPGSV,3,1,11,03,03,111,00,04,15,270,00"), 0, kNoChange},
    // Talkers and case.
    {"talker GN", Sentence("GNGGA,083559.25,5545.205,N,03737.100,E,1,07,1.2,1234.5,M,14.0,M,,"), 1,
     [](GpsFix& f) { SpecLatLon(f); f.nAltitude = 1234; }},
    {"talker GL RMC", Sentence("GLRMC,083559.25,A,5545.205,N,03737.100,E,010.0,045.0,150608,,,A"), 2,
     [](GpsFix& f) { f.stTime = {2008, 6, 0, 15, 8, 35, 59, 250}; SpecLatLon(f); f.dSpeed = 10.0 * 1.852; f.dCourse = 45.0; }},
    {"lower-case sentence", Sentence("gpvtg,054.7,t,034.4,m,005.5,n,010.2,k"), 4,
     [](GpsFix& f) { f.dCourse = 54.7; f.dSpeed = 5.5 * 1.852; }},
    {"lower-case status a is not valid", Sentence("GPRMC,083559.25,a,5545.205,N,03737.100,E,010.0,045.0,150608,,,A"), 2, kNoChange},
    {"hemisphere kept as received", Sentence("GPGGA,,5545.205,n,03737.100,\xC2,1,,,1,M"), 1,
     [](GpsFix& f) { f.lat = {55, 45.205, 'n'}; f.lon = {37, 37.1, '\xC2'}; f.nAltitude = 1; }},
    // Numbers.
    {"negative altitude", Sentence("GPGGA,,5545.205,N,03737.100,E,2,,,-12.3,M"), 1,
     [](GpsFix& f) { SpecLatLon(f); f.nAltitude = -12; }},
    {"fix quality is its first character", Sentence("GPGGA,,5545.205,N,03737.100,E,60,,,7,M"), 1,
     [](GpsFix& f) { SpecLatLon(f); f.nAltitude = 7; }},
    {"fix quality not a number", Sentence("GPGGA,,5545.205,N,03737.100,E,X,,,7,M"), 1, kNoChange},
    {"RMC fraction .5", Sentence("GPRMC,235958.5,A,,,,,,,311299"), 2,
     [](GpsFix& f) { f.stTime = {2099, 12, 0, 31, 23, 59, 58, 500}; f.lat = {0, 0.0, 0}; f.lon = {0, 0.0, 0}; f.dSpeed = 0; f.dCourse = 0; }},
    {"RMC fraction .050 and 4 digits truncated", Sentence("GPRMC,000000.0509,A,,,,,,,010100"), 2,
     [](GpsFix& f) { f.stTime = {2000, 1, 0, 1, 0, 0, 0, 50}; f.lat = {0, 0.0, 0}; f.lon = {0, 0.0, 0}; f.dSpeed = 0; f.dCourse = 0; }},
    {"three-digit degrees and minutes of a longitude", Sentence("GPGGA,,0000.5,S,17959.999999,W,1,,,0,M"), 1,
     [](GpsFix& f) { f.lat = {0, 0.5, 'S'}; f.lon = {179, 59.999999, 'W'}; f.nAltitude = 0; }},
    {"malformed numbers read as 0", Sentence("GPVTG,x1,T,,M,-,N,,K"), 4, [](GpsFix& f) { f.dCourse = 0; f.dSpeed = 0; }},
    // Empty fields and sentences cut short.
    {"GGA with empty position and quality 1", Sentence("GPGGA,,,,,,1,,,,"), 1,
     [](GpsFix& f) { f.lat = {0, 0.0, 0}; f.lon = {0, 0.0, 0}; f.nAltitude = 0; }},
    {"GGA with empty quality", Sentence("GPGGA,083559.25,5545.205,N,03737.100,E,,07,1.2,1234.5,M"), 1, kNoChange},
    {"GGA cut after the quality: altitude counts as empty", Sentence("GPGGA,,5545.205,N,03737.100,E,1"), 1,
     [](GpsFix& f) { SpecLatLon(f); f.nAltitude = 0; }},
    {"GGA cut before the quality", Sentence("GPGGA,083559.25,5545.205,N"), 1, kNoChange},
    {"GGA without fields", Sentence("GPGGA"), 1, kNoChange},
    {"GGA with the star right after the comma", Sentence("GPGGA,"), 1, kNoChange},
    {"RMC without status", Sentence("GPRMC,083559.25"), 2, kNoChange},
    {"RMC cut after the latitude", Sentence("GPRMC,083559.25,A,5545.205"), 2,
     [](GpsFix& f) { f.stTime = {2000, 0, 0, 0, 8, 35, 59, 250}; f.lat.byDegrees = 55; f.lat.dMinutes = 45.205; }},
    {"RMC with empty date and time", Sentence("GPRMC,,A,5545.205,N,03737.100,E,,,,,,A"), 2,
     [](GpsFix& f) { f.stTime = {2000, 0, 0, 0, 0, 0, 0, 0}; SpecLatLon(f); f.dSpeed = 0; f.dCourse = 0; }},
    {"VTG cut after the course", Sentence("GPVTG,054.7"), 4, [](GpsFix& f) { f.dCourse = 54.7; }},
    {"VTG without fields", Sentence("GPVTG"), 4, kNoChange},
    {"address too short to name a sentence", Sentence("GG"), 0, kNoChange},
    // Bad input.
    {"field over 19 characters is cut to 19", Sentence("GPGGA,,5545.205,N,03737.100,E,1,,,000000000000000001234,M"), 1,
     [](GpsFix& f) { SpecLatLon(f); f.nAltitude = 12; }},
    {"cutting a field keeps the numbering of the next ones", Sentence("GPGGA,,5545.2050000000000000000000000000,S,03737.100,E,1,,,5,M"), 1,
     [](GpsFix& f) { SpecLatLon(f); f.lat.cHemisphere = 'S'; f.nAltitude = 5; }},
    {"bytes above 0x7F in numbers", Sentence("GPVTG,\xB0" "12,T,,M,7\xFF,N,,K"), 4, [](GpsFix& f) { f.dCourse = 0; f.dSpeed = 7 * 1.852; }},
    {"degrees wrap in 8 bits", Sentence("GPGGA,,5545.205,N,99937.100,E,1,,,0,M"), 1,
     [](GpsFix& f) { SpecLatLon(f); f.lon.byDegrees = static_cast<std::uint8_t>(999); f.nAltitude = 0; }},
};

TEST(GpsDecode, Table)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        CGpsReceiver rx;
        CRecorder rec(rx);
        for (const std::string& base : kBase)
            Feed(rx, Sentence(base));
        ExpectSameFix(rx.m_fix, BaseFix());
        rx.SetNotifyTarget(&rec, WM_GPSDATA);
        Feed(rx, row.line);
        ASSERT_EQ(rec.Count(), 1u);
        EXPECT_EQ(rec.Notes()[0].kind, row.kind);
        EXPECT_EQ(rec.Notes()[0].status, row.line.substr(0, std::min<std::size_t>(row.line.size() - 2, 79)));
        GpsFix expected = BaseFix();
        row.change(expected);
        ExpectSameFix(rx.m_fix, expected);
    }
}

TEST(GpsDecode, InitialFix)
{
    const CGpsReceiver rx;
    EXPECT_EQ(rx.m_fix.stTime.wYear, 1900);
    EXPECT_EQ(rx.m_fix.lat.cHemisphere, 'N');
    EXPECT_EQ(rx.m_fix.lon.cHemisphere, 'E');
    EXPECT_STREQ(rx.m_szStatus, "");
}

// The reader calls DecodeLine on the accepted line, which still ends with CR.
TEST(GpsDecode, DecodeLineDispatchesOnCharacters4To6)
{
    struct Case { const char* line; int kind; };
    const Case cases[] = {
        {"$GPGGA,*00\r", 1}, {"$xxgga,*00\r", 1}, {"$GPRmc,*00\r", 2}, {"$IIVTG*00\r", 4},
        {"$GPGSA,*00\r", 0}, {"$GPGG\r", 0}, {"", 0},
        {"$PGRMC,*00\r", 2},  // the talker is not examined, not even for a proprietary sentence
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CGpsReceiver rx;
        std::snprintf(rx.m_szLine, sizeof rx.m_szLine, "%s", c.line);
        EXPECT_EQ(rx.DecodeLine(), c.kind);
    }
}

} // namespace

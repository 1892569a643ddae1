// The NMEA parsers as tables of sentences and what each carried, with no receiver; then a few
// sentences through a receiver, to show which of the parsed values it stores in its fix.
#include "GpsTestSupport.h"

#include "gps/NmeaParse.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace gpstest;

namespace {

// The position of the sample sentences: 55°45.205' N, 37°37.100' E.
const GpsCoord kSampleLat{55, 45.205, 'N'};
// Braces fill degrees, minutes and hemisphere in that order, with the degrees and minutes already
// split: 03737.100 in a sentence is 37 degrees and 37.100 minutes, not 3737.1 of anything.
const GpsCoord kSampleLon{37, 37.100, 'E'};
// The same position in the form the RMC parser returns, where each part can also be absent.
const CoordUpdate kSampleLatUpdate{55, 45.205, 'N'};
const CoordUpdate kSampleLonUpdate{37, 37.100, 'E'};
const GpsCoord kEmptyCoord{0, 0.0, 0};
// Every part is present here but reads as zero, which is what an RMC gives for position fields
// that are there and empty. That differs from a default CoordUpdate, whose parts are absent
// because the sentence ended before them. The RMC table relies on the two comparing unequal.
const CoordUpdate kEmptyCoordUpdate{0, 0.0, '\0'};

const char kSampleGga[] = "$GPGGA,083559.25,5545.205,N,03737.100,E,1,07,1.2,1234.5,M,14.0,M,,*5E\r\n";
const char kSampleRmc[] = "$GPRMC,083559.25,A,5545.205,N,03737.100,E,010.0,045.0,150608,,,A*56\r\n";
// All number fields are empty and the last field, the mode, is N. Either of these alone is enough
// to make the parser give nothing, as separate rows of the VTG table show.
const char kSampleVtg[] = "$GPVTG,,T,,M,,N,,K,N*2C\r\n";

void ExpectSameCoord(const GpsCoord& actual, const GpsCoord& expected)
{
    EXPECT_EQ(actual.byDegrees, expected.byDegrees);
    EXPECT_DOUBLE_EQ(actual.dMinutes, expected.dMinutes);
    // Compared as byte values, so a hemisphere such as 0xC2 is treated alike whether char is
    // signed or unsigned, and a mismatch is reported as such a byte.
    EXPECT_EQ(static_cast<unsigned char>(actual.cHemisphere),
              static_cast<unsigned char>(expected.cHemisphere));
}

// Two absent values count as equal, and an absent one never equals 0.0. The text in what goes into
// the failure trace, because several fields of one row pass through here.
void ExpectSame(const std::optional<double>& actual, const std::optional<double>& expected, const char* what)
{
    SCOPED_TRACE(what);
    // A mismatch has to end the helper here, or the dereference below could read an empty
    // optional. ASSERT leaves only this function, so the caller still goes on to its remaining
    // fields.
    ASSERT_EQ(actual.has_value(), expected.has_value());
    if (expected) {
        EXPECT_DOUBLE_EQ(*actual, *expected);
    }
}

// For the parser's update form, presence is part of the comparison: a latitude cut before its
// hemisphere must have no hemisphere, not a zero one.
void ExpectSameCoord(const CoordUpdate& actual, const CoordUpdate& expected)
{
    EXPECT_EQ(actual.degrees, expected.degrees);
    ExpectSame(actual.minutes, expected.minutes, "minutes");
    EXPECT_EQ(actual.hemisphere, expected.hemisphere);
}

// Compared member by member so that a failure names the wrong one. The order is also the order of
// the brace initialisers in the tables: the day of the week stands third, between month and day,
// so {2008, 6, 0, 15, ...} is 15 June.
void ExpectSameTime(const SystemTime& actual, const SystemTime& expected)
{
    EXPECT_EQ(actual.wYear, expected.wYear);
    EXPECT_EQ(actual.wMonth, expected.wMonth);
    EXPECT_EQ(actual.wDayOfWeek, expected.wDayOfWeek);
    EXPECT_EQ(actual.wDay, expected.wDay);
    EXPECT_EQ(actual.wHour, expected.wHour);
    EXPECT_EQ(actual.wMinute, expected.wMinute);
    EXPECT_EQ(actual.wSecond, expected.wSecond);
    EXPECT_EQ(actual.wMilliseconds, expected.wMilliseconds);
}

TEST(NmeaSentenceKind, ByCharacters4To6)
{
    struct Row
    {
        const char* name;
        std::string line;
        int kind;
    };
    // Counting from 1 with the dollar sign, characters 4 to 6 of $PGRMC are RMC, so it is taken as
    // an RMC although its address is no talker plus name. Sentence("GG") is long enough to have
    // those characters, but they fall on the star and the checksum, so it must come out as
    // GPSDATA_STATUS. Rows ending in *00 also show that the kind does not depend on a correct
    // checksum.
    const Row rows[] = {
        {"GGA", "$GPGGA,*00\r", GPSDATA_GGA},
        {"any talker, lower case", "$xxgga,*00\r", GPSDATA_GGA},
        {"mixed case", "$GPRmc,*00\r", GPSDATA_RMC},
        {"no comma after the name", "$IIVTG*00\r", GPSDATA_VTG},
        {"talker GN", Sentence("GNGGA,083559.25,5545.205,N,03737.100,E,1,07,1.2,1234.5,M,14.0,M,,"),
         GPSDATA_GGA},
        {"talker GL", Sentence("GLRMC,083559.25,A,5545.205,N,03737.100,E,010.0,045.0,150608,,,A"),
         GPSDATA_RMC},
        {"proprietary sentence: the talker is not examined", "$PGRMC,*00\r", GPSDATA_RMC},
        {"GSA is not decoded", "$GPGSA,*00\r", GPSDATA_STATUS},
        {"GSV is not decoded", Sentence("GPGSV,3,1,11,03,03,111,00,04,15,270,00"), GPSDATA_STATUS},
        {"name cut short", "$GPGG\r", GPSDATA_STATUS},
        {"address too short to name a sentence", Sentence("GG"), GPSDATA_STATUS},
        {"empty line", "", GPSDATA_STATUS},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NmeaSentenceKind(row.line), row.kind);
    }
}

TEST(NmeaParseGga, Table)
{
    // Position, altitude and quality; the fix quality fields have a table of their own below.
    struct Expected
    {
        // These defaults are the result for a sentence without fields, so such rows can give {} as
        // their expectation. Quality 0 means no fix, which makes the receiver ignore the rest.
        int quality = 0;
        GpsCoord lat{0, 0.0, 0};
        GpsCoord lon{0, 0.0, 0};
        // Whole metres, with the fraction dropped towards zero: 1234.5 gives 1234 and -12.3 gives
        // -12, not -13.
        std::int32_t altitude = 0;
    };
    struct Row
    {
        const char* name;
        std::string line;
        Expected expected;
    };
    // Some expectations need working out. The 21-character altitude is 17 zeros and 1234; its
    // first 19 characters end in 12, so the altitude is 12. Degrees of 999 keep their low 8 bits,
    // 999 - 3 * 256 = 231. A latitude has two digits of degrees and a longitude three, so 553E999
    // splits into 55 and 3E999, and 0373E507 into 037 and 3E507; both exponents overflow a double,
    // and the minutes become 0 while the degrees stay.
    const Row rows[] = {
        {"sample GGA", kSampleGga, {1, kSampleLat, kSampleLon, 1234}},
        {"fix quality 0",
         Sentence("GPGGA,083559.25,5545.205,N,03737.100,E,0,07,1.2,1234.5,M,14.0,M,,"),
         {0, kSampleLat, kSampleLon, 1234}},
        {"talker GN",
         Sentence("GNGGA,083559.25,5545.205,N,03737.100,E,1,07,1.2,1234.5,M,14.0,M,,"),
         {1, kSampleLat, kSampleLon, 1234}},
        {"hemisphere kept as received",
         Sentence("GPGGA,,5545.205,n,03737.100,\xC2,1,,,1,M"),
         {1, {55, 45.205, 'n'}, {37, 37.1, '\xC2'}, 1}},
        {"negative altitude",
         Sentence("GPGGA,,5545.205,N,03737.100,E,2,,,-12.3,M"),
         {2, kSampleLat, kSampleLon, -12}},
        {"fix quality is its first character",
         Sentence("GPGGA,,5545.205,N,03737.100,E,60,,,7,M"),
         {6, kSampleLat, kSampleLon, 7}},
        {"fix quality not a number",
         Sentence("GPGGA,,5545.205,N,03737.100,E,X,,,7,M"),
         {0, kSampleLat, kSampleLon, 7}},
        {"three-digit degrees and minutes of a longitude",
         Sentence("GPGGA,,0000.5,S,17959.999999,W,1,,,0,M"),
         {1, {0, 0.5, 'S'}, {179, 59.999999, 'W'}, 0}},
        {"empty position and quality 1", Sentence("GPGGA,,,,,,1,,,,"), {1, kEmptyCoord, kEmptyCoord, 0}},
        {"empty quality",
         Sentence("GPGGA,083559.25,5545.205,N,03737.100,E,,07,1.2,1234.5,M"),
         {0, kSampleLat, kSampleLon, 1234}},
        {"cut after the quality: altitude counts as empty",
         Sentence("GPGGA,,5545.205,N,03737.100,E,1"),
         {1, kSampleLat, kSampleLon, 0}},
        {"cut before the quality", Sentence("GPGGA,083559.25,5545.205,N"), {0, kSampleLat, kEmptyCoord, 0}},
        {"without fields", Sentence("GPGGA"), {}},
        {"the star right after the comma", Sentence("GPGGA,"), {}},
        {"field over 19 characters is cut to 19",
         Sentence("GPGGA,,5545.205,N,03737.100,E,1,,,000000000000000001234,M"),
         {1, kSampleLat, kSampleLon, 12}},
        {"cutting a field keeps the numbering of the next ones",
         Sentence("GPGGA,,5545.2050000000000000000000000000,S,03737.100,E,1,,,5,M"),
         {1, {55, 45.205, 'S'}, kSampleLon, 5}},
        {"degrees wrap in 8 bits",
         Sentence("GPGGA,,5545.205,N,99937.100,E,1,,,0,M"),
         {1, kSampleLat, {static_cast<std::uint8_t>(999), 37.1, 'E'}, 0}},
        {"minutes past a double's range read as 0",
         Sentence("GPGGA,,553E999,N,0373E507,E,1,,,0,M"),
         {1, {55, 0.0, 'N'}, {37, 0.0, 'E'}, 0}},
        {"minutes inf and nan read as 0",
         Sentence("GPGGA,,55inf,N,037nan,E,1,,,0,M"),
         {1, {55, 0.0, 'N'}, {37, 0.0, 'E'}, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The parser is called directly below, so this check ties the row to real use: a sentence
        // of another kind would not belong in this table.
        EXPECT_EQ(NmeaSentenceKind(row.line), GPSDATA_GGA);
        const GgaUpdate gga = NmeaParseGga(row.line);
        EXPECT_EQ(gga.quality, row.expected.quality);
        ExpectSameCoord(gga.lat, row.expected.lat);
        ExpectSameCoord(gga.lon, row.expected.lon);
        EXPECT_EQ(gga.altitude, row.expected.altitude);
    }
}

// Satellites in use (field 7), HDOP (field 8) and the altitude with its fraction (field 9): each
// absent rather than a made-up number when the field is empty or cannot be one.
TEST(NmeaParseGga, SatellitesHdopAndAltitudeTable)
{
    struct Row
    {
        const char* name;
        const char* fields;  // from field 7 on
        std::optional<int> satellites;
        std::optional<double> hdop;
        std::optional<double> altitude;
    };
    // The limits work per field: a rejected HDOP leaves the satellites and altitude of the same
    // sentence intact. The words nan and inf need rows of their own because common number parsers
    // accept them as values. A count of 7.5 is refused rather than cut to 7, and an HDOP of 0 is
    // refused while an altitude of 0.0 is a real value.
    const Row rows[] = {
        {"sample: 07 satellites, HDOP 1.2", "07,1.2,1234.5,M", 7, 1.2, 1234.5},
        {"empty fields", ",,,M", std::nullopt, std::nullopt, std::nullopt},
        {"cut before the satellites", "", std::nullopt, std::nullopt, std::nullopt},
        {"fractional HDOP with two decimals", "12,0.87,-12.34,M", 12, 0.87, -12.34},
        {"HDOP without a leading digit", "5,.9,0.0,M", 5, 0.9, 0.0},
        {"HDOP 99.99, the most NMEA gives", "4,99.99,100,M", 4, 99.99, 100.0},
        {"absurd HDOP 1000", "4,1000,100,M", 4, std::nullopt, 100.0},
        {"HDOP 0 is no HDOP", "4,0.0,100,M", 4, std::nullopt, 100.0},
        {"negative HDOP", "4,-1.5,100,M", 4, std::nullopt, 100.0},
        {"HDOP nan and inf", "4,nan,inf,M", 4, std::nullopt, std::nullopt},
        {"HDOP not a number", "4,X,100,M", 4, std::nullopt, 100.0},
        {"absurd satellite count 99999", "99999,1.0,100,M", std::nullopt, 1.0, 100.0},
        {"255 satellites still a count", "255,1.0,100,M", 255, 1.0, 100.0},
        {"negative satellite count", "-3,1.0,100,M", std::nullopt, 1.0, 100.0},
        {"satellites with a fraction", "7.5,1.0,100,M", std::nullopt, 1.0, 100.0},
        {"altitude past a double's range", "8,1.0,1E999,M", 8, 1.0, std::nullopt},
        {"altitude not a number", "8,1.0,M,M", 8, 1.0, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The comma is added only when there is something after it. With an empty string the
        // sentence ends right after the quality, so fields 7 to 9 do not exist; with ",,,M" it
        // continues as 1,,,,M, where they exist and are empty. Both must give absent values.
        const GgaUpdate gga = NmeaParseGga(Sentence(std::string("GPGGA,083559.25,5545.205,N,03737.100,E,1")
                                                    + (row.fields[0] ? "," : "") + row.fields));
        EXPECT_EQ(gga.satellites, row.satellites);
        ExpectSame(gga.hdop, row.hdop, "hdop");
        ExpectSame(gga.altitudeM, row.altitude, "altitude");
    }
}

// A GGA with a fix stores its fix quality with the position, and one the next GGA lacks is not
// left from the one before; a GGA without a fix changes none of it.
TEST(GpsDecode, GgaStoresFixQualityOnlyWithAFix)
{
    CGpsReceiver rx;
    Feed(rx, kSampleGga);
    // A local copy, which later sentences do not change; it has to be taken again after each Feed.
    GpsFix fix = rx.Snapshot().fix;
    EXPECT_EQ(fix.nSatellites, 7);
    ASSERT_TRUE(fix.dHdop);
    EXPECT_DOUBLE_EQ(*fix.dHdop, 1.2);
    ASSERT_TRUE(fix.dAltitudeM);
    EXPECT_DOUBLE_EQ(*fix.dAltitudeM, 1234.5);
    EXPECT_EQ(fix.nAltitude, 1234);

    // Quality 0, with satellites, HDOP and altitude that all differ from the first sentence, so a
    // value stored by mistake would show up as 3 or 9.9.
    Feed(rx, Sentence("GPGGA,083600.25,5545.205,N,03737.100,E,0,03,9.9,1300.0,M,14.0,M,,"));
    fix = rx.Snapshot().fix;
    EXPECT_EQ(fix.nSatellites, 7);
    // The fallback turns a missing HDOP into a plain mismatch with 1.2 instead of a dereference of
    // an empty optional.
    EXPECT_DOUBLE_EQ(fix.dHdop.value_or(0.0), 1.2);

    // Quality 1 with fields 7 to 9 empty. Since the fix is valid the receiver takes the absence
    // too, clearing the three optional values; the whole-metre altitude cannot be absent and
    // becomes 0.
    Feed(rx, Sentence("GPGGA,083601.25,5545.205,N,03737.100,E,1,,,,M,14.0,M,,"));
    fix = rx.Snapshot().fix;
    EXPECT_FALSE(fix.nSatellites);
    EXPECT_FALSE(fix.dHdop);
    EXPECT_FALSE(fix.dAltitudeM);
    EXPECT_EQ(fix.nAltitude, 0);
}

TEST(NmeaParseRmc, Table)
{
    const SystemTime sampleTime{2008, 6, 0, 15, 8, 35, 59, 250};
    // RMC carries knots and the fix holds km/h: 10 knots are 18.52 km/h.
    const double sampleSpeed = 10.0 * 1.852;
    struct Row
    {
        const char* name;
        std::string line;
        RmcUpdate expected;
    };
    // Status V only clears the valid flag; the parser still returns the numbers, and leaving them
    // out of the fix is up to the receiver. Two-digit years count from 2000, so 94 is 2094. The
    // fraction is read as milliseconds, .5 as 500 and .0509 as 50 with the fourth digit dropped.
    // The day of the week stays 0 whatever the date: 1 January 2000 was a Saturday. Empty speed
    // and course fields read as 0.0, but fields past the end of the sentence are absent.
    const Row rows[] = {
        {"sample RMC", kSampleRmc, {true, sampleTime, kSampleLatUpdate, kSampleLonUpdate, sampleSpeed, 45.0}},
        {"status V",
         Sentence("GPRMC,083559.25,V,5545.205,N,03737.100,E,010.0,045.0,150608,,,A"),
         {false, sampleTime, kSampleLatUpdate, kSampleLonUpdate, sampleSpeed, 45.0}},
        {"lower-case status a is not valid",
         Sentence("GPRMC,083559.25,a,5545.205,N,03737.100,E,010.0,045.0,150608,,,A"),
         {false, sampleTime, kSampleLatUpdate, kSampleLonUpdate, sampleSpeed, 45.0}},
        {"talker GL",
         Sentence("GLRMC,083559.25,A,5545.205,N,03737.100,E,010.0,045.0,150608,,,A"),
         {true, sampleTime, kSampleLatUpdate, kSampleLonUpdate, sampleSpeed, 45.0}},
        {"date 230394 is 2094",
         Sentence("GPRMC,083559,A,5545.205,N,03737.100,E,0,0,230394,,,A"),
         {true, {2094, 3, 0, 23, 8, 35, 59, 0}, kSampleLatUpdate, kSampleLonUpdate, 0.0, 0.0}},
        {"fraction .5",
         Sentence("GPRMC,235958.5,A,,,,,,,311299"),
         {true, {2099, 12, 0, 31, 23, 59, 58, 500}, kEmptyCoordUpdate, kEmptyCoordUpdate, 0.0, 0.0}},
        {"fraction .050 and 4 digits truncated",
         Sentence("GPRMC,000000.0509,A,,,,,,,010100"),
         {true, {2000, 1, 0, 1, 0, 0, 0, 50}, kEmptyCoordUpdate, kEmptyCoordUpdate, 0.0, 0.0}},
        {"without status",
         Sentence("GPRMC,083559.25"),
         {false, {2000, 0, 0, 0, 8, 35, 59, 250}, {}, {}, {}, {}}},
        {"cut after the latitude",
         Sentence("GPRMC,083559.25,A,5545.205"),
         {true, {2000, 0, 0, 0, 8, 35, 59, 250}, {55, 45.205, std::nullopt}, {}, {}, {}}},
        {"NaN knots: no speed, the rest stored",
         Sentence("GPRMC,083559.25,A,5545.205,N,03737.100,E,nan,045.0,150608,,,A"),
         {true, sampleTime, kSampleLatUpdate, kSampleLonUpdate, std::nullopt, 45.0}},
        {"infinite knots: no speed",
         Sentence("GPRMC,083559.25,A,5545.205,N,03737.100,E,-inf,045.0,150608,,,A"),
         {true, sampleTime, kSampleLatUpdate, kSampleLonUpdate, std::nullopt, 45.0}},
        {"negative knots: no speed",
         Sentence("GPRMC,083559.25,A,5545.205,N,03737.100,E,-19.0,045.0,150608,,,A"),
         {true, sampleTime, kSampleLatUpdate, kSampleLonUpdate, std::nullopt, 45.0}},
        {"empty date and time",
         Sentence("GPRMC,,A,5545.205,N,03737.100,E,,,,,,A"),
         {true, {2000, 0, 0, 0, 0, 0, 0, 0}, kSampleLatUpdate, kSampleLonUpdate, 0.0, 0.0}},
        {"longitude minutes past a double's range read as 0",
         Sentence("GPRMC,083559.25,A,5545.205,N,0373E507,E,010.0,045.0,150608,,,A"),
         {true, sampleTime, kSampleLatUpdate, {37, 0.0, 'E'}, sampleSpeed, 45.0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NmeaSentenceKind(row.line), GPSDATA_RMC);
        const RmcUpdate rmc = NmeaParseRmc(row.line);
        EXPECT_EQ(rmc.valid, row.expected.valid);
        ExpectSameTime(rmc.time, row.expected.time);
        {
            // The inner block ends this trace before the longitude is checked, so a failure in the
            // shared helper names the right coordinate.
            SCOPED_TRACE("lat");
            ExpectSameCoord(rmc.lat, row.expected.lat);
        }
        {
            SCOPED_TRACE("lon");
            ExpectSameCoord(rmc.lon, row.expected.lon);
        }
        ExpectSame(rmc.speed, row.expected.speed, "speed");
        ExpectSame(rmc.course, row.expected.course, "course");
    }
}

TEST(NmeaParseVtg, Table)
{
    struct Row
    {
        const char* name;
        std::string line;
        VtgUpdate expected;
    };
    // Speed comes from the knots field, not the km/h one: 5.5 knots give 10.186, although the
    // sentence says 010.2. An empty knots field voids the course as well, while a bad number
    // there, or a sentence that ends before it, loses only the speed. A sentence without a mode
    // field is accepted. The literal with \xB0 is split in two because a hex escape would
    // otherwise take in the digits 12 that follow.
    const Row rows[] = {
        {"sample VTG with empty fields and mode N: no fix, nothing", kSampleVtg, {}},
        {"empty sentence of a receiver without a fix", Sentence("GPVTG,,,,,,,,,N"), {}},
        {"mode N with numbers: nothing", Sentence("GPVTG,054.7,T,,M,005.5,N,010.2,K,N"), {}},
        {"empty knots field with mode A: nothing", Sentence("GPVTG,054.7,T,,M,,N,,K,A"), {}},
        {"mode A keeps course and speed",
         Sentence("GPVTG,054.7,T,,M,005.5,N,010.2,K,A"),
         {54.7, 5.5 * 1.852}},
        {"NaN knots: course only", Sentence("GPVTG,054.7,T,,M,nan,N,,K,A"), {54.7, std::nullopt}},
        {"infinite knots: course only", Sentence("GPVTG,054.7,T,,M,inf,N,,K,A"), {54.7, std::nullopt}},
        {"negative knots: course only", Sentence("GPVTG,054.7,T,,M,-19.0,N,,K,A"), {54.7, std::nullopt}},
        {"lower-case sentence", Sentence("gpvtg,054.7,t,034.4,m,005.5,n,010.2,k"), {54.7, 5.5 * 1.852}},
        {"malformed numbers read as 0", Sentence("GPVTG,x1,T,,M,-,N,,K"), {0.0, 0.0}},
        {"cut after the course", Sentence("GPVTG,054.7"), {54.7, std::nullopt}},
        {"without fields", Sentence("GPVTG"), {}},
        {"bytes above 0x7F in numbers",
         Sentence("GPVTG,\xB0"
                  "12,T,,M,7\xFF,N,,K"),
         {0.0, 7 * 1.852}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NmeaSentenceKind(row.line), GPSDATA_VTG);
        const VtgUpdate vtg = NmeaParseVtg(row.line);
        ExpectSame(vtg.course, row.expected.course, "course");
        ExpectSame(vtg.speed, row.expected.speed, "speed");
    }
}

// ---------------------------------------------------------------------------------------------
// The receiver stores what a parser gave, by the sentence's rules.

// The fix every row starts from: values no row's sentence carries.
const std::string kBase[] = {
    "GPRMC,010203.004,A,1111.111,S,02222.222,W,001.0,090.0,010101,,,A",
    "GPGGA,,1111.111,S,02222.222,W,1,,,-50.9,M",
};

// What kBase must leave in a receiver, written out by hand: 010203.004 is 1:02:03 and 4 ms, 1 knot
// is 1.852 km/h, and -50.9 m becomes -50. Change the two together, as each row checks one against
// the other before its own sentence is fed.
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

// Compares time, position, speed, course and whole-metre altitude. Satellites, HDOP and the
// altitude with its fraction are not compared here; GgaStoresFixQualityOnlyWithAFix covers them.
void ExpectSameFix(const GpsFix& actual, const GpsFix& expected)
{
    ExpectSameTime(actual.stTime, expected.stTime);
    {
        SCOPED_TRACE("lat");
        ExpectSameCoord(actual.lat, expected.lat);
    }
    {
        SCOPED_TRACE("lon");
        ExpectSameCoord(actual.lon, expected.lon);
    }
    EXPECT_DOUBLE_EQ(actual.dSpeed, expected.dSpeed);
    EXPECT_DOUBLE_EQ(actual.dCourse, expected.dCourse);
    EXPECT_EQ(actual.nAltitude, expected.nAltitude);
}

TEST(GpsDecode, ReceiverStoresWhatTheSentenceRulesAllow)
{
    struct Row
    {
        const char* name;
        std::string line;  // with '$', checksum, CR LF
        int kind;
        // Sets only what the sentence may alter. Everything it leaves alone must still have its
        // BaseFix() value, so a field stored against the rules fails the row too.
        std::function<void(GpsFix&)> change;  // applied to BaseFix(): the expected fix
    };
    const auto noChange = [](GpsFix&) {};
    const Row rows[] = {
        {"GGA with a fix stores position and altitude", kSampleGga, GPSDATA_GGA,
         [](GpsFix& f) {
             f.lat = kSampleLat;
             f.lon = kSampleLon;
             f.nAltitude = 1234;
         }},
        {"GGA with fix quality 0 stores nothing",
         Sentence("GPGGA,083559.25,5545.205,N,03737.100,E,0,07,1.2,1234.5,M,14.0,M,,"), GPSDATA_GGA,
         noChange},
        {"GGA cut short stores empty fields", Sentence("GPGGA,,,,,,1"), GPSDATA_GGA,
         [](GpsFix& f) {
             // Unlike an RMC cut short, a GGA with quality 1 overwrites the position and altitude
             // even with empty fields.
             f.lat = kEmptyCoord;
             f.lon = kEmptyCoord;
             f.nAltitude = 0;
         }},
        {"valid RMC stores time, position, speed and course", kSampleRmc, GPSDATA_RMC,
         [](GpsFix& f) {
             f.stTime = {2008, 6, 0, 15, 8, 35, 59, 250};
             f.lat = kSampleLat;
             f.lon = kSampleLon;
             f.dSpeed = 10.0 * 1.852;
             f.dCourse = 45.0;
         }},
        {"RMC with status V stores nothing",
         Sentence("GPRMC,083559.25,V,5545.205,N,03737.100,E,010.0,045.0,150608,,,A"), GPSDATA_RMC, noChange},
        {"RMC cut after the latitude keeps the fields it lacks", Sentence("GPRMC,083559.25,A,5545.205"),
         GPSDATA_RMC,
         [](GpsFix& f) {
             // The time is replaced as a whole: with no date field the earlier 1 January 2001 is
             // not kept, and the date reads as year 2000, month 0, day 0.
             f.stTime = {2000, 0, 0, 0, 8, 35, 59, 250};
             // Only degrees and minutes arrived, so the hemisphere stays S from the base fix, as
             // do the longitude, speed and course.
             f.lat.byDegrees = 55;
             f.lat.dMinutes = 45.205;
         }},
        {"VTG of a receiver without a fix stores nothing", kSampleVtg, GPSDATA_VTG, noChange},
        {"VTG with empty fields but mode A stores nothing", Sentence("GPVTG,,T,,M,,N,,K,A"), GPSDATA_VTG,
         noChange},
        {"VTG with an empty mode field stores course and speed", Sentence("GPVTG,054.7,T,,M,005.5,N,,K,"),
         GPSDATA_VTG,
         [](GpsFix& f) {
             // An empty mode field is not mode N, so these numbers count.
             f.dSpeed = 5.5 * 1.852;
             f.dCourse = 54.7;
         }},
        {"VTG with a negative speed stores only the course", Sentence("GPVTG,054.7,T,,M,-5.5,N,,K,A"),
         GPSDATA_VTG, [](GpsFix& f) { f.dCourse = 54.7; }},
        {"valid RMC with NaN knots keeps the speed",
         Sentence("GPRMC,083559.25,A,5545.205,N,03737.100,E,nan,045.0,150608,,,A"), GPSDATA_RMC,
         [](GpsFix& f) {
             f.stTime = {2008, 6, 0, 15, 8, 35, 59, 250};
             f.lat = kSampleLat;
             f.lon = kSampleLon;
             // The speed is not set here on purpose: NaN knots leave the base speed of 1.852 while
             // the rest of the sentence is stored.
             f.dCourse = 45.0;
         }},
        {"VTG cut after the course stores only the course", Sentence("GPVTG,054.7"), GPSDATA_VTG,
         [](GpsFix& f) { f.dCourse = 54.7; }},
        {"GSV stores nothing", Sentence("GPGSV,3,1,11,03,03,111,00,04,15,270,00"), GPSDATA_STATUS, noChange},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new receiver for each row, so no row depends on what an earlier one stored.
        CGpsReceiver rx;
        CRecorder rec(rx);
        for (const std::string& base : kBase)
            Feed(rx, Sentence(base));
        // Confirms the starting point first; otherwise a row that expects no change could pass or
        // fail because of the base sentences.
        ExpectSameFix(rx.Snapshot().fix, BaseFix());
        // Set only after the base sentences, so that the recorder counts the row's sentence alone.
        rx.SetNotifyTarget(&rec);
        Feed(rx, row.line);
        // One notification per sentence, also for those that store nothing. It has to be an
        // ASSERT, since the next line reads the first note.
        ASSERT_EQ(rec.Count(), 1u);
        const Note note = rec.Notes()[0];
        EXPECT_EQ(note.kind, row.kind);
        // The status is the sentence as received, from the dollar sign to the checksum, without
        // the two characters CR LF.
        EXPECT_EQ(note.status, row.line.substr(0, row.line.size() - 2));
        GpsFix expected = BaseFix();
        row.change(expected);
        // Checks the fix delivered with the notification rather than a snapshot taken afterwards.
        ExpectSameFix(note.fix, expected);
    }
}

TEST(GpsDecode, InitialFix)
{
    // The receiver is a temporary that is gone after this line; the snapshot is a value of its own
    // and stays usable.
    const GpsSnapshot initial = CGpsReceiver().Snapshot();
    EXPECT_EQ(initial.fix.stTime.wYear, 1900);
    EXPECT_EQ(initial.fix.lat.cHemisphere, 'N');
    EXPECT_EQ(initial.fix.lon.cHemisphere, 'E');
    // Compares the text, not the pointers: no sentence has arrived yet, so the status is empty.
    EXPECT_STREQ(initial.szStatus, "");
    EXPECT_FALSE(initial.bRmcValid);
}

TEST(GpsDecode, SnapshotTellsWhetherTheLastRmcWasValid)
{
    struct Step
    {
        const char* name;
        std::string line;
        bool valid;
    };
    // The order matters, since one receiver goes through all the steps and each expectation rests
    // on the one before. The VTG follows a valid RMC and the GGA an invalid one, so the flag is
    // shown to survive other sentences in both states; the GGA has a fix of its own and still must
    // not set it.
    const Step steps[] = {
        {"valid RMC", kSampleRmc, true},
        {"a VTG leaves it", Sentence("GPVTG,054.7,T,,M,005.5,N,010.2,K,A"), true},
        {"RMC with status V", Sentence("GPRMC,083600.25,V,,,,,,,150608,,,N"), false},
        {"a GGA leaves it", kSampleGga, false},
        {"valid again", kSampleRmc, true},
    };
    CGpsReceiver rx;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        Feed(rx, step.line);
        EXPECT_EQ(rx.Snapshot().bRmcValid, step.valid);
    }
}

}  // namespace

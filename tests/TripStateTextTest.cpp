// The trip state file's text: every value written comes back exactly; what cannot be read
// is zero (or no best time) and the first fault is named.
#include "trip/TripStateText.h"

#include "AppTripTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Gives every member of the record a value of its own, so that a key which is dropped or swapped
// shows up. kTypicalText is this record written out; change the two together.
TripRecord Typical()
{
    TripRecord r;
    // 0.1 + 0.2 is the double 0.30000000000000004, not 0.3, so a writer that rounds to fewer than
    // 17 significant digits fails here. 17.0 shows that a whole number is written without a
    // decimal point.
    r.odometerKm = {1234.5678, 0.1 + 0.2, 17.0};
    r.dMaxSpeed = 187.3;
    r.dMaxAccel = 4.123456789;
    r.dMinAccel = -7.25;
    r.dBestSpeedRun = 8.7;
    r.nSpeedTarget = 100;
    r.dBestDistanceRun = 15.3;
    r.nDistanceTarget = 402;
    // Degrees plus minutes divided by 60. Neither result has an exact binary form, so the text
    // needs the long decimals 55.75216666666667 and 37.626333333333335.
    r.lastPosition = GeoPoint{55.0 + 45.13 / 60.0, 37.0 + 37.58 / 60.0};
    r.stLastFix = MakeTime(2024, 6, 15, 12, 0, 1, 500);
    return r;
}

const char* const kTypicalText = "# Verstel's trip values, kept from one start to the next.\n"
                                 "version = 1\n"
                                 "odometer1_km = 1234.5678\n"
                                 "odometer2_km = 0.30000000000000004\n"
                                 "odometer3_km = 17\n"
                                 "max_speed_kmh = 187.3\n"
                                 "max_accel_mps2 = 4.123456789\n"
                                 "min_accel_mps2 = -7.25\n"
                                 "best_time_to_speed_s = 8.7\n"
                                 "target_speed_kmh = 100\n"
                                 "best_time_over_distance_s = 15.3\n"
                                 "target_distance_m = 402\n"
                                 "last_position_deg = 55.75216666666667 37.626333333333335\n"
                                 "last_fix_utc = 2024-06-15T12:00:01.500Z\n"
                                 "end\n";

TEST(TripStateTextTest, WritesOneKeyALineInAFixedOrder)
{
    EXPECT_EQ(FormatTripState(Typical()), kTypicalText);
}

// Sends each record through FormatTripState and ParseTripState and compares both the records and
// their texts. The second text comparison also catches differences that equal doubles hide, such
// as the sign of a zero.
TEST(TripStateTextTest, EveryValueComesBackExactly)
{
    const struct
    {
        const char* name;
        TripRecord record;
    } cases[] = {
        {"a new trip", TripRecord{}},
        {"typical", Typical()},
        {"awkward doubles",
         [] {
             TripRecord r = Typical();
             // The largest double below 1000, a fraction that never ends in binary, and the
             // smallest double above zero, which is subnormal.
             r.odometerKm = {std::nextafter(1000.0, 0.0), 1.0 / 3.0, 5e-324};
             // For a double, min() is the smallest positive normal value, not the most negative
             // one.
             r.dMaxAccel = std::numeric_limits<double>::min();
             r.dMinAccel = -1.0 / 7.0;
             // Just below 99.9, the value that stands for no best time in the cases further down,
             // so this must come back as a real time and not be rounded up.
             r.dBestSpeedRun = 99.89999999999999;
             return r;
         }()},
        {"largest values taken",
         [] {
             TripRecord r = Typical();
             // The limits themselves are allowed; only values beyond them are out of range. The
             // same holds for the speed and for both accelerations.
             r.odometerKm = {kMaxKeptDistanceKm, kMaxKeptDistanceKm, 0.0};
             r.dMaxSpeed = kMaxKeptSpeedKmh;
             r.dMaxAccel = kMaxKeptAccel;
             r.dMinAccel = -kMaxKeptAccel;
             // The two ends of a best time: 0.0 is kept as it is, and 99.9 on the next line passes
             // without a fault.
             r.dBestSpeedRun = 0.0;
             r.dBestDistanceRun = 99.9;
             // Targets are kept as whole numbers of either sign, up to the largest 32-bit int on
             // the next line.
             r.nSpeedTarget = -5;
             r.nDistanceTarget = 2147483647;
             r.lastPosition = GeoPoint{-90.0, -180.0};
             r.stLastFix = MakeTime(9999, 12, 31, 23, 59, 59, 999);
             return r;
         }()},
        {"position without a time",
         [] {
             TripRecord r = Typical();
             // A default SystemTime means that there is no fix time. Position and time are kept
             // independently, so either may be absent without costing the other.
             r.stLastFix = SystemTime{};
             return r;
         }()},
        {"time without a position",
         [] {
             TripRecord r = Typical();
             r.lastPosition.reset();
             // 2000 is a leap year because it divides by 400, so 29 February must be accepted.
             r.stLastFix = MakeTime(2000, 2, 29, 0, 0, 0, 0);
             return r;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TripStateParse parse = ParseTripState(FormatTripState(c.record));
        EXPECT_EQ(parse.strProblem, "");
        EXPECT_TRUE(parse.record == c.record) << FormatTripState(parse.record);
        EXPECT_EQ(FormatTripState(parse.record), FormatTripState(c.record));
    }
}

// A person may edit the file: keys in another order, comments, blank lines, spaces, CR LF.
TEST(TripStateTextTest, ReadsAHandEditedFile)
{
    // Both targets stand before their best times here, the reverse of the written order, so
    // pairing a time with its target must not depend on which comes first. The last line has no
    // line break: a complete "end" is enough, while the bare "en" of a later case counts as cut
    // short.
    const std::string text = "\r\n# mine\r\n  version=1 \r\n"
                             "last_fix_utc=none\r\n"
                             "last_position_deg =\t-33.5   151.25\r\n"
                             "target_distance_m = 201\r\n\r\n"
                             "# the rest\r\n"
                             "target_speed_kmh = 60\r\n"
                             "best_time_over_distance_s = 11\r\n"
                             "best_time_to_speed_s = 5.5\r\n"
                             "min_accel_mps2 = -0\r\n"
                             "max_accel_mps2 = 3\r\n"
                             "max_speed_kmh = 90\r\n"
                             "odometer3_km = 3\r\n"
                             "odometer2_km = 2\r\n"
                             "odometer1_km = 1e3\r\n"
                             "end";
    const TripStateParse parse = ParseTripState(text);
    EXPECT_EQ(parse.strProblem, "");
    // dMinAccel and stLastFix are left at their defaults on purpose: -0 compares equal to 0, and
    // "none" means no fix time.
    TripRecord expected;
    expected.odometerKm = {1000.0, 2.0, 3.0};
    expected.dMaxSpeed = 90.0;
    expected.dMaxAccel = 3.0;
    expected.dBestSpeedRun = 5.5;
    expected.nSpeedTarget = 60;
    expected.dBestDistanceRun = 11.0;
    expected.nDistanceTarget = 201;
    expected.lastPosition = GeoPoint{-33.5, 151.25};
    EXPECT_TRUE(parse.record == expected) << FormatTripState(parse.record);
}

// The text of Typical() with one line replaced (or removed, with an empty replacement).
std::string TypicalWith(const std::string& key, const std::string& line)
{
    std::string text = kTypicalText;
    // The line break in front and the " = " behind make the match a whole key at the start of a
    // line. The key must occur in kTypicalText, since the result of find is not checked.
    const std::size_t at = text.find("\n" + key + " = ");
    const std::size_t end = text.find('\n', at + 1);
    // The count end - at covers the line and its own line break, so an empty replacement removes
    // the line without leaving a blank one. A replacement may itself hold a line break and so put
    // two lines in the place of one.
    return text.replace(at + 1, end - at, line.empty() ? "" : line + "\n");
}

// How much survives depends on the fault. Without a usable version line nothing is taken; a cut
// file keeps its whole lines before the cut; a bad value costs only itself, plus the best time if
// it was a target.
TEST(TripStateTextTest, WhatCannotBeReadIsZeroAndTheFirstFaultIsNamed)
{
    // Taking the text from "odometer1" on drops the comment and the version line, so a case can
    // put its own version line in front.
    const std::string typical = kTypicalText;
    const auto withOdo1 = [](double km) {
        TripRecord r = Typical();
        r.odometerKm[0] = km;
        return r;
    };
    const TripRecord nothing;
    const struct
    {
        const char* name;
        // A std::string because the binary case holds zero bytes and needs its explicit length of
        // 10. Its literal is split after \x7F, since the E that follows would otherwise be read as
        // a further hex digit.
        std::string text;
        std::string problem;
        TripRecord record;
    } cases[] = {
        {"empty", "", "empty", nothing},
        {"not this kind of file", "[Config]\nGPS=1,4800\n", "not a trip state file (no version line)",
         nothing},
        {"binary garbage",
         std::string("\x7F"
                     "ELF\x02\x01\x01\0\0\0",
                     10)
             + "\n\xFF\xFE\n",
         "not a trip state file (no version line)", nothing},
        {"version not a number", "version = one\n" + typical.substr(typical.find("odometer1")),
         "not a trip state file (no version line)", nothing},
        {"newer version", "version = 2\n" + typical.substr(typical.find("odometer1")),
         "written by a newer version (2)", nothing},
        {"cut in the middle of a number", typical.substr(0, typical.find("odometer2_km = 0.3") + 18),
         "truncated: line 4 is cut short",
         [&] {
             // "odometer2_km = 0.3" is 18 characters, so the text stops inside
             // 0.30000000000000004. What is left is a valid number; only the missing line break
             // shows that it was cut, and it must not be taken as 0.3.
             TripRecord r;
             r.odometerKm[0] = 1234.5678;  // the whole lines before the cut
             return r;
         }()},
        {"cut after a whole line", typical.substr(0, typical.find("max_speed_kmh")), "truncated: no end line",
         [] {
             // Here the last line is whole, and only the absence of the end line reveals the cut.
             // The three odometers before it are kept.
             TripRecord r;
             r.odometerKm = Typical().odometerKm;
             return r;
         }()},
        {"cut inside the end line", typical.substr(0, typical.size() - 2), "truncated: line 15 is cut short",
         Typical()},
        {"nan", TypicalWith("odometer1_km", "odometer1_km = nan"), "odometer1_km: not a number (nan)",
         withOdo1(0.0)},
        {"infinity", TypicalWith("odometer1_km", "odometer1_km = inf"), "odometer1_km: not a number (inf)",
         withOdo1(0.0)},
        {"negative distance", TypicalWith("odometer1_km", "odometer1_km = -5"),
         "odometer1_km: out of range (-5)", withOdo1(0.0)},
        {"absurd distance", TypicalWith("odometer1_km", "odometer1_km = 1e300"),
         "odometer1_km: out of range (1e300)", withOdo1(0.0)},
        {"trailing text", TypicalWith("odometer1_km", "odometer1_km = 12km"),
         "odometer1_km: not a number (12km)", withOdo1(0.0)},
        {"decimal comma", TypicalWith("odometer1_km", "odometer1_km = 12,5"),
         "odometer1_km: not a number (12,5)", withOdo1(0.0)},
        {"no value", TypicalWith("odometer1_km", "odometer1_km ="), "odometer1_km: not a number ()",
         withOdo1(0.0)},
        {"missing key", TypicalWith("odometer1_km", ""), "no odometer1_km", withOdo1(0.0)},
        {"key given twice", TypicalWith("odometer1_km", "odometer1_km = 1\nodometer1_km = 2"),
         "line 4: odometer1_km given twice", withOdo1(1.0)},
        {"unknown key", TypicalWith("odometer1_km", "odometer1_km = 1234.5678\nodometer4_km = 1"),
         "line 4: unknown key odometer4_km", Typical()},
        {"not a key = value line", TypicalWith("odometer1_km", "odometer1_km = 1234.5678\nhello"),
         "line 4: not a key = value line", Typical()},
        {"text after the end", typical + "odometer1_km = 5\n", "line 16: text after the end line", Typical()},
        {"highest speed below zero", TypicalWith("max_speed_kmh", "max_speed_kmh = -1"),
         "max_speed_kmh: out of range (-1)",
         [] {
             TripRecord r = Typical();
             r.dMaxSpeed = 0.0;
             return r;
         }()},
        {"highest acceleration below zero", TypicalWith("max_accel_mps2", "max_accel_mps2 = -0.5"),
         "max_accel_mps2: out of range (-0.5)",
         [] {
             TripRecord r = Typical();
             r.dMaxAccel = 0.0;
             return r;
         }()},
        {"lowest acceleration above zero", TypicalWith("min_accel_mps2", "min_accel_mps2 = 0.5"),
         "min_accel_mps2: out of range (0.5)",
         [] {
             // The lowest acceleration may only be zero or negative, the mirror of the highest
             // one, so a wrong sign gives zero and not the value with its sign turned.
             TripRecord r = Typical();
             r.dMinAccel = 0.0;
             return r;
         }()},
        {"best time beyond 99.9 s", TypicalWith("best_time_to_speed_s", "best_time_to_speed_s = 120"),
         "best_time_to_speed_s: out of range (120)",
         [] {
             // An unusable best time becomes 99.9, not zero, because zero would be a time nobody
             // could beat. The target beside it stays.
             TripRecord r = Typical();
             r.dBestSpeedRun = 99.9;
             return r;
         }()},
        // A best time is kept only with the target it was taken for.
        {"target not a number", TypicalWith("target_speed_kmh", "target_speed_kmh = fast"),
         "target_speed_kmh: not a whole number (fast)",
         [] {
             // The target is still expected to be 100 although the file did not give it; only the
             // time is lost, readable as it was.
             TripRecord r = Typical();
             r.dBestSpeedRun = 99.9;
             return r;
         }()},
        {"target missing", TypicalWith("target_distance_m", ""), "no target_distance_m",
         [] {
             // A missing target acts like an unreadable one: the 15.3 is dropped, and 402 is still
             // expected as the distance.
             TripRecord r = Typical();
             r.dBestDistanceRun = 99.9;
             return r;
         }()},
        {"latitude beyond the pole", TypicalWith("last_position_deg", "last_position_deg = 91 37"),
         "last_position_deg: out of range (91)",
         [] {
             // One bad coordinate drops the whole position, the valid longitude 37 too, so that no
             // half position is kept.
             TripRecord r = Typical();
             r.lastPosition.reset();
             return r;
         }()},
        {"one coordinate", TypicalWith("last_position_deg", "last_position_deg = 55.7"),
         "last_position_deg: not a latitude and a longitude (55.7)",
         [] {
             TripRecord r = Typical();
             r.lastPosition.reset();
             return r;
         }()},
        {"no such date", TypicalWith("last_fix_utc", "last_fix_utc = 2023-02-29T12:00:00.000Z"),
         "last_fix_utc: not a UTC time (2023-02-29T12:00:00.000Z)",
         [] {
             // The form is right, but 2023 is not a leap year, so the calendar is checked as well
             // as the digits.
             TripRecord r = Typical();
             r.stLastFix = SystemTime{};
             return r;
         }()},
        {"time in another form", TypicalWith("last_fix_utc", "last_fix_utc = 2024-06-15 12:00:01"),
         "last_fix_utc: not a UTC time (2024-06-15 12:00:01)",
         [] {
             // A space in place of the T, and no milliseconds or Z: only the written form is read.
             TripRecord r = Typical();
             r.stLastFix = SystemTime{};
             return r;
         }()},
        {"control characters and a long value are shown tamed",
         TypicalWith("odometer1_km", "odometer1_km = \x01" + std::string(60, '9') + "x"),
         "odometer1_km: not a number (?" + std::string(39, '9') + "...)", withOdo1(0.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TripStateParse parse = ParseTripState(c.text);
        // The whole message is compared, including the value as shown. In the last case the value
        // has 62 characters: the control character appears as "?", 39 nines follow to make 40, and
        // "..." stands for the rest.
        EXPECT_EQ(parse.strProblem, c.problem);
        // An unknown key, a stray line or text after the end is reported but costs no value, so
        // those cases expect the full Typical() record.
        EXPECT_TRUE(parse.record == c.record) << FormatTripState(parse.record);
    }
}

}  // namespace

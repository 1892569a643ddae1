// The sun's times and the look they give, against a reference table made independently with
// PyEphem 4.1 (libastro, VSOP87): Observer with pressure 0 (no refraction model of its own),
// horizon -0:50 and use_center=True, so that its rising and setting are the moments the sun's
// centre stands 0.833 degrees below the horizon; previous_rising and next_setting around the
// transit that falls on the date.
#include "trip/ScreenLook.h"
#include "trip/SunPosition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr GeoPoint kMoscow{55.7558, 37.6173};
constexpr GeoPoint kMurmansk{68.9585, 33.0827};
constexpr GeoPoint kNewYork{40.7128, -74.0060};
constexpr GeoPoint kSydney{-33.8688, 151.2093};
constexpr GeoPoint kBuenosAires{-34.6037, -58.3816};
constexpr GeoPoint kQuito{-0.1807, -78.4678};
constexpr GeoPoint kLongyearbyen{78.2232, 15.6267};

// Minutes after 00:00 UTC of the row's date of a reference time "D HH:MM:SS", D the day
// (-1, 0 or 1) relative to that date.
double Minutes(int day, int h, int m, int s)
{
    return day * 1440.0 + h * 60.0 + m + s / 60.0;
}

struct SunTimesRow
{
    const char* name;
    GeoPoint where;
    int year, month, day;
    SunDay::Kind kind;
    double rise, set;  // minutes, as Minutes() gives
};

class SunTimesTest : public ::testing::TestWithParam<SunTimesRow>
{};

TEST_P(SunTimesTest, WithinAMinuteOfTheReference)
{
    const SunTimesRow& row = GetParam();
    const SunDay sun = SunTimes(row.where, row.year, row.month, row.day);
    ASSERT_EQ(sun.kind, row.kind);
    if (row.kind != SunDay::RisesAndSets)
        return;
    EXPECT_NEAR(sun.dRiseMin, row.rise, 1.0);
    EXPECT_NEAR(sun.dSetMin, row.set, 1.0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Reference, SunTimesTest, ::testing::Values(
    SunTimesRow{"MoscowJune",         kMoscow,       2024,  6, 21, SunDay::RisesAndSets, Minutes(0,  0, 44, 38), Minutes(0, 18, 18, 12)},
    SunTimesRow{"MoscowDecember",     kMoscow,       2024, 12, 21, SunDay::RisesAndSets, Minutes(0,  5, 57, 42), Minutes(0, 12, 57, 50)},
    SunTimesRow{"MurmanskEquinox",    kMurmansk,     2024,  3, 20, SunDay::RisesAndSets, Minutes(0,  3, 45, 42), Minutes(0, 16,  6, 25)},
    SunTimesRow{"MurmanskPolarDay",   kMurmansk,     2024,  6, 21, SunDay::PolarDay,     0, 0},
    SunTimesRow{"MurmanskPolarNight", kMurmansk,     2024, 12, 21, SunDay::PolarNight,   0, 0},
    SunTimesRow{"NewYorkJune",        kNewYork,      2024,  6, 21, SunDay::RisesAndSets, Minutes(0,  9, 25,  8), Minutes(1,  0, 30, 50)},
    SunTimesRow{"NewYorkJanuary",     kNewYork,      2025,  1, 15, SunDay::RisesAndSets, Minutes(0, 12, 17, 48), Minutes(0, 21, 53, 41)},
    SunTimesRow{"SydneyJune",         kSydney,       2024,  6, 21, SunDay::RisesAndSets, Minutes(-1, 21, 0,  4), Minutes(0,  6, 53, 55)},
    SunTimesRow{"SydneyDecember",     kSydney,       2024, 12, 21, SunDay::RisesAndSets, Minutes(-1, 18, 40, 52), Minutes(0, 9,  5, 38)},
    SunTimesRow{"BuenosAiresSeptember", kBuenosAires, 2024, 9,  1, SunDay::RisesAndSets, Minutes(0, 10, 11, 37), Minutes(0, 21, 35, 30)},
    SunTimesRow{"QuitoEquinox",       kQuito,        2024,  3, 20, SunDay::RisesAndSets, Minutes(0, 11, 17, 52), Minutes(0, 23, 24, 21)},
    SunTimesRow{"LongyearbyenOctober", kLongyearbyen, 2024, 10, 15, SunDay::RisesAndSets, Minutes(0,  7, 29, 53), Minutes(0, 13, 53, 51)}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

SystemTime Utc(int year, int month, int day, int hour, int minute)
{
    SystemTime t;
    t.wYear = static_cast<std::uint16_t>(year);
    t.wMonth = static_cast<std::uint16_t>(month);
    t.wDay = static_cast<std::uint16_t>(day);
    t.wHour = static_cast<std::uint16_t>(hour);
    t.wMinute = static_cast<std::uint16_t>(minute);
    return t;
}

struct LookRow
{
    const char* name;
    GeoPoint where;
    SystemTime utc;
    bool night;
};

class LookByPlaceTest : public ::testing::TestWithParam<LookRow>
{};

TEST_P(LookByPlaceTest, FirstFixGivesTheLook)
{
    const LookRow& row = GetParam();
    CScreenLook look;
    look.Start(LookChoice::Auto, std::nullopt, SystemTime(), 0);
    look.OnFix(row.where, row.utc);
    EXPECT_EQ(look.Night(), row.night);
}

// Minutes either side of the reference sunsets and sunrises above.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Places, LookByPlaceTest, ::testing::Values(
    LookRow{"MoscowJuneBeforeSunset",      kMoscow,   Utc(2024,  6, 21, 18, 16), false},
    LookRow{"MoscowJuneAfterSunset",       kMoscow,   Utc(2024,  6, 21, 18, 21), true},
    LookRow{"MoscowJuneBeforeSunrise",     kMoscow,   Utc(2024,  6, 21,  0, 42), true},
    LookRow{"MoscowJuneAfterSunrise",      kMoscow,   Utc(2024,  6, 21,  0, 47), false},
    LookRow{"MoscowDecemberBeforeSunset",  kMoscow,   Utc(2024, 12, 21, 12, 55), false},
    LookRow{"MoscowDecemberAfterSunset",   kMoscow,   Utc(2024, 12, 21, 13,  0), true},
    LookRow{"MurmanskPolarDayMidnight",    kMurmansk, Utc(2024,  6, 21, 21, 0), false},
    LookRow{"MurmanskPolarNightNoon",      kMurmansk, Utc(2024, 12, 21,  9, 45), true},
    LookRow{"NewYorkBeforeUtcMidnight",    kNewYork,  Utc(2024,  6, 21, 23, 50), false},
    LookRow{"NewYorkAfterUtcMidnight",     kNewYork,  Utc(2024,  6, 22,  0, 33), true},
    LookRow{"NewYorkNextMorningDark",      kNewYork,  Utc(2024,  6, 22,  9,  0), true},
    LookRow{"SydneyWinterAfternoon",       kSydney,   Utc(2024,  6, 21,  6, 50), false},
    LookRow{"SydneyWinterEvening",         kSydney,   Utc(2024,  6, 21,  6, 57), true},
    LookRow{"SydneySummerDawn",            kSydney,   Utc(2024, 12, 20, 18, 38), true},
    LookRow{"SydneySummerMorning",         kSydney,   Utc(2024, 12, 20, 18, 43), false},
    LookRow{"BuenosAiresEvening",          kBuenosAires, Utc(2024, 9,  1, 21, 38), true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(SunElevationTest, NoonAtTheEquinoxOnTheEquatorIsNearTheZenith)
{
    // At the March equinox of 2024 (03:06 UTC on the 20th) the sun culminates over Quito's
    // meridian at about 17:21 UTC, within a third of a degree of the zenith.
    std::int64_t when = 0;
    ASSERT_TRUE(SystemTimeToFileTime(Utc(2024, 3, 20, 17, 21), &when));
    EXPECT_GT(SunElevation(kQuito, when), 89.5);
    // And half a day later it stands as far below the horizon.
    ASSERT_TRUE(SystemTimeToFileTime(Utc(2024, 3, 21, 5, 21), &when));
    EXPECT_LT(SunElevation(kQuito, when), -89.0);
}

}  // namespace

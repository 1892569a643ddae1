// Day or night from the sun's elevation with the margin at dusk, the driver's choice, and the
// look before the first fix from the kept position and the clock.
#include "trip/LookChoice.h"
#include "trip/ScreenLook.h"
#include "trip/SunLook.h"
#include "trip/SunPosition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kSunset = kSunsetElevation;

struct ElevationRow
{
    const char* name;
    std::vector<double> elevations;
    std::vector<bool> nights;  // the look after each
};

class SunLookTest : public ::testing::TestWithParam<ElevationRow>
{};

TEST_P(SunLookTest, LookAfterEachElevation)
{
    const ElevationRow& row = GetParam();
    ASSERT_EQ(row.elevations.size(), row.nights.size());
    CSunLook look;
    for (std::size_t i = 0; i < row.elevations.size(); ++i) {
        SCOPED_TRACE("elevation " + std::to_string(i));
        EXPECT_EQ(look.OnElevation(row.elevations[i]), row.nights[i]);
    }
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// clang-format off
INSTANTIATE_TEST_SUITE_P(Dusk, SunLookTest, ::testing::Values(
    // The sun goes down: night at the first elevation below the sunset's.
    ElevationRow{"Sunset",               {5.0, 0.0, -0.8, -0.9, -3.0},               {false, false, false, true, true}},
    ElevationRow{"Sunrise",              {-10.0, -1.0, -0.84, -0.82, 2.0},           {true, true, true, false, false}},
    // Jitter about the sunset's elevation after the change does not change it back...
    ElevationRow{"JitterAtDusk",         {3.0, -0.9, -0.7, -0.9, -0.5, -1.2},        {false, true, true, true, true, true}},
    // ...but a sun well back above the horizon does (a receiver's time jumping back an hour).
    ElevationRow{"BackAboveTheMargin",   {3.0, -0.9, kSunset + 0.6},                 {false, true, false}},
    // Once the sun was beyond the margin on the night's side, the next crossing counts at once.
    ElevationRow{"SettledThenSunrise",   {3.0, -0.9, -1.4, -0.8},                    {false, true, true, false}},
    // Far north the sun skims the horizon at noon of the last days of polar night: day while
    // it is above, and night again only beyond the margin below.
    ElevationRow{"SkimmingNoon",         {-4.0, -0.8, -0.7, -0.9, -1.2, -1.4},       {true, false, false, false, false, true}},
    // The first elevation decides at the sunset's elevation, even within the margin, and the
    // next crossing counts at once: there was no change yet to flip back from.
    ElevationRow{"StartWithinMargin",    {-0.9, -0.7, -0.9},                         {true, false, false}},
    ElevationRow{"NotANumber",           {-5.0, kNaN, 5.0, kNaN},                    {true, true, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(SunLookTest, NothingTakenIsDay)
{
    const CSunLook look;
    EXPECT_FALSE(look.Known());
    EXPECT_FALSE(look.Night());
}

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

std::int64_t Counts(const SystemTime& t)
{
    std::int64_t counts = 0;
    EXPECT_TRUE(SystemTimeToFileTime(t, &counts));
    return counts;
}

constexpr GeoPoint kMoscow{55.7558, 37.6173};
const SystemTime kKeptFix = Utc(2024, 12, 21, 8, 0);  // a December morning in Moscow

struct StartRow
{
    const char* name;
    LookChoice choice;
    bool bPosition;
    SystemTime lastFix;
    SystemTime clock;
    bool night;
};

class ScreenLookStartTest : public ::testing::TestWithParam<StartRow>
{};

TEST_P(ScreenLookStartTest, LookBeforeTheFirstFix)
{
    const StartRow& row = GetParam();
    CScreenLook look;
    look.Start(row.choice, row.bPosition ? std::optional<GeoPoint>(kMoscow) : std::nullopt, row.lastFix,
               Counts(row.clock));
    EXPECT_EQ(look.Night(), row.night);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Start, ScreenLookStartTest, ::testing::Values(
    StartRow{"KeptPlaceClockAtNight",  LookChoice::Auto,  true,  kKeptFix,     Utc(2024, 12, 21, 18, 0), true},
    StartRow{"KeptPlaceClockAtNoon",   LookChoice::Auto,  true,  kKeptFix,     Utc(2024, 12, 21, 9, 30), false},
    // Night by the kept fix's own time, but the clock is behind it: it cannot be right.
    StartRow{"ClockBehindTheKeptFix",  LookChoice::Auto,  true,  Utc(2024, 12, 21, 20, 0), Utc(1970, 1, 1, 0, 5), false},
    StartRow{"NoKeptPlace",            LookChoice::Auto,  false, kKeptFix,     Utc(2024, 12, 21, 18, 0), false},
    StartRow{"NoKeptFixTime",          LookChoice::Auto,  true,  SystemTime(), Utc(2024, 12, 21, 18, 0), false},
    StartRow{"ChosenNightAtNoon",      LookChoice::Night, true,  kKeptFix,     Utc(2024, 12, 21, 9, 30), true},
    StartRow{"ChosenDayAtNight",       LookChoice::Day,   true,  kKeptFix,     Utc(2024, 12, 21, 18, 0), false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(ScreenLookTest, TheFirstFixTakesOverFromTheKeptPlace)
{
    CScreenLook look;
    look.Start(LookChoice::Auto, kMoscow, kKeptFix, Counts(Utc(2024, 12, 21, 18, 0)));
    ASSERT_TRUE(look.Night());
    // The car was moved while the program was off: the first fix is far south-west at noon.
    EXPECT_TRUE(look.OnFix(GeoPoint{38.7, -9.1}, Utc(2024, 12, 21, 12, 0)));
    EXPECT_FALSE(look.Night());
}

TEST(ScreenLookTest, AChosenLookIgnoresTheSun)
{
    for (LookChoice choice : {LookChoice::Day, LookChoice::Night}) {
        CScreenLook look;
        look.Start(choice, std::nullopt, SystemTime(), 0);
        const bool night = choice == LookChoice::Night;
        EXPECT_FALSE(look.OnFix(kMoscow, Utc(2024, 12, 21, 18, 0)));
        EXPECT_FALSE(look.OnFix(kMoscow, Utc(2024, 12, 21, 10, 0)));
        EXPECT_EQ(look.Night(), night);
    }
}

TEST(ScreenLookTest, AnImpossibleFixTimeChangesNothing)
{
    CScreenLook look;
    look.Start(LookChoice::Auto, std::nullopt, SystemTime(), 0);
    EXPECT_FALSE(look.OnFix(kMoscow, Utc(2024, 2, 30, 18, 0)));
    EXPECT_FALSE(look.OnFix(kMoscow, SystemTime()));  // 1900-01-01: before any fix
    EXPECT_FALSE(look.Night());
}

struct ChoiceRow
{
    const char* text;
    std::optional<LookChoice> choice;
};

TEST(LookChoiceTest, Words)
{
    const ChoiceRow rows[] = {
        {"auto", LookChoice::Auto},      {"day", LookChoice::Day}, {"night", LookChoice::Night},
        {" Night\r", LookChoice::Night}, {"DAY", LookChoice::Day}, {"", std::nullopt},
        {"nights", std::nullopt},        {"dark", std::nullopt},   {"da\xffy", std::nullopt},
    };
    for (const ChoiceRow& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ParseLookChoice(row.text), row.choice);
    }
}

}  // namespace

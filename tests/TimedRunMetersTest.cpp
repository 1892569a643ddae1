// The braking and rolling meters' rules (what arms, starts, drops and completes a run), the
// intervals of the settings file, the fix quality of a run and its weak-fix mark.
#include "trip/BrakingMeter.h"
#include "trip/RollingMeter.h"
#include "trip/RunQuality.h"

#include "AppTripTime.h"

#include "app/VerstelApp.h"

#include "AppTripTestDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

struct Step
{
    double t;  // s
    double kmh;
};

// The meter is new on each call, so no armed state carries over from one test case to the next. A
// fix yields at most one run, which is appended in the order the runs complete.
std::vector<TimedRun> Braking(const std::vector<Step>& steps, double target = 100.0)
{
    CBrakingMeter meter;
    meter.m_dTargetSpeed = target;
    std::vector<TimedRun> runs;
    for (const Step& s : steps)
        if (std::optional<TimedRun> run = meter.Update(s.kmh, At(s.t)))
            runs.push_back(*run);
    return runs;
}

// Here a single fix can complete several runs, because the intervals are timed side by side and
// may overlap, so Update returns a list where the braking meter returns an optional.
std::vector<TimedRun> Rolling(const std::vector<Step>& steps, const std::vector<RollingInterval>& intervals)
{
    CRollingMeter meter;
    meter.SetIntervals(intervals);
    std::vector<TimedRun> runs;
    for (const Step& s : steps)
        for (const TimedRun& run : meter.Update(s.kmh, At(s.t)))
            runs.push_back(run);
    return runs;
}

// Even deceleration of 5 m/s2 (18 km/h a second) from `from` at t0, fixes every second.
std::vector<Step> Brake(double t0, double from, double until)
{
    std::vector<Step> steps;
    // The clamp makes the last fixes read exactly 0, which a run needs in order to end. Brake(0,
    // 110, 10) gives 110, 92, 74, 56, 38, 20, 2 and then 0 from 7 s to 10 s. The time `until`
    // itself still gets a fix.
    for (double t = t0; t <= until; t += 1.0)
        steps.push_back({t, std::max(0.0, from - 18.0 * (t - t0))});
    return steps;
}

TEST(BrakingMeterTest, ArmedAtTheTargetTimedToRest)
{
    // The speed passes 100 at 3 s and reads 10 at 8 s and 0 at 9 s. At 18 km/h a second the car
    // really stops at 2 + 118 / 18 = 8.556 s, between two fixes. The expected 5.556 s therefore
    // requires the meter to work out the moment of rest; taking the first zero fix would give 6 s.
    std::vector<Step> steps = {{0, 90}, {1, 110}};
    for (const Step& s : Brake(2, 118, 12))
        steps.push_back(s);
    const std::vector<TimedRun> runs = Braking(steps);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].kind, TimedRun::Kind::Braking);
    EXPECT_EQ(runs[0].dFromKmh, 100.0);
    EXPECT_NEAR(runs[0].dSeconds, 100.0 / 18.0, 1e-6);
    // Braking distance is v² / 2a, with a = 5 m/s2: 27.78² / 10 = 77.16 m.
    const double v = 100.0 / 3.6;
    EXPECT_NEAR(runs[0].dMetres, v * v / 10.0, 1e-3);
    std::int64_t start = 0;
    SystemTimeToFileTime(At(2.0 + 1.0), &start);  // 118 - 18 = 100 km/h at 3 s
    // File times count 100 ns ticks, so the tolerance of 10 is one microsecond.
    EXPECT_NEAR(static_cast<double>(runs[0].llStart - start), 0.0, 10.0);
}

TEST(BrakingMeterTest, RunsThatDoNotCount)
{
    struct Row
    {
        const char* name;
        std::vector<Step> steps;
    };
    std::vector<Step> accelerating = Brake(0, 110, 3);  // 110, 92, 74, 56
    accelerating.push_back({4, 58});                    // 2 km/h up: the driver let go of the brake
    // The braking goes on to 0 from 58, but without reaching 100 again, so the run dropped at 4 s
    // must not be revived by the stop.
    for (const Step& s : Brake(5, 58, 10))
        accelerating.push_back(s);
    std::vector<Step> gap = Brake(0, 110, 2);
    // The speed resumes at the 74 it had before the gap, so there is no rise that could drop the
    // run; only the missing time can.
    for (const Step& s : Brake(9, 74, 15))  // 7 s without a fix
        gap.push_back(s);
    // The first row stays 0.1 km/h under the target and so never arms the meter. The last one
    // brakes through the target but ends at 0.4 km/h, which is not yet rest, so its run stays
    // open.
    const Row rows[] = {
        {"never at the target", Brake(0, 99.9, 10)},
        {"interrupted by acceleration", accelerating},
        {"a gap between fixes", gap},
        {"no fix at exactly 0", {{0, 110}, {1, 60}, {2, 20}, {3, 0.5}, {4, 0.4}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(Braking(row.steps).empty());
    }
}

TEST(BrakingMeterTest, SpeedNoiseDoesNotDropARun)
{
    std::vector<Step> steps = Brake(0, 110, 10);
    steps[2].kmh += 0.5;  // noise, not acceleration
    // The count also shows that the further zero fixes, from 8 s to 10 s, do not report the same
    // stop again.
    EXPECT_EQ(Braking(steps).size(), 1u);
}

TEST(BrakingMeterTest, ReachingTheTargetAgainArmsAnew)
{
    std::vector<Step> steps = Brake(0, 110, 2);  // 110, 92, 74
    steps.push_back({3, 95});                    // dropped: acceleration
    steps.push_back({4, 104});                   // armed again
    for (const Step& s : Brake(5, 100, 12))
        steps.push_back(s);
    const std::vector<TimedRun> runs = Braking(steps);
    ASSERT_EQ(runs.size(), 1u);
    // The speed falls by 4 km/h between 4 s and 5 s and by 18 km/h a second afterwards. The
    // deceleration is thus uneven right at the target, and the tolerance is wider than for the
    // even braking above.
    EXPECT_NEAR(runs[0].dSeconds, 100.0 / 18.0, 0.05);
}

// 2 m/s2 (7.2 km/h a second) from `from` at t0, fixes every second.
std::vector<Step> Pull(double t0, double from, double until)
{
    std::vector<Step> steps;
    for (double t = t0; t <= until; t += 1.0)
        steps.push_back({t, from + 7.2 * (t - t0)});
    return steps;
}

TEST(RollingMeterTest, TimedThroughEachIntervalFromBelow)
{
    // The pull ends at 50 + 7.2 * 14 = 150.8 km/h. It passes 60 at 1.39 s, 80 at 4.17 s, 100 at
    // 6.94 s and 120 at 9.72 s, so the second interval starts while the first is still being
    // timed, and the runs come out in order of completion.
    const std::vector<TimedRun> runs = Rolling(Pull(0, 50, 14), {{60, 100}, {80, 120}, {70, 200}});
    ASSERT_EQ(runs.size(), 2u);  // 200 km/h is never reached
    EXPECT_EQ(runs[0].dFromKmh, 60.0);
    EXPECT_EQ(runs[0].dToKmh, 100.0);
    EXPECT_NEAR(runs[0].dSeconds, 40.0 / 7.2, 1e-6);
    // Distance is (v2² - v1²) / 2a with both speeds turned into m/s and 2a = 4: 6400 / 12.96 / 4 =
    // 123.46 m.
    EXPECT_NEAR(runs[0].dMetres, (100.0 * 100.0 - 60.0 * 60.0) / 3.6 / 3.6 / 4.0, 1e-3);
    EXPECT_EQ(runs[1].dFromKmh, 80.0);
    EXPECT_NEAR(runs[1].dSeconds, 40.0 / 7.2, 1e-6);
}

TEST(RollingMeterTest, DroppingUnderTheStartStartsAgain)
{
    std::vector<Step> steps = Pull(0, 50, 4);  // to 78.8
    steps.push_back({5, 55});                  // under 60: given up
    for (const Step& s : Pull(6, 57, 20))
        steps.push_back(s);
    const std::vector<TimedRun> runs = Rolling(steps, {{60, 100}});
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NEAR(runs[0].dSeconds, 40.0 / 7.2, 1e-6);
    std::int64_t start = 0;
    SystemTimeToFileTime(At(6.0), &start);
    // The second pull starts at 57 km/h at 6 s and needs 3 / 7.2 = 0.417 s to reach 60. The start
    // must be this crossing, not the one at 1.39 s in the abandoned pull.
    EXPECT_NEAR(static_cast<double>(runs[0].llStart - start) / 1e7, 3.0 / 7.2, 1e-6);
}

// Fixes 4 s apart: both crossings lie far from any fix, between two of them.
TEST(RollingMeterTest, SparseFixes)
{
    const std::vector<TimedRun> runs = Rolling({{0, 50}, {4, 110}, {8, 130}}, {{60, 100}});
    // The speed goes from 50 to 110 within the first gap, so the run starts and ends between the
    // same two fixes. The exact time depends on how the speed is taken to change in between, so
    // only the limits set by the gap are checked.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_GT(runs[0].dSeconds, 0.0);
    EXPECT_LT(runs[0].dSeconds, 4.0);
}

TEST(RollingMeterTest, StartingAboveTheIntervalTimesNothingUntilBelowIt)
{
    // The pull runs from 65 to 122.6 km/h, so it passes the end of the interval without ever
    // crossing its start.
    std::vector<Step> steps = Pull(0, 65, 8);
    EXPECT_TRUE(Rolling(steps, {{60, 100}}).empty());
}

TEST(RollingIntervalsTest, SettingsText)
{
    struct Row
    {
        const char* name;
        const char* text;
        std::vector<RollingInterval> intervals;
    };
    // A bad entry is left out on its own and the good ones around it are kept in their order. The
    // last row lists nine valid intervals, of which 9-10 is the one cut off.
    const Row rows[] = {
        {"default", kDefaultRollingIntervals, {{60, 100}, {80, 120}}},
        {"spaces", " 50 - 80 , 100-150 ", {{50, 80}, {100, 150}}},
        {"empty: none", "", {}},
        {"backwards, equal, zero and too fast left out", "90-70,80-80,0-50,100-501,60-100", {{60, 100}}},
        {"not numbers left out", "a-b,60-,-100,60-100x,60-100", {{60, 100}}},
        {"negative left out", "-10-50", {}},
        {"number past int", "99999999999-100", {}},
        {"at most eight",
         "1-2,2-3,3-4,4-5,5-6,6-7,7-8,8-9,9-10",
         {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ParseRollingIntervals(row.text), row.intervals);
    }
    // Writing the default intervals gives back the default text character for character, so the
    // writer and the parser must keep to the same format.
    EXPECT_EQ(RollingIntervalsText({{60, 100}, {80, 120}}), kDefaultRollingIntervals);
}

TEST(RollingIntervalsTest, ReadFromTheSettingsFile)
{
    CTestDir dir;
    // No settings file has been written yet, so the defaults apply. Each check builds a new app
    // object, since the file is read on construction.
    EXPECT_EQ(CVerstelApp(dir.Path()).m_rollingIntervals, ParseRollingIntervals(kDefaultRollingIntervals));
    WriteBytes(dir.File("Verstel.ini"), "[Runs]\r\nRolling=50-90,bad\r\n");
    EXPECT_EQ(CVerstelApp(dir.Path()).m_rollingIntervals, (std::vector<RollingInterval>{{50, 90}}));
    // A key that is present but empty means no intervals at all; it must not fall back to the
    // defaults as a missing file does.
    WriteBytes(dir.File("Verstel.ini"), "[Runs]\r\nRolling=\r\n");
    EXPECT_TRUE(CVerstelApp(dir.Path()).m_rollingIntervals.empty());
}

TEST(RunQualityTest, WeakFixAndFigures)
{
    struct Row
    {
        const char* name;
        std::vector<RunFixInfo> fixes;
        std::optional<int> minSatellites;
        std::optional<double> maxHdop;
        bool weak;
    };
    const auto fix = [](std::optional<int> sats, std::optional<double> hdop) {
        return RunFixInfo{100.0, sats, hdop, std::nullopt};
    };
    // The limits themselves still pass: 6 satellites and HDOP 2.0 are fine, 5 or 2.1 at a single
    // fix marks the whole run. The two figures are the worst of the run and may come from
    // different fixes.
    const Row rows[] = {
        {"good", {fix(9, 0.9), fix(8, 1.2), fix(10, 0.8)}, 8, 1.2, false},
        {"6 satellites and HDOP 2.0 are not weak", {fix(6, 2.0), fix(9, 1.0)}, 6, 2.0, false},
        {"5 satellites at one fix", {fix(9, 0.9), fix(5, 1.0), fix(9, 0.9)}, 5, 1.0, true},
        {"HDOP 2.1 at one fix", {fix(9, 0.9), fix(9, 2.1)}, 9, 2.1, true},
        {"no GGA: nothing known, not weak",
         {fix(std::nullopt, std::nullopt), fix(std::nullopt, std::nullopt)},
         std::nullopt,
         std::nullopt,
         false},
        {"some fixes without the fields", {fix(std::nullopt, 1.5), fix(7, std::nullopt)}, 7, 1.5, false},
        {"HDOP that is no number counts for nothing",
         {fix(9, std::numeric_limits<double>::quiet_NaN()), fix(9, 0.9)},
         9,
         0.9,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CRunQuality quality;
        for (std::size_t i = 0; i < row.fixes.size(); ++i)
            quality.Add(static_cast<double>(i), row.fixes[i]);
        // The run lasts from 0 s to 1 s with fixes at whole seconds, so a fix exactly at the start
        // or the end has to count: the weak ones sit at 1 s.
        const RunQualityFigures f = quality.Figures(0.0, 1.0, 10.0);
        EXPECT_EQ(f.minSatellites, row.minSatellites);
        EXPECT_EQ(f.maxHdop, row.maxHdop);
        EXPECT_EQ(f.bWeakFix, row.weak);
    }
}

TEST(RunQualityTest, Slope)
{
    struct Row
    {
        const char* name;
        std::vector<std::optional<double>> altitudes;  // at 0, 1, 2, ... s
        double start, end, metres;
        std::optional<double> slope;
    };
    const double huge = std::numeric_limits<double>::max();
    // Slope is the height gained over the distance, in percent. In the first row the altitude is
    // 101 m at 0.5 s and 103 m at 1.5 s, so 2 m over 100 m gives 2 %. Altitudes are interpolated
    // between known ones but not extended past them. In the last row the difference overflows to
    // infinity, which must come out as no value.
    const Row rows[] = {
        {"between fixes, interpolated", {100.0, 102.0, 104.0}, 0.5, 1.5, 100.0, 2.0},
        {"downhill", {100.0, 99.0, 98.0}, 0.0, 2.0, 400.0, -0.5},
        {"a fix without altitude is bridged", {100.0, std::nullopt, 104.0}, 0.0, 2.0, 200.0, 2.0},
        {"no altitude before the start", {std::nullopt, 100.0, 104.0}, 0.5, 2.0, 100.0, std::nullopt},
        {"no altitude after the end", {100.0, 101.0, std::nullopt}, 0.0, 1.5, 100.0, std::nullopt},
        {"no altitude at all", {std::nullopt, std::nullopt}, 0.0, 1.0, 100.0, std::nullopt},
        {"no distance", {100.0, 101.0}, 0.0, 1.0, 0.0, std::nullopt},
        {"altitudes past any road give no number", {-huge, huge}, 0.0, 1.0, 1e-300, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CRunQuality quality;
        for (std::size_t i = 0; i < row.altitudes.size(); ++i)
            quality.Add(static_cast<double>(i), RunFixInfo{row.altitudes[i], 9, 1.0, std::nullopt});
        const std::optional<double> slope = quality.Figures(row.start, row.end, row.metres).slopePct;
        // This has to stop the test on a mismatch, because the comparison below dereferences the
        // expected slope.
        ASSERT_EQ(slope.has_value(), row.slope.has_value());
        if (slope) {
            EXPECT_NEAR(*slope, *row.slope, 1e-9);
        }
    }
}

TEST(SystemTimeTest, FileTimeBackToCalendarTime)
{
    for (const SystemTime& t :
         {MakeTime(1601, 1, 1), MakeTime(2024, 2, 29, 23, 59, 59, 999), MakeTime(2026, 12, 18, 3, 6, 24, 500),
          MakeTime(30827, 12, 31, 23, 59, 59, 999)}) {
        SCOPED_TRACE(Iso8601Utc(t));
        std::int64_t ticks = 0;
        ASSERT_TRUE(SystemTimeToFileTime(t, &ticks));
        SystemTime back;
        // 9999 ticks are one short of a millisecond, so the conversion must cut off the remainder
        // and not round up.
        ASSERT_TRUE(FileTimeToSystemTime(ticks + 9999, &back));  // within the millisecond
        // The conversion fills in the weekday; it is cleared so that only date and time are
        // compared.
        back.wDayOfWeek = 0;
        EXPECT_EQ(back, t);
    }
    SystemTime untouched = MakeTime(2000, 1, 1);
    EXPECT_FALSE(FileTimeToSystemTime(-1, &untouched));
    // The largest tick count falls in the year 30828, past the last year a SystemTime can hold. A
    // failed conversion must leave the output as it was.
    EXPECT_FALSE(FileTimeToSystemTime(std::numeric_limits<std::int64_t>::max(), &untouched));
    EXPECT_EQ(untouched, MakeTime(2000, 1, 1));
    SystemTime monday;
    ASSERT_TRUE(FileTimeToSystemTime(0, &monday));
    EXPECT_EQ(monday.wDayOfWeek, 1);  // 1601-01-01
}

}  // namespace

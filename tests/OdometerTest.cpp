/*
 * Checks how the odometer turns a series of timed speed readings into kilometres. A scripted list
 * of steps is played into a fresh COdometer, and after an Update the stored speed and time show
 * whether the reading became the baseline for the next one or was held back. Distance is a
 * trapezoid over short intervals, the way between positions over longer gaps when both ends have
 * one, and nothing when time stands still or runs back. Order matters, since a reading is judged
 * against the baseline left by earlier ones.
 */
#include "trip/Odometer.h"

#include "AppTripTime.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

struct Step
{
    enum Kind {
        Update,
        ResetDistance,
        Reset,
        SetFactor
    } kind;
    double speed = 0.0;  // or the new factor
    SystemTime time = {};
    // Positions count only when the gap is over 5 s: parked for two hours and then read at 50 km/h
    // gives 0 km, where the trapezoid would give 50.
    std::optional<GeoPoint> where = {};
    bool baseline = true;  // the reading becomes the previous reading
};

Step Fix(double speed, SystemTime time, std::optional<GeoPoint> where = {})
{
    return {Step::Update, speed, time, where};
}
// A reading not later than the previous one, which stays the baseline.
Step Held(double speed, SystemTime time)
{
    return {Step::Update, speed, time, {}, false};
}

// About 111.195 km: the mean Earth radius times one degree in radians.
constexpr double kKmPerDegree = 6371.0088 * 3.14159265358979323846 / 180.0;  // along a meridian
constexpr GeoPoint kParked{48.0, 11.0};
constexpr GeoPoint kDegreeNorth{49.0, 11.0};

struct OdoCase
{
    const char* name;
    double factor;
    std::vector<Step> steps;
    // Mean speed times hours times factor: 36 then 72 km/h one second apart is 54 / 3600 = 0.015,
    // and 0.0165 with factor 1.1. In the late-date case 23:59:59 to 00:00:02 is 3 s at 54, hence
    // 0.045.
    double distance;  // km after the last step
};

TEST(OdometerTest, IntegratesSpeedOverTime)
{
    // Month and day are 0. Such a reading still becomes the last one, but no distance is added up
    // to it or from it, so of its case's four readings only the final second counts, 0.01 km.
    const SystemTime noDate = MakeTime(2000, 0, 0, 12, 0, 1);
    // clang-format off
    const OdoCase cases[] = {
        {"first reading adds nothing", 1.0, {Fix(90.0, At(0))}, 0.0},
        {"trapezoid 36 to 72 in 1 s", 1.0, {Fix(36.0, At(0)), Fix(72.0, At(1))}, 0.015},
        {"trapezoid with factor 1.1", 1.1, {Fix(36.0, At(0)), Fix(72.0, At(1))}, 0.0165},
        {"milliseconds count", 1.0, {Fix(36.0, At(0)), Fix(36.0, At(0.5))}, 0.005},
        {"equal times add nothing and keep the first", 1.0, {Fix(36.0, At(0)), Held(72.0, At(0))}, 0.0},
        {"midnight with the date advanced", 1.0,
         {Fix(36.0, MakeTime(2023, 12, 31, 23, 59, 59)), Fix(36.0, MakeTime(2024, 1, 1, 0, 0, 1))}, 0.02},
        {"midnight without the date is held, not a day back", 1.0,
         {Fix(36.0, MakeTime(2024, 1, 1, 23, 59, 59)), Held(36.0, MakeTime(2024, 1, 1, 0, 0, 1))}, 0.0},
        {"date a few seconds late: one step over midnight", 1.0,
         {Fix(36.0, MakeTime(2024, 1, 1, 23, 59, 59)), Held(36.0, MakeTime(2024, 1, 1, 0, 0, 0)),
          Held(36.0, MakeTime(2024, 1, 1, 0, 0, 1)), Fix(72.0, MakeTime(2024, 1, 2, 0, 0, 2))}, 0.045},
        {"date that never advances: after 5 s behind the clock is the new baseline", 1.0,
         {Fix(36.0, MakeTime(2024, 1, 1, 23, 59, 59)), Held(36.0, MakeTime(2024, 1, 1, 0, 0, 0)),
          Held(36.0, MakeTime(2024, 1, 1, 0, 0, 5)), Fix(36.0, MakeTime(2024, 1, 1, 0, 0, 6)),
          Fix(36.0, MakeTime(2024, 1, 1, 0, 0, 7))}, 0.01},
        {"time going back adds nothing and keeps the later reading", 1.0,
         {Fix(36.0, At(0)), Fix(36.0, At(2)), Held(36.0, At(1)), Held(36.0, At(2)), Fix(36.0, At(3))}, 0.03},
        {"gap of 5 s is a trapezoid", 1.0, {Fix(36.0, At(0), kParked), Fix(36.0, At(5), kParked)}, 0.05},
        {"parked two hours then off at 50: the way between the positions", 1.0,
         {Fix(0.0, MakeTime(2024, 5, 1, 10, 0, 0), kParked), Fix(50.0, MakeTime(2024, 5, 1, 12, 0, 0), kParked)}, 0.0},
        {"straight tunnel of 30 s: the way between the positions, calibrated", 1.1,
         {Fix(60.0, At(0), kParked), Fix(60.0, At(30), kDegreeNorth)}, kKmPerDegree * 1.1},
        {"gap without positions is a trapezoid", 1.0, {Fix(36.0, At(0)), Fix(36.0, At(30), kParked)}, 0.3},
        {"ResetDistance keeps the last reading", 1.0,
         {Fix(36.0, At(0)), Fix(36.0, At(1)), {Step::ResetDistance}, Fix(72.0, At(2))}, 0.015},
        {"Reset forgets the last reading", 1.0,
         {Fix(36.0, At(0)), Fix(36.0, At(1)), {Step::Reset}, Fix(72.0, At(2))}, 0.0},
        {"factor is not applied backwards", 1.0,
         {Fix(36.0, At(0)), Fix(36.0, At(1)), {Step::SetFactor, 2.0}, Fix(36.0, At(2))}, 0.03},
        {"Reset keeps the factor", 2.0,
         {Fix(36.0, At(0)), {Step::Reset}, Fix(36.0, At(1)), Fix(36.0, At(2))}, 0.02},
        {"time without a date adds no step either side", 1.0,
         {Fix(36.0, At(0)), Fix(36.0, noDate), Fix(36.0, At(2)), Fix(36.0, At(3))}, 0.01},
        {"year 1900 is no reading", 1.0, {Fix(36.0, SystemTime{}), Fix(36.0, At(1))}, 0.0},
        {"small speed at standstill counts", 1.0, {Fix(0.36, At(0)), Fix(0.36, At(10))}, 0.001},
    };
    // clang-format on
    for (const OdoCase& c : cases) {
        SCOPED_TRACE(c.name);
        COdometer odo(c.factor);
        for (const Step& s : c.steps) {
            switch (s.kind) {
            case Step::Update: {
                // Copied before Update, because a held reading must leave exactly these two values
                // in place.
                const double lastSpeed = odo.m_dLastSpeed;
                const SystemTime lastTime = odo.m_stLastTime;
                const double returned = odo.Update(s.speed, s.time, s.where);
                EXPECT_EQ(returned, odo.m_dDistance);
                EXPECT_EQ(odo.m_dLastSpeed, s.baseline ? s.speed : lastSpeed);
                EXPECT_EQ(odo.m_stLastTime, s.baseline ? s.time : lastTime);
                break;
            }
            case Step::ResetDistance: odo.ResetDistance(); break;
            case Step::Reset: odo.Reset(); break;
            case Step::SetFactor: odo.SetFactor(s.speed); break;
            }
        }
        // The tolerance is a thousandth of a millimetre, room for rounding in the sums.
        EXPECT_NEAR(odo.m_dDistance, c.distance, 1e-9);
    }
}

// One odometer takes the rows in order, so a row's result depends on those before it. From 11 to
// 16 is 5 s and still a trapezoid, 16 to 21.5 is a gap. Going back to 1.5 starts a wait: 6.5 is 5
// s later and still held, 6.6 is past the limit and becomes the new baseline, from which 7.6 is an
// ordinary step.
TEST(OdometerTest, LastStepTellsWhatTheReadingWas)
{
    using S = COdometer::Step;
    struct Row
    {
        const char* name;
        double t;
        S step;
    };
    // clang-format off
    const Row rows[] = {
        {"first", 10, S::First},       {"one second on", 11, S::Trapezoid}, {"same time", 11, S::Held},
        {"back", 9, S::Held},          {"5 s on", 16, S::Trapezoid},        {"5.5 s on", 21.5, S::Gap},
        {"back 20 s", 1.5, S::Held},   {"still behind, 5 s", 6.5, S::Held}, {"behind over 5 s", 6.6, S::Rebased},
        {"on from there", 7.6, S::Trapezoid},
    };
    // clang-format on
    COdometer odo;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        odo.Update(36.0, At(r.t));
        EXPECT_EQ(odo.LastStep(), r.step);
    }
}

TEST(OdometerTest, ResetReturnsToNoReading)
{
    COdometer odo(1.5);
    odo.Update(50.0, At(0));
    odo.Update(60.0, At(1));
    odo.Reset();
    EXPECT_EQ(odo.m_dDistance, 0.0);
    EXPECT_EQ(odo.m_dLastSpeed, 0.0);
    // A default SystemTime marks the absence of a reading, so the next Update adds no distance;
    // the factor is a setting and survives.
    EXPECT_EQ(odo.m_stLastTime, SystemTime{});
    EXPECT_EQ(odo.m_dFactor, 1.5);
}

}  // namespace

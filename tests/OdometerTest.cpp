#include "trip/Odometer.h"

#include "AppTripTime.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Step
{
    enum Kind { Update, ResetDistance, Reset, SetFactor } kind;
    double speed = 0.0;       // or the new factor
    SystemTime time = {};
};

Step Fix(double speed, SystemTime time) { return {Step::Update, speed, time}; }

struct OdoCase
{
    const char* name;
    double factor;
    std::vector<Step> steps;
    double distance;   // km after the last step
};

TEST(OdometerTest, IntegratesSpeedOverTime)
{
    const SystemTime noDate = MakeTime(2000, 0, 0, 12, 0, 1);
    const OdoCase cases[] = {
        {"first reading adds nothing", 1.0, {Fix(90.0, At(0))}, 0.0},
        {"trapezoid 36 to 72 in 1 s", 1.0, {Fix(36.0, At(0)), Fix(72.0, At(1))}, 0.015},
        {"trapezoid with factor 1.1", 1.1, {Fix(36.0, At(0)), Fix(72.0, At(1))}, 0.0165},
        {"milliseconds count", 1.0, {Fix(36.0, At(0)), Fix(36.0, At(0.5))}, 0.005},
        {"equal times add nothing", 1.0, {Fix(36.0, At(0)), Fix(72.0, At(0))}, 0.0},
        {"midnight with the date advanced", 1.0,
         {Fix(36.0, MakeTime(2023, 12, 31, 23, 59, 59)), Fix(36.0, MakeTime(2024, 1, 1, 0, 0, 1))}, 0.02},
        {"midnight without the date goes back a day", 1.0,
         {Fix(36.0, MakeTime(2024, 1, 1, 23, 59, 59)), Fix(36.0, MakeTime(2024, 1, 1, 0, 0, 1))}, -863.98},
        {"time going back reduces the distance", 1.0,
         {Fix(36.0, At(0)), Fix(36.0, At(2)), Fix(36.0, At(1))}, 0.01},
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
    for (const OdoCase& c : cases) {
        SCOPED_TRACE(c.name);
        COdometer odo(c.factor);
        for (const Step& s : c.steps) {
            switch (s.kind) {
            case Step::Update: {
                const double returned = odo.Update(s.speed, s.time);
                EXPECT_EQ(returned, odo.m_dDistance);
                EXPECT_EQ(odo.m_dLastSpeed, s.speed);
                EXPECT_EQ(odo.m_stLastTime, s.time);
                break;
            }
            case Step::ResetDistance: odo.ResetDistance(); break;
            case Step::Reset: odo.Reset(); break;
            case Step::SetFactor: odo.SetFactor(s.speed); break;
            }
        }
        EXPECT_NEAR(odo.m_dDistance, c.distance, 1e-9);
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
    EXPECT_EQ(odo.m_stLastTime, SystemTime{});
    EXPECT_EQ(odo.m_dFactor, 1.5);
}

} // namespace

/*
 * Feeds CAccelMeter short sequences of timed fixes and checks the state, times, distance and
 * altitudes it holds afterwards. A standstill arms the meter, the first moving fix starts the run,
 * and reaching both targets ends it and hands the results to m_onRunEnded. Each test uses its own
 * meter and sets any targets before the first fix. The order of the fixes matters, because the
 * meter measures each one against an earlier one.
 */
#include "trip/AccelMeter.h"

#include "AppTripTime.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

struct Fix
{
    double t;      // seconds
    double speed;  // km/h
    int altitude = 0;
};

// One row of the table: the settings, the fixes fed in order, then what the meter must hold after
// the last one. results lists the calls of m_onRunEnded, so an empty list means that nothing may
// be shown.
struct MeterCase
{
    const char* name;
    double targetSpeed;
    double targetDistance;
    int showTime;
    std::vector<Fix> fixes;
    int state;
    std::int64_t timeToSpeed;
    std::int64_t timeToDistance;
    std::int64_t elapsed;
    std::vector<AccelRunResults> results;
};

constexpr std::int64_t kNone = CAccelMeter::kNoTime;
// The meter counts time in units of 100 ns, so 3 * kSecond is 3.0 s.
constexpr std::int64_t kSecond = 10000000;

// Fixes at a steady speed, both ends included. The slack of 1e-9 keeps the last fix when adding up
// a fractional step lands slightly above the end.
std::vector<Fix> Constant(double from, double to, double step, double speed)
{
    std::vector<Fix> fixes;
    for (double t = from; t <= to + 1e-9; t += step)
        fixes.push_back({t, speed});
    return fixes;
}

std::vector<Fix> Join(std::vector<Fix> a, const std::vector<Fix>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Times count from the first moving fix, not from the standstill: in the first row the car moves
// at 2 s and reaches 100 km/h at 5 s, which gives 3 s. A distance must be exceeded: 289.44 km/h is
// 80.4 m/s, and 5 s of it make exactly 402 m, which does not pass, while 289.44072 km/h makes
// 402.001 m, which does. In the 120 s row, 3.6 km/h is 1 m/s, so 119.5 m is first exceeded at 120
// m; the results show 120.0 although the meter's own fields hold kNone.
TEST(AccelMeterTest, RunsAsTable)
{
    // clang-format off
    const MeterCase cases[] = {
        {"0-100 in 3.0 s on the 1 s sequence", 100.0, 402.0, 3000,
         {{0, 0}, {1, 0}, {2, 20}, {3, 50}, {4, 80}, {5, 100}, {6, 120}},
         CAccelMeter::ACCEL_RUNNING, 3 * kSecond, kNone, 4 * kSecond, {}},
        {"target speed met on the first moving fix", 20.0, 402.0, 3000,
         {{0, 0}, {1, 20}, {2, 25}}, CAccelMeter::ACCEL_RUNNING, 0, kNone, 1 * kSecond, {}},
        {"exactly 402.000 m does not pass", 500.0, 402.0, 3000,
         {{0, 0}, {1, 289.44}, {6, 289.44}}, CAccelMeter::ACCEL_RUNNING, kNone, kNone, 5 * kSecond, {}},
        {"402.001 m passes", 500.0, 402.0, 3000,
         {{0, 0}, {1, 289.44072}, {6, 289.44072}}, CAccelMeter::ACCEL_RUNNING, kNone, 5 * kSecond, 5 * kSecond, {}},
        {"both targets end the run", 50.0, 20.0, 3000,
         {{0, 0}, {1, 36}, {2, 54}, {3, 54}}, CAccelMeter::ACCEL_IDLE, 1 * kSecond, 2 * kSecond, 2 * kSecond,
         {{1.0, 2.0, 0, 0, 3000}}},
        {"stop during a run abandons it", 50.0, 402.0, 3000,
         {{0, 0}, {1, 20}, {2, 40}, {3, 0}, {4, 30}, {6, 50}},
         CAccelMeter::ACCEL_RUNNING, 2 * kSecond, kNone, 2 * kSecond, {}},
        {"show time 0 shows nothing but keeps the times", 50.0, 20.0, 0,
         {{0, 0}, {1, 36}, {2, 54}, {3, 54}}, CAccelMeter::ACCEL_IDLE, 1 * kSecond, 2 * kSecond, 2 * kSecond, {}},
        {"negative show time shows nothing", 50.0, 20.0, -1,
         {{0, 0}, {1, 36}, {2, 54}, {3, 54}}, CAccelMeter::ACCEL_IDLE, 1 * kSecond, 2 * kSecond, 2 * kSecond, {}},
        {"a finished run needs a new standstill", 50.0, 20.0, 3000,
         {{0, 0}, {1, 36}, {2, 54}, {3, 54}, {4, 10}, {5, 60}},
         CAccelMeter::ACCEL_IDLE, 1 * kSecond, 2 * kSecond, 2 * kSecond, {{1.0, 2.0, 0, 0, 3000}}},
        {"120 s run shows 120.0, keeps 99.9", 1.0, 119.5, 3000,
         Join({{0, 0}}, Constant(1, 121, 1, 3.6)), CAccelMeter::ACCEL_IDLE, 0, kNone, kNone,
         {{0.0, 120.0, 0, 0, 3000}}},
        {"0.01 km/h never arms", 10.0, 10.0, 3000,
         {{0, 0.01}, {1, 0.01}, {2, 0.01}, {3, 50}, {4, 100}, {5, 100}},
         CAccelMeter::ACCEL_IDLE, kNone, kNone, 0, {}},
        {"same time twice does not advance the run", 100.0, 402.0, 3000,
         {{0, 0}, {1, 20}, {3, 40}, {3, 40}}, CAccelMeter::ACCEL_RUNNING, kNone, kNone, 2 * kSecond, {}},
        {"a fix back in time neither shortens the run nor reaches its target", 100.0, 402.0, 3000,
         {{0, 0}, {1, 20}, {3, 40}, {2, 120}, {4, 60}}, CAccelMeter::ACCEL_RUNNING, kNone, kNone, 3 * kSecond, {}},
        {"a standstill back in time does not stop the run", 100.0, 402.0, 3000,
         {{0, 0}, {1, 20}, {3, 40}, {2, 0}, {4, 100}}, CAccelMeter::ACCEL_RUNNING, 3 * kSecond, kNone, 3 * kSecond, {}},
        {"a short gap of 4 s goes on with the run", 100.0, 402.0, 3000,
         {{0, 0}, {1, 20}, {5, 100}}, CAccelMeter::ACCEL_RUNNING, 4 * kSecond, kNone, 4 * kSecond, {}},
        {"a gap over 5 s ends the run without results", 100.0, 20.0, 3000,
         {{0, 0}, {1, 20}, {7, 100}, {8, 110}}, CAccelMeter::ACCEL_IDLE, kNone, kNone, 0, {}},
        {"a standstill before a gap arms nothing after it", 50.0, 20.0, 3000,
         {{0, 0}, {10, 60}, {11, 100}, {12, 100}}, CAccelMeter::ACCEL_IDLE, kNone, kNone, 0, {}},
        {"a standstill after a gap arms", 50.0, 20.0, 3000,
         {{0, 30}, {10, 0}, {11, 36}, {12, 54}, {13, 54}}, CAccelMeter::ACCEL_IDLE, 1 * kSecond, 2 * kSecond,
         2 * kSecond, {{1.0, 2.0, 0, 0, 3000}}},
    };
    // clang-format on
    for (const MeterCase& c : cases) {
        SCOPED_TRACE(c.name);
        CAccelMeter meter;
        meter.m_nShowTime = c.showTime;
        meter.m_dTargetSpeed = c.targetSpeed;
        meter.m_dTargetDistance = c.targetDistance;
        std::vector<AccelRunResults> shown;
        // Collects the results instead of showing them. The rows with a show time of 0 or less
        // expect no call, though the meter still keeps their times.
        meter.m_onRunEnded = [&](const AccelRunResults& r) { shown.push_back(r); };
        // Update must return the same acceleration that it leaves in m_dAccel.
        for (const Fix& f : c.fixes)
            EXPECT_EQ(meter.Update(f.altitude, f.speed, At(f.t)), meter.m_dAccel);
        EXPECT_EQ(meter.m_nState, c.state);
        EXPECT_EQ(meter.m_llTimeToSpeed, c.timeToSpeed);
        EXPECT_EQ(meter.m_llTimeToDistance, c.timeToDistance);
        EXPECT_EQ(meter.m_llElapsed, c.elapsed);
        // The loop below indexes both lists by the same i, so different sizes have to end the test
        // here.
        ASSERT_EQ(shown.size(), c.results.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_DOUBLE_EQ(shown[i].dTimeToSpeed, c.results[i].dTimeToSpeed);
            EXPECT_DOUBLE_EQ(shown[i].dTimeToDistance, c.results[i].dTimeToDistance);
            EXPECT_EQ(shown[i].nAltMin, c.results[i].nAltMin);
            EXPECT_EQ(shown[i].nAltMax, c.results[i].nAltMax);
            EXPECT_EQ(shown[i].nAutoCloseTime, c.results[i].nAutoCloseTime);
        }
    }
}

// The second standstill keeps the meter armed without starting the clock. The moving fix at 2 s
// becomes the start itself, so no distance is counted for the second that led up to it.
TEST(AccelMeterTest, RunStartsAtTheFirstMovingFix)
{
    CAccelMeter meter;
    meter.Update(0, 0.0, At(0));
    meter.Update(0, 0.0, At(1));
    EXPECT_EQ(meter.m_nState, CAccelMeter::ACCEL_ARMED);
    meter.Update(0, 20.0, At(2));
    EXPECT_EQ(meter.m_nState, CAccelMeter::ACCEL_RUNNING);
    EXPECT_EQ(meter.m_stRunStart, At(2));
    EXPECT_EQ(meter.m_odo.m_dDistance, 0.0);
    EXPECT_EQ(meter.m_odo.m_dFactor, 1.0);
}

// Speeds are in km/h and the result in m/s²: from 50 to 86 is 36 km/h, or 10 m/s, gained in 1 s.
// From 86 back to 50 takes 2 s, hence -5. The step to 68 is 18 km/h in the 1 s since the fix at 3
// s; measured from the ignored fix at 2.5 s it would come out as 6.67. Where no step can be
// computed, the last value stays.
TEST(AccelMeterTest, Acceleration)
{
    CAccelMeter meter;
    EXPECT_EQ(meter.Update(0, 50.0, At(0)), 0.0);
    EXPECT_DOUBLE_EQ(meter.Update(0, 86.0, At(1)), 10.0);
    EXPECT_DOUBLE_EQ(meter.Update(0, 86.0, At(1)), 10.0);  // same time: unchanged
    EXPECT_DOUBLE_EQ(meter.Update(0, 50.0, At(3)), -5.0);
    EXPECT_DOUBLE_EQ(meter.Update(0, 32.0, At(2.5)), -5.0);  // backwards: ignored
    EXPECT_DOUBLE_EQ(meter.Update(0, 68.0, At(4)), 5.0);     // from the fix at 3 s
    EXPECT_DOUBLE_EQ(meter.Update(0, 0.0, At(10)), 5.0);     // after a gap over 5 s: none
}

// Altitudes are relative to the fix that starts the run, here 100 m: 88 gives -12 and 105 gives
// +5. The 400 m at the standstill must not count, or the minimum would be far lower. The single
// result also relies on the meter's default show time being above 0.
TEST(AccelMeterTest, AltitudeClimbThenDrop)
{
    CAccelMeter meter;
    meter.m_dTargetSpeed = 50.0;
    meter.m_dTargetDistance = 10.0;
    std::vector<AccelRunResults> shown;
    meter.m_onRunEnded = [&](const AccelRunResults& r) { shown.push_back(r); };
    const Fix fixes[] = {{0, 0, 400}, {1, 10, 100}, {2, 20, 105}, {3, 30, 88}, {4, 60, 95}};
    for (const Fix& f : fixes)
        meter.Update(f.altitude, f.speed, At(f.t));
    EXPECT_EQ(meter.m_nAltMin, -12);
    EXPECT_EQ(meter.m_nAltMax, 5);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].nAltMin, -12);
    EXPECT_EQ(shown[0].nAltMax, 5);
}

// The run starts at INT_MIN, so the climb to INT_MAX does not fit in an int. The difference must
// stop at INT_MAX rather than wrap to a negative number, which would show up as the minimum.
TEST(AccelMeterTest, AbsurdAltitudesSaturate)
{
    CAccelMeter meter;
    meter.Update(0, 0.0, At(0));
    meter.Update(INT_MIN, 10.0, At(1));
    meter.Update(INT_MAX, 20.0, At(2));
    EXPECT_EQ(meter.m_nAltMax, INT_MAX);
    EXPECT_EQ(meter.m_nAltMin, 0);
}

TEST(AccelMeterTest, TimeWithoutDateAddsNoStep)
{
    // Month 0 and day 0 name no calendar date, so no time span can be computed to or from this
    // fix.
    const SystemTime noDate = MakeTime(2000, 0, 0, 12, 0, 2);
    CAccelMeter meter;
    meter.Update(0, 0.0, At(0));
    meter.Update(0, 20.0, noDate);  // does not start a run it could not time
    EXPECT_EQ(meter.m_nState, CAccelMeter::ACCEL_ARMED);
    EXPECT_EQ(meter.m_dAccel, 0.0);
    meter.Update(0, 30.0, At(3));  // previous time unusable: no acceleration step
    EXPECT_EQ(meter.m_nState, CAccelMeter::ACCEL_RUNNING);
    EXPECT_EQ(meter.m_dAccel, 0.0);
    meter.Update(0, 40.0, noDate);  // during the run: elapsed stays at the last real fix
    EXPECT_EQ(meter.m_llElapsed, 0);
    // Elapsed time runs from the start at 3 s, so it is 2 s here. Distance adds up from fix to
    // fix, and both steps touch the undated fix, so it stays 0.
    meter.Update(0, 50.0, At(5));
    EXPECT_EQ(meter.m_llElapsed, 2 * kSecond);
    EXPECT_EQ(meter.m_odo.m_dDistance, 0.0);
}

TEST(AccelMeterTest, NextRunKeepsPreviousTimesUntilItSetsThem)
{
    CAccelMeter meter;
    meter.m_dTargetSpeed = 50.0;
    meter.m_dTargetDistance = 20.0;
    // The first run ends at 3 s, the stop at 4 s arms the meter and the fix at 5 s starts a second
    // run. That run has met no target yet, so the times of the first must still be there.
    const Fix first[] = {{0, 0}, {1, 36}, {2, 54}, {3, 54}, {4, 0}, {5, 20}};
    for (const Fix& f : first)
        meter.Update(0, f.speed, At(f.t));
    EXPECT_EQ(meter.m_nState, CAccelMeter::ACCEL_RUNNING);
    EXPECT_EQ(meter.m_llTimeToSpeed, 1 * kSecond);
    EXPECT_EQ(meter.m_llTimeToDistance, 2 * kSecond);
}

// The results callback runs a nested event loop in the dashboard; later fixes arrive there.
TEST(AccelMeterTest, NestedUpdateFromTheResultsCallback)
{
    CAccelMeter meter;
    meter.m_dTargetSpeed = 50.0;
    meter.m_dTargetDistance = 20.0;
    int calls = 0;
    // The callback calls Update on the meter that is calling it, so the meter must have stored its
    // whole state before the call.
    meter.m_onRunEnded = [&](const AccelRunResults& r) {
        ++calls;
        // Both targets are met by the fix at 3 s, 2 s after the start at 1 s.
        EXPECT_EQ(r.dTimeToSpeed, 2.0);
        // Everything of the fix that ended the run is done.
        EXPECT_EQ(meter.m_nState, CAccelMeter::ACCEL_IDLE);
        EXPECT_EQ(meter.m_dLastSpeed, 54.0);
        EXPECT_EQ(meter.m_stLastTime, At(3));
        EXPECT_DOUBLE_EQ(meter.m_dAccel, 5.0);
        EXPECT_EQ(meter.m_llTimeToDistance, 2 * kSecond);
        // A nested fix sees it as the previous one.
        EXPECT_DOUBLE_EQ(meter.Update(0, 90.0, At(4)), 10.0);
        // From 90 km/h to 0 in 1 s is -25 m/s². This standstill also arms the meter, which must
        // survive the return to the outer Update.
        EXPECT_DOUBLE_EQ(meter.Update(0, 0.0, At(5)), -25.0);
    };
    meter.Update(0, 0.0, At(0));
    meter.Update(0, 36.0, At(1));
    meter.Update(0, 36.0, At(2));
    const double outer = meter.Update(0, 54.0, At(3));
    // The nested fixes must not report the finished run a second time.
    EXPECT_EQ(calls, 1);
    // The outer call returns what the meter holds after the callback.
    EXPECT_DOUBLE_EQ(outer, -25.0);
    EXPECT_EQ(meter.m_nState, CAccelMeter::ACCEL_ARMED);
    EXPECT_EQ(meter.m_stLastTime, At(5));
}

}  // namespace

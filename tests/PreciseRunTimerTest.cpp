#include "trip/PreciseRunTimer.h"

#include "trip/AccelMeter.h"

#include "AppTripTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double kMs100 = 100.0 / 3.6;  // 100 km/h in m/s
constexpr double kQuarter = 402.0;      // m

// A standing start at tStart; speed and distance after it from closed forms of the motion.
struct Motion
{
    std::string name;
    std::function<double(double)> speed;     // m/s, u = seconds since the start
    std::function<double(double)> distance;  // m
};

Motion ConstantAccel(double a)
{
    return {"constant acceleration " + std::to_string(a) + " m/s2", [a](double u) { return a * u; },
            [a](double u) { return a * u * u / 2; }};
}

// dv/dt = a0 (1 - v / vmax): v = vmax (1 - e^(-u/tau)), tau = vmax / a0.
Motion FallingAccel(double a0, double vmax)
{
    const double tau = vmax / a0;
    return {"acceleration " + std::to_string(a0) + " m/s2 falling off to 0 at " + std::to_string(vmax)
                + " m/s",
            [=](double u) { return vmax * (1 - std::exp(-u / tau)); },
            [=](double u) { return vmax * (u - tau * (1 - std::exp(-u / tau))); }};
}

// When f, rising, reaches the value: found on the motion itself.
double Reach(const std::function<double(double)>& f, double value)
{
    double lo = 0.0;
    double hi = 1000.0;
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        (f(mid) >= value ? hi : lo) = mid;
    }
    return hi;
}

struct Sample
{
    double t;    // s since 12:00:00, whole milliseconds
    double kmh;  // as the receiver gives it
};

std::vector<Sample> Drive(const Motion& m, double tStart, int hz, double until)
{
    std::vector<Sample> fixes;
    for (int k = 0; k / double(hz) <= until; ++k) {
        const double t = k * 1000 / hz / 1000.0;
        fixes.push_back({t, t <= tStart ? 0.0 : m.speed(t - tStart) * 3.6});
    }
    return fixes;
}

struct DriveCase
{
    Motion motion;
    double tStart;
    int hz;
    bool rollout;
};

std::string Name(const DriveCase& c)
{
    return c.motion.name + " at " + std::to_string(c.hz) + " Hz, start at " + std::to_string(c.tStart)
        + (c.rollout ? " s, rollout" : " s");
}

TEST(PreciseRunTimerTest, KnownMotionsToAHundredth)
{
    std::vector<DriveCase> cases;
    for (const Motion& m : {ConstantAccel(3.0), FallingAccel(5.0, 60.0), FallingAccel(9.0, 40.0)})
        for (const int hz : {1, 5, 10})
            for (const double tStart : {0.37, 1.91})
                for (const bool rollout : {false, true})
                    cases.push_back({m, tStart, hz, rollout});
    for (const DriveCase& c : cases) {
        SCOPED_TRACE(Name(c));
        const double clock = c.rollout ? Reach(c.motion.distance, CPreciseRunTimer::kRolloutM) : 0.0;
        const double trueSpeed = Reach(c.motion.speed, kMs100) - clock;
        const double trueDistance
            = Reach(c.motion.distance, kQuarter + (c.rollout ? CPreciseRunTimer::kRolloutM : 0.0)) - clock;

        CPreciseRunTimer timer;
        timer.m_bRollout = c.rollout;
        CAccelMeter meter;
        std::vector<AccelRunResults> meterRuns;
        meter.m_onRunEnded = [&](const AccelRunResults& r) { meterRuns.push_back(r); };
        const std::vector<Sample> fixes = Drive(c.motion, c.tStart, c.hz, c.tStart + trueDistance + 3.0);
        for (const Sample& f : fixes) {
            timer.Update(f.kmh, At(f.t));
            meter.Update(0, f.kmh, At(f.t));
        }
        ASSERT_TRUE(timer.LastResults().timeToSpeed);
        ASSERT_TRUE(timer.LastResults().timeToDistance);
        EXPECT_NEAR(*timer.LastResults().timeToSpeed, trueSpeed, 0.01);
        EXPECT_NEAR(*timer.LastResults().timeToDistance, trueDistance, 0.01);
        EXPECT_FALSE(timer.Running());

        // The meter keeps its own rules: times from the first moving fix to the first fix at
        // or above 100 km/h and past 402 m of trapezoids from there.
        std::optional<double> firstMoving, atSpeed, atDistance;
        double metres = 0.0;
        for (std::size_t k = 1; k < fixes.size(); ++k) {
            if (fixes[k].kmh <= 0.0)
                continue;
            if (!firstMoving) {
                firstMoving = fixes[k].t;
            } else {
                metres += (fixes[k].kmh + fixes[k - 1].kmh) / 2 / 3.6 * (fixes[k].t - fixes[k - 1].t);
            }
            if (!atSpeed && fixes[k].kmh >= 100.0)
                atSpeed = fixes[k].t;
            if (!atDistance && metres > kQuarter)
                atDistance = fixes[k].t;
        }
        ASSERT_EQ(meterRuns.size(), 1u);
        EXPECT_NEAR(meterRuns[0].dTimeToSpeed, *atSpeed - *firstMoving, 1e-6);
        EXPECT_NEAR(meterRuns[0].dTimeToDistance, *atDistance - *firstMoving, 1e-6);
    }
}

struct Fix
{
    double t;
    double kmh;
};

struct RuleCase
{
    const char* name;
    std::vector<Fix> fixes;
    std::optional<double> timeToSpeed;
    std::optional<double> timeToDistance;
    bool running;
};

// 2 m/s² from a start at 0.5 s, sampled at whole seconds: 0-36 km/h in 5 s, 100 m in 10 s.
std::vector<Fix> Even(double from, double to)
{
    std::vector<Fix> fixes;
    for (double t = from; t <= to; t += 1.0)
        fixes.push_back({t, t <= 0.5 ? 0.0 : 2.0 * (t - 0.5) * 3.6});
    return fixes;
}

std::vector<Fix> Join(std::vector<Fix> a, const std::vector<Fix>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<Fix> Later(std::vector<Fix> fixes, double seconds)
{
    for (Fix& f : fixes)
        f.t += seconds;
    return fixes;
}

TEST(PreciseRunTimerTest, RunRules)
{
    const RuleCase cases[] = {
        {"both targets", Even(0, 12), 5.0, 10.0, false},
        {"distance not reached yet", Even(0, 8), 5.0, std::nullopt, true},
        {"no fix at rest: no run", Even(1, 12), std::nullopt, std::nullopt, false},
        {"a long gap gives the run up", Join(Even(0, 3), Even(9, 12)), std::nullopt, std::nullopt, false},
        // A repeated second and one from the past change nothing.
        {"held fixes ignored", Join(Join(Even(0, 4), {{4, 50.0}, {2, 80.0}}), Even(5, 12)), 5.0, 10.0, false},
        // Held from 8 s on, the clock has gone back for good at 13.5 s, as the meter finds too.
        {"a clock behind for over 5 s from its earliest fix gives the run up",
         Join(Join(Later(Even(0, 4), 10), {{13, 30.0}, {8, 30.0}, {13.5, 30.0}}), Later(Even(5, 12), 10)),
         std::nullopt, std::nullopt, false},
        // A stop ends the run; the next start times a new one.
        {"a stop and a new start",
         Join(Join(Even(0, 3), {{4, 0.0}, {5, 0.0}}),
              [] {
                  std::vector<Fix> again;
                  for (const Fix& f : Even(0, 12))
                      again.push_back({f.t + 5.0, f.kmh});
                  return again;
              }()),
         5.0, 10.0, false},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        CPreciseRunTimer timer;
        timer.m_dTargetSpeed = 36.0;
        timer.m_dTargetDistance = 100.0;
        for (const Fix& f : c.fixes)
            timer.Update(f.kmh, At(f.t));
        const CPreciseRunTimer::Results& r = timer.LastResults();
        ASSERT_EQ(r.timeToSpeed.has_value(), c.timeToSpeed.has_value());
        ASSERT_EQ(r.timeToDistance.has_value(), c.timeToDistance.has_value());
        if (c.timeToSpeed) {
            EXPECT_NEAR(*r.timeToSpeed, *c.timeToSpeed, 1e-6);
        }
        if (c.timeToDistance) {
            EXPECT_NEAR(*r.timeToDistance, *c.timeToDistance, 1e-6);
        }
        EXPECT_EQ(timer.Running(), c.running);
    }
}

// The model a finished run leaves for drawing: 2 m/s² from 0.5 s, which the parabolas hold
// exactly, so the speed between fixes is 7.2 km/h per second after the start.
TEST(PreciseRunTimerTest, ModelOfTheLastRun)
{
    struct Row
    {
        const char* name;
        bool rollout;
        double clock;  // s since the fix at rest
    };
    const Row rows[] = {{"no rollout", false, 0.5}, {"rollout", true, 0.5 + std::sqrt(0.3)}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CPreciseRunTimer timer;
        timer.m_bRollout = row.rollout;
        timer.m_dTargetSpeed = 36.0;
        timer.m_dTargetDistance = 100.0;
        EXPECT_FALSE(timer.HasModel());
        // 100 m are passed at 10.5 s (10.515 s with the rollout), so the run ends at the fix at
        // 11 s; the one at 12 s comes after it and leaves the model as it was.
        for (const Fix& f : Even(0, 12))
            timer.Update(f.kmh, At(f.t));
        ASSERT_FALSE(timer.Running());
        ASSERT_TRUE(timer.HasModel());
        std::int64_t rest = 0;
        ASSERT_TRUE(SystemTimeToFileTime(At(0), &rest));
        EXPECT_EQ(timer.RestTime(), rest);
        EXPECT_NEAR(timer.LeftRest(), 0.5, 1e-6);
        ASSERT_TRUE(timer.ClockStart());
        EXPECT_NEAR(*timer.ClockStart(), row.clock, 1e-6);
        EXPECT_DOUBLE_EQ(timer.LastFixTime(), 11.0);
        for (const double t : {0.2, 0.7, 1.0, 1.5, 4.25, 9.9})
            EXPECT_NEAR(timer.SpeedAt(t), t <= 0.5 ? 0.0 : 7.2 * (t - 0.5), 1e-6) << t;
        EXPECT_DOUBLE_EQ(timer.SpeedAt(30.0), timer.SpeedAt(timer.LastFixTime()));

        timer.Update(0.0, At(13));
        EXPECT_FALSE(timer.HasModel());
    }
}

}  // namespace

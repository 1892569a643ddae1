#include "trip/SpeedCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Direction = CSpeedCurve::Direction;

// A known motion: speed (km/h) and distance (m, from where it starts) at time t in seconds.
struct Motion
{
    std::function<double(double)> kmh;
    std::function<double(double)> metres;
};

// Constant accelerations one after the other from v0 at t0; before t0 the speed is v0.
struct Phase
{
    double until;  // s
    double accel;  // m/s²
};
Motion Phases(double t0, double v0Kmh, std::vector<Phase> phases)
{
    // Speed in m/s and distance from t0 at t.
    const auto state = [=](double t, double* v, double* s) {
        *v = v0Kmh / 3.6;
        *s = 0.0;
        double from = t0;
        for (const Phase& p : phases) {
            const double dt = std::clamp(t, from, p.until) - from;
            *s += *v * dt + p.accel * dt * dt / 2;
            *v += p.accel * dt;
            from = p.until;
        }
        if (t > from)
            *s += *v * (t - from);
        if (t < t0)
            *s = *v * (t - t0);
    };
    return {[=](double t) {
                double v, s;
                state(t, &v, &s);
                return v * 3.6;
            },
            [=](double t) {
                double v, s;
                state(t, &v, &s);
                return s;
            }};
}

// From rest at t0, dv/dt = a0 (1 - v / vmax): v = vmax (1 - e^(-u/tau)), tau = vmax / a0.
Motion FallingAccel(double t0, double a0, double vmax)
{
    const double tau = vmax / a0;
    return {[=](double t) { return t <= t0 ? 0.0 : vmax * (1 - std::exp(-(t - t0) / tau)) * 3.6; },
            [=](double t) {
                const double u = std::max(0.0, t - t0);
                return vmax * (u - tau * (1 - std::exp(-u / tau)));
            }};
}

// The first time in [lo, hi] at which f is at or above 0, f(hi) >= 0.
double Root(const std::function<double(double)>& f, double lo, double hi)
{
    if (f(lo) >= 0)
        return lo;
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        (f(mid) >= 0 ? hi : lo) = mid;
    }
    return hi;
}

struct SpeedQuery
{
    double kmh;
    Direction direction;
    double from;
    bool reached;
    double timeTolerance = 0.0;  // s; 0: the case's
};

struct CurveCase
{
    std::string name;
    Motion motion;
    double hz;
    double until;           // fixes at k / hz up to until, from the last one at or before the start
    double start;           // where the motion starts: leaves rest, or the first fix
    double speedTolerance;  // km/h
    double timeTolerance;   // s
    double metreTolerance;  // m
    std::vector<SpeedQuery> speeds;
    std::vector<double> distances;  // m from the start
};

// As the precise run timer gives them: a start from rest has one fix at rest, the last one.
CSpeedCurve Sample(const CurveCase& c)
{
    CSpeedCurve curve;
    for (int k = static_cast<int>(std::floor(c.start * c.hz + 1e-9)); k / c.hz <= c.until + 1e-9; ++k)
        curve.Add(k / c.hz, c.motion.kmh(k / c.hz));
    return curve;
}

TEST(SpeedCurveTest, FollowsKnownMotions)
{
    constexpr double kAll = CSpeedCurve::kNoEarlier;
    constexpr Direction kUp = Direction::Rising;
    constexpr Direction kDown = Direction::Falling;
    // clang-format off
    const CurveCase cases[] = {
        {.name = "even 2 m/s2 from rest between 1 Hz fixes", .motion = Phases(0.5, 0.0, {{100, 2.0}}),
         .hz = 1, .until = 12, .start = 0.5,
         .speedTolerance = 1e-6, .timeTolerance = 1e-6, .metreTolerance = 1e-6,
         .speeds = {{36.0, kUp, kAll, true}, {79.2, kUp, kAll, true}, {50.0, kUp, 8.0, true},
                    {90.0, kUp, kAll, false}, {10.0, kDown, kAll, true}},
         .distances = {0.3, 100.0, 121.0}},
        {.name = "even 3 m/s2 from rest at 10 Hz", .motion = Phases(0.37, 0.0, {{100, 3.0}}),
         .hz = 10, .until = 6, .start = 0.37,
         .speedTolerance = 1e-6, .timeTolerance = 1e-6, .metreTolerance = 1e-6,
         .speeds = {{0.5, kUp, kAll, true}, {36.0, kUp, kAll, true}, {60.0, kUp, kAll, true}},
         .distances = {0.3, 20.0, 40.0}},
        {.name = "acceleration falling off with speed, 1 Hz", .motion = FallingAccel(0.37, 5.0, 60.0),
         .hz = 1, .until = 30, .start = 0.37,
         .speedTolerance = 0.02, .timeTolerance = 0.002, .metreTolerance = 0.03,
         .speeds = {{50.0, kUp, kAll, true}, {100.0, kUp, kAll, true}, {150.0, kUp, kAll, true}},
         .distances = {0.3, 100.0, 402.0}},
        // Fixes this dense are smoothed against noise: on clean motion that costs a few
        // hundredths of a millisecond at the start and at a crossing.
        {.name = "acceleration falling off with speed, 10 Hz", .motion = FallingAccel(1.91, 9.0, 40.0),
         .hz = 10, .until = 20, .start = 1.91,
         .speedTolerance = 0.001, .timeTolerance = 0.0001, .metreTolerance = 0.0005,
         .speeds = {{50.0, kUp, kAll, true}, {100.0, kUp, kAll, true}},
         .distances = {0.3, 100.0, 402.0}},
        // The clutch is down for 0.4 s. Between the two fixes around each change of
        // acceleration the curve rounds the corner: there a speed is reached up to a third of
        // the fix interval off, and up to half of it where the crossing is smoothed against the
        // receiver's noise over the fixes around it.
        {.name = "gear change: 3 m/s2, a pause at 32.4 km/h, then 2 m/s2, 10 Hz",
         .motion = Phases(0.05, 0.0, {{3.05, 3.0}, {3.45, 0.0}, {100, 2.0}}),
         .hz = 10, .until = 8, .start = 0.05,
         .speedTolerance = 0.2, .timeTolerance = 0.002, .metreTolerance = 0.005,
         .speeds = {{20.0, kUp, kAll, true}, {32.3, kUp, kAll, true, 0.05}, {32.5, kUp, kAll, true, 0.05},
                    {40.0, kUp, kAll, true}, {60.0, kUp, kAll, true}},
         .distances = {5.0, 20.0, 50.0}},
        {.name = "braking from 100 km/h at 10 km/h per second to a stop on a fix",
         .motion = Phases(0.0, 100.0, {{10, -25.0 / 9.0}, {100, 0.0}}),
         .hz = 1, .until = 12, .start = 0.0,
         .speedTolerance = 1e-6, .timeTolerance = 1e-6, .metreTolerance = 1e-6,
         .speeds = {{55.0, kDown, kAll, true}, {0.0, kDown, kAll, true}, {100.0, kDown, kAll, true},
                    {30.0, kDown, 8.5, true}, {101.0, kUp, kAll, false}},
         .distances = {50.0, 138.0}},
        {.name = "rolling: 50 km/h and 2 m/s2 on, 5 Hz", .motion = Phases(0.0, 50.0, {{100, 2.0}}),
         .hz = 5, .until = 10, .start = 0.0,
         .speedTolerance = 1e-6, .timeTolerance = 1e-6, .metreTolerance = 1e-6,
         .speeds = {{60.0, kUp, kAll, true}, {80.0, kUp, kAll, true}, {60.0, kUp, 5.0, true},
                    {40.0, kDown, kAll, false}},
         .distances = {100.0, 200.0}},
    };
    // clang-format on
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CSpeedCurve curve = Sample(c);
        ASSERT_TRUE(curve.HasCurve());
        const double end = curve.Samples().back().t;
        EXPECT_NEAR(curve.Start(), c.start, c.timeTolerance);

        for (int i = 0; i <= 200; ++i) {
            const double t = c.start + (end - c.start) * i / 200;
            EXPECT_NEAR(curve.SpeedAt(t), c.motion.kmh(t), c.speedTolerance) << "at " << t;
            EXPECT_NEAR(curve.DistanceAt(t), c.motion.metres(t), c.metreTolerance) << "at " << t;
        }
        // Between moving fixes the speed never leaves the band of the interval's two fixes.
        const std::vector<CSpeedCurve::Sample>& fixes = curve.Samples();
        for (std::size_t k = fixes[0].v == 0.0 ? 1 : 0; k + 1 < fixes.size(); ++k)
            for (int i = 0; i <= 10; ++i) {
                const double t = fixes[k].t + (fixes[k + 1].t - fixes[k].t) * i / 10;
                EXPECT_GE(curve.SpeedAt(t), std::min(fixes[k].v, fixes[k + 1].v) - 1e-9) << "at " << t;
                EXPECT_LE(curve.SpeedAt(t), std::max(fixes[k].v, fixes[k + 1].v) + 1e-9) << "at " << t;
            }
        for (const double a : {0.25, 0.5})
            for (const double b : {0.75, 1.0}) {
                const double from = c.start + (end - c.start) * a;
                const double to = c.start + (end - c.start) * b;
                EXPECT_NEAR(curve.DistanceBetween(from, to), c.motion.metres(to) - c.motion.metres(from),
                            c.metreTolerance)
                    << from << " to " << to;
            }

        for (const SpeedQuery& q : c.speeds) {
            const std::optional<double> t = curve.TimeAtSpeed(q.kmh, q.direction, q.from);
            SCOPED_TRACE(std::to_string(q.kmh) + (q.direction == kUp ? " km/h rising" : " km/h falling")
                         + " from " + std::to_string(q.from));
            ASSERT_EQ(t.has_value(), q.reached);
            if (!t)
                continue;
            const double sign = q.direction == kUp ? 1.0 : -1.0;
            const double lo = std::max(q.from, c.start);
            const double truth = Root([&](double u) { return sign * (c.motion.kmh(u) - q.kmh); }, lo, end);
            EXPECT_NEAR(*t, truth, q.timeTolerance > 0.0 ? q.timeTolerance : c.timeTolerance);
        }
        for (const double metres : c.distances) {
            const std::optional<double> t = curve.TimeAtDistance(metres);
            ASSERT_TRUE(t) << metres << " m";
            const double truth = Root([&](double u) { return c.motion.metres(u) - metres; }, c.start, end);
            EXPECT_NEAR(*t, truth, c.timeTolerance) << metres << " m";
        }
    }
}

struct EdgeCase
{
    const char* name;
    std::vector<CSpeedCurve::Sample> fixes;
    double t;  // s
    double kmh;
    double metres;  // DistanceAt(t)
    double start;
    // TimeAtSpeed(half the speed at t, rising) and TimeAtDistance(metres): a speed or a distance
    // already reached where the curve starts is reached there.
    std::optional<double> atHalfSpeed;
    std::optional<double> atMetres;
};

TEST(SpeedCurveTest, OutsideAndAtTheEdgesOfTheFixes)
{
    // clang-format off
    const EdgeCase cases[] = {
        {"no fix: no speed, no times", {}, 1.0, 0.0, 0.0, 0.0, std::nullopt, std::nullopt},
        {"one fix: its speed, no curve", {{2.0, 36.0}}, 5.0, 36.0, 0.0, 2.0, std::nullopt, std::nullopt},
        {"before a start from rest: 0", {{0.0, 0.0}, {1.0, 3.6}, {2.0, 10.8}}, 0.25, 0.0, 0.0, 0.5, 0.5, 0.5},
        {"before a moving first fix: its speed, distance back from it", {{1.0, 36.0}, {2.0, 36.0}}, 0.5, 36.0,
         -5.0, 1.0, 1.0, 1.0},
        {"after the last fix: its speed, distance on at it", {{0.0, 36.0}, {1.0, 36.0}}, 3.0, 36.0, 30.0, 0.0,
         0.0, std::nullopt},
        {"speed not rising after rest: even acceleration from the fix at rest",
         {{0.0, 0.0}, {1.0, 50.0}, {2.0, 40.0}, {3.0, 30.0}}, 0.5, 25.0, 25.0 / 3.6 * 0.25, 0.0, 0.25, 0.5},
    };
    // clang-format on
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSpeedCurve curve;
        for (const CSpeedCurve::Sample& f : c.fixes)
            curve.Add(f.t, f.v);
        EXPECT_EQ(curve.HasCurve(), c.fixes.size() >= 2);
        EXPECT_NEAR(curve.Start(), c.start, 1e-9);
        EXPECT_NEAR(curve.SpeedAt(c.t), c.kmh, 1e-9);
        EXPECT_NEAR(curve.DistanceAt(c.t), c.metres, 1e-9);
        const std::optional<double> atHalf = curve.TimeAtSpeed(c.kmh / 2, Direction::Rising);
        ASSERT_EQ(atHalf.has_value(), c.atHalfSpeed.has_value());
        if (atHalf) {
            EXPECT_NEAR(*atHalf, *c.atHalfSpeed, 1e-9);
        }
        // A distance is reached only within the fixes.
        const std::optional<double> atMetres = curve.TimeAtDistance(c.metres);
        ASSERT_EQ(atMetres.has_value(), c.atMetres.has_value());
        if (atMetres) {
            EXPECT_NEAR(*atMetres, *c.atMetres, 1e-9);
        }
    }
}

TEST(SpeedCurveTest, ClearStartsAnotherCurve)
{
    CSpeedCurve curve;
    for (const double t : {0.0, 1.0, 2.0, 3.0, 4.0, 5.0})
        curve.Add(t, 100.0 - 10.0 * t);
    curve.Clear();
    EXPECT_FALSE(curve.HasCurve());
    // A start from rest now, at 2 m/s² from 0.5 s: nothing of the braking above is left.
    for (const double t : {10.0, 11.0, 12.0, 13.0})
        curve.Add(t, t == 10.0 ? 0.0 : 7.2 * (t - 10.5));
    EXPECT_NEAR(curve.Start(), 10.5, 1e-9);
    EXPECT_NEAR(curve.DistanceAt(13.0), 6.25, 1e-9);
    EXPECT_NEAR(*curve.TimeAtDistance(4.0), 12.5, 1e-9);
}

}  // namespace

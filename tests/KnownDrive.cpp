/*
 * Integrates a made-up car drive on a fine time grid and reads true values and noisy fixes from
 * it. The constructor walks through the phases once and fills three vectors of equal length, plus
 * the stop time. The queries then interpolate in those vectors or search them for a crossing, and
 * change nothing. Sample uses the same queries at jittered times, so its fixes can be compared
 * with the truth.
 */
#include "KnownDrive.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace knowndrive {

namespace {

// Accelerate and Shift take turns while gear changes are due; the other phases come once, in this
// order.
enum class Phase {
    Rest,
    Accelerate,
    Shift,
    Cruise,
    Brake,
    Stopped
};

}  // namespace

// topKmh must lie below vMax, which is 252 km/h for the default 70 m/s: the speed approaches vMax
// without passing it, and the loop would not end. shiftSeconds needs an entry for each shiftKmh
// entry used.
CKnownDrive::CKnownDrive(const Profile& p)
    : m_profile(p)
{
    Phase phase = Phase::Rest;
    double t = 0.0, v = 0.0, s = 0.0;
    double phaseStart = 0.0;
    std::size_t shift = 0;
    // Acceleration at (t, v) within the current phase.
    const auto accel = [&](double tt, double vv) {
        // At half of vMax the default car still gains 2.5 m/s2; 0.15 s into the 0.3 s ramp it
        // brakes at 4.5 m/s2.
        switch (phase) {
        case Phase::Accelerate: return p.a0 * (1.0 - vv / p.vMax);
        case Phase::Brake: return -p.brake * std::min(1.0, (tt - phaseStart) / p.brakeRamp);
        default: return 0.0;
        }
    };
    // One pass records the state, makes at most one phase change and takes one step, so the point
    // that ends the loop is still recorded. The 1e-12 below allows for rounding in the summed
    // time.
    for (;;) {
        m_t.push_back(t);
        m_v.push_back(v);
        m_s.push_back(s);
        // Phase changes at grid points: the grid is fine enough that the truth is read to well
        // under a millisecond.
        if (phase == Phase::Rest && t >= p.tLeave - 1e-12) {
            phase = Phase::Accelerate;
            phaseStart = t;
        } else if (phase == Phase::Accelerate && shift < p.shiftKmh.size() && v * 3.6 >= p.shiftKmh[shift]) {
            phase = Phase::Shift;
            phaseStart = t;
        } else if (phase == Phase::Shift && t - phaseStart >= p.shiftSeconds[shift] - 1e-12) {
            phase = Phase::Accelerate;
            // The speed does not drop during a shift, so without moving on the same gear change
            // would start again at the next point.
            ++shift;
        } else if (phase == Phase::Accelerate && v * 3.6 >= p.topKmh) {
            phase = Phase::Cruise;
            phaseStart = t;
        } else if (phase == Phase::Cruise && t - phaseStart >= p.cruise - 1e-12) {
            phase = Phase::Brake;
            phaseStart = t;
        } else if (phase == Phase::Stopped && t - phaseStart >= p.restAfter) {
            break;
        }
        // Runge-Kutta on v, Simpson on s over one step.
        const double h = kStep;
        const double k1 = accel(t, v);
        const double k2 = accel(t + h / 2, v + h / 2 * k1);
        const double k3 = accel(t + h / 2, v + h / 2 * k2);
        const double k4 = accel(t + h, v + h * k3);
        double vNext = v + h / 6 * (k1 + 2 * k2 + 2 * k3 + k4);
        double sNext = s + h / 6 * (v + 4 * (v + h / 2 * k1) + vNext);
        if (phase == Phase::Brake && vNext <= 0.0) {
            // The stop within the step, at even deceleration over it.
            const double frac = v / (v - vNext);
            m_tStop = t + frac * h;
            sNext = s + v * frac * h / 2;
            vNext = 0.0;
            phase = Phase::Stopped;
            phaseStart = t + h;
        }
        t += h;
        v = vNext;
        s = sNext;
    }
}

double CKnownDrive::Interpolate(const std::vector<double>& values, double t) const
{
    if (t <= 0.0)
        return values.front();
    const double x = t / kStep;
    // The cap keeps i + 1 in range; a time past the end extends the last interval, which is flat
    // once the car has rested. t = 0.00125 gives x = 2.5, halfway between entries 2 and 3.
    const std::size_t i = std::min(static_cast<std::size_t>(x), m_t.size() - 2);
    return values[i] + (values[i + 1] - values[i]) * (x - static_cast<double>(i));
}

double CKnownDrive::SpeedAt(double t) const
{
    // In the step that holds the stop, interpolation would still give a small speed after it.
    return t >= m_tStop && m_tStop > 0.0 ? 0.0 : Interpolate(m_v, t);
}

double CKnownDrive::DistanceAt(double t) const
{
    return Interpolate(m_s, t);
}

namespace {

// The first grid interval from `from` where f goes from below 0 to 0 or above, refined linearly.
template <class F> double FirstCrossing(const std::vector<double>& t, double from, F f)
{
    for (std::size_t i = 1; i < t.size(); ++i) {
        if (t[i] < from)
            continue;
        const double a = f(i - 1), b = f(i);
        // Starting at 0 or above is no crossing, so RisesTo(0) from rest gives NAN. With a = -0.2
        // and b = 0.6 the crossing lies a quarter into the interval.
        if (a < 0.0 && b >= 0.0)
            return t[i - 1] + (t[i] - t[i - 1]) * (-a) / (b - a);
    }
    return NAN;
}

}  // namespace

double CKnownDrive::RisesTo(double kmh, double from) const
{
    return FirstCrossing(m_t, from, [&](std::size_t i) { return m_v[i] * 3.6 - kmh; });
}

double CKnownDrive::FallsTo(double kmh, double from) const
{
    // The grid reaches 0 at the end of a step, but the stop itself falls within that step.
    if (kmh <= 0.0)
        return m_tStop;
    // The sign is turned so that a falling speed also goes from below 0 to above.
    return FirstCrossing(m_t, from, [&](std::size_t i) { return kmh - m_v[i] * 3.6; });
}

double CKnownDrive::ReachesDistance(double metres) const
{
    return FirstCrossing(m_t, 0.0, [&](std::size_t i) { return m_s[i] - metres; });
}

std::vector<Fix> CKnownDrive::Sample(const Sampling& sampling) const
{
    std::mt19937 random(sampling.seed);
    std::uniform_real_distribution<double> jitter(-sampling.jitter, sampling.jitter);
    std::normal_distribution<double> noise(0.0, sampling.noiseKmh);
    std::vector<Fix> fixes;
    for (int k = 0;; ++k) {
        // Worked out from k, not summed, so the jitter does not build up. At 10 Hz with 20 ms of
        // jitter, neighbours stay at least 60 ms apart and in order.
        const double nominal = sampling.offset + static_cast<double>(k) / sampling.hz;
        if (nominal > End())
            break;
        const double t = std::round(std::max(0.0, nominal + jitter(random)) * 1000.0) / 1000.0;
        const double v = SpeedAt(t) * 3.6;
        // At rest the speed is exactly 0, without noise; while moving, noise cannot push it below
        // 0.
        const double kmh = v > 0.0 ? std::max(0.0, v + noise(random)) : 0.0;
        const double altitude
            = std::round((m_profile.altitude0 + m_profile.gradePct / 100.0 * DistanceAt(t)) * 10.0) / 10.0;
        fixes.push_back({t, kmh, altitude});
    }
    if (sampling.dropNear) {
        const auto nearest = std::min_element(fixes.begin(), fixes.end(), [&](const Fix& a, const Fix& b) {
            return std::abs(a.t - *sampling.dropNear) < std::abs(b.t - *sampling.dropNear);
        });
        fixes.erase(nearest);
    }
    return fixes;
}

}  // namespace knowndrive

/*
 * Turns a stream of fixes into braking runs: a fix at or above the target speed starts the record
 * afresh, slower ones extend it, and one at exactly 0 closes it. Complete then measures on the
 * curve, so a run can begin between two fixes.
 */
#include "trip/BrakingMeter.h"

#include <algorithm>

std::optional<TimedRun> CBrakingMeter::Update(double speed, SystemTime time, const RunFixInfo& info)
{
    switch (m_fixClock.Take(time)) {
    case CFixClock::Step::NoTime:
    case CFixClock::Step::Held: return std::nullopt;
    case CFixClock::Step::Gap:      // nothing is known of what happened in between
    case CFixClock::Step::Rebased:  // the clock went back
        m_bArmed = false;
        break;
    case CFixClock::Step::First:
    case CFixClock::Step::Normal: break;
    }
    // The baseline is set here: only NoTime can leave it empty, and that has returned.
    const std::int64_t now = *m_fixClock.Baseline();
    if (speed >= m_dTargetSpeed) {
        m_bArmed = true;
        m_llOrigin = now;
        m_dLowest = speed;
        m_where = info.where;
        m_curve.Clear();
        m_curve.Add(0.0, speed);
        m_quality.Clear();
        m_quality.Add(0.0, info);
        return std::nullopt;
    }
    if (!m_bArmed)
        return std::nullopt;
    // With a lowest speed of 60 km/h, a fix at 61 still continues the run and one at 61.5 drops
    // it.
    if (speed > m_dLowest + kRiseToDrop || m_curve.Samples().size() >= kMaxFixes) {
        m_bArmed = false;
        return std::nullopt;
    }
    m_dLowest = std::min(m_dLowest, speed);
    const double t = CFixClock::Seconds(now - m_llOrigin);
    m_curve.Add(t, speed);
    m_quality.Add(t, info);
    if (speed != 0.0)
        return std::nullopt;
    m_bArmed = false;
    return Complete();
}

std::optional<TimedRun> CBrakingMeter::Complete()
{
    const std::optional<double> start = m_curve.TimeAtSpeed(m_dTargetSpeed, CSpeedCurve::Direction::Falling);
    if (!start)
        return std::nullopt;
    // Searched from the start onwards, so the run cannot end before it begins.
    const std::optional<double> rest = m_curve.TimeAtSpeed(0.0, CSpeedCurve::Direction::Falling, *start);
    if (!rest)
        return std::nullopt;
    TimedRun run;
    run.kind = TimedRun::Kind::Braking;
    run.dFromKmh = m_dTargetSpeed;
    run.dToKmh = 0.0;
    // The start is in seconds after the arming fix: 0.25 s adds 2500000 ticks to the origin.
    run.llStart = m_llOrigin + static_cast<std::int64_t>(*start * CFixClock::kTicksPerSecond);
    run.dSeconds = *rest - *start;
    run.dMetres = m_curve.DistanceBetween(*start, *rest);
    run.quality = m_quality.Figures(*start, *rest, run.dMetres);
    run.where = m_where;
    return run;
}

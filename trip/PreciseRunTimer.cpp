/*
 * Times standing-start runs on a speed curve: a fix at rest arms the timer, the first moving fix
 * opens the curve from that rest, and each further fix extends it and has the results worked out
 * again. The run goes on until both targets are timed, unless a rest, a gap, a clock that went
 * back or too many fixes end it.
 */
#include "trip/PreciseRunTimer.h"

#include <algorithm>

void CPreciseRunTimer::Update(double speed, SystemTime time, const RunFixInfo& info)
{
    switch (m_fixClock.Take(time)) {
    case CFixClock::Step::NoTime:
    case CFixClock::Step::Held: return;
    case CFixClock::Step::Gap:      // nothing is known of what happened in between
    case CFixClock::Step::Rebased:  // the clock went back: whatever was going on is over
        m_bArmed = false;
        GiveUp();
        break;
    case CFixClock::Step::First:
    case CFixClock::Step::Normal: break;
    }
    const std::int64_t now = *m_fixClock.Baseline();

    if (speed == 0.0) {
        GiveUp();
        m_bArmed = true;
        // Every further fix at rest moves this on, so a run counts from the last one before the
        // car moved.
        m_llRest = now;
        m_restInfo = info;
        return;
    }
    if (m_bArmed && speed > 0.0) {
        m_bArmed = false;
        m_bRunning = true;
        m_results = Results{};
        m_curve.Clear();
        m_curve.Add(0.0, 0.0);
        m_quality.Clear();
        m_quality.Add(0.0, m_restInfo);
    } else if (!m_bRunning) {
        return;
    }
    if (m_curve.Samples().size() >= kMaxFixes) {
        GiveUp();
        return;
    }
    const double t = CFixClock::Seconds(now - m_llRest);
    m_curve.Add(t, speed);
    m_quality.Add(t, info);
    Evaluate();
}

// Leaves m_results alone: figures already found stay until the next start resets them.
void CPreciseRunTimer::GiveUp()
{
    m_bRunning = false;
    m_curve.Clear();
}

void CPreciseRunTimer::Evaluate()
{
    const double rollout = m_bRollout ? kRolloutM : 0.0;
    m_clockStart = m_bRollout ? m_curve.TimeAtDistance(rollout) : m_curve.Start();
    if (!m_clockStart)
        return;
    const std::optional<double> atSpeed = m_curve.TimeAtSpeed(m_dTargetSpeed, CSpeedCurve::Direction::Rising);
    // The curve's distance counts from rest, so the rollout is added to the target.
    const std::optional<double> atDistance = m_curve.TimeAtDistance(m_dTargetDistance + rollout);
    // With a rollout the target speed can be reached before the clock starts; the time is then 0,
    // not negative.
    if (atSpeed)
        m_results.timeToSpeed = std::max(0.0, *atSpeed - *m_clockStart);
    const double end = atDistance ? *atDistance : m_curve.Samples().back().t;
    m_results.quality = m_quality.Figures(*m_clockStart, end, m_dTargetDistance);
    // The figures were asked for with the full target distance, which the run has not covered yet,
    // so the slope is withheld.
    if (!atDistance)
        m_results.quality.slopePct.reset();
    if (atDistance) {
        m_results.timeToDistance = std::max(0.0, *atDistance - *m_clockStart);
        // The trap is the last stretch before the target, or the whole distance if that is
        // shorter. A trap of 20 m crossed in 0.5 s gives 20 / 0.5 * 3.6 = 144 km/h.
        const double trap = std::min(kTrapM, m_dTargetDistance);
        const std::optional<double> trapStart = m_curve.TimeAtDistance(m_dTargetDistance + rollout - trap);
        if (trap > 0.0 && trapStart && *atDistance > *trapStart)
            m_results.trapSpeed = trap / (*atDistance - *trapStart) * 3.6;
    }
    // Done; the fixes stay for SpeedAt until the next fix at rest or start clears them.
    if (m_results.timeToSpeed && m_results.timeToDistance)
        m_bRunning = false;
}

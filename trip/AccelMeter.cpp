#include "trip/AccelMeter.h"

#include <algorithm>
#include <limits>

namespace {

// Altitudes are whatever the receiver sent; their difference must not overflow.
int AltitudeDifference(int altitude, int start)
{
    const std::int64_t d = std::int64_t{altitude} - start;
    return static_cast<int>(
        std::clamp<std::int64_t>(d, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

double CAccelMeter::Update(int altitude, double speed, SystemTime time)
{
    m_odo.Update(speed, time);
    const COdometer::Step step = m_odo.LastStep();
    // A fix not later than the last one says nothing new: the meter keeps the last as its
    // baseline, like its odometer, and neither the acceleration nor a run moves.
    if (step == COdometer::Step::Held)
        return m_dAccel;
    // Over a long gap or a clock that went back, the speeds at either end tell nothing about
    // what happened in between: a run in progress cannot be timed, and a standstill before
    // the gap arms nothing after it.
    if (step == COdometer::Step::Gap || step == COdometer::Step::Rebased) {
        m_nState = ACCEL_IDLE;
        m_bWaitSpeed = false;
        m_bWaitDistance = false;
    }
    if (speed == 0.0) {
        m_odo.ResetDistance();
        m_nState = ACCEL_ARMED;
        m_bWaitSpeed = false;
        m_bWaitDistance = false;
    }
    // A run cannot be timed from a start that is not a real time: wait for the next fix.
    if (m_nState == ACCEL_ARMED && speed > 0.0 && CFixClock::Ticks(time))
        StartRun(altitude, time);
    if (m_nState == ACCEL_RUNNING)
        TrackRun(altitude, speed, time);

    AccelRunResults results;
    const bool ended = EndRunIfDone(results);
    m_llElapsed = std::min(m_llElapsed, kNoTime);
    m_llTimeToSpeed = std::min(m_llTimeToSpeed, kNoTime);
    m_llTimeToDistance = std::min(m_llTimeToDistance, kNoTime);

    // The odometer's baseline is the last fix here too: its last step is this fix's interval.
    if (step == COdometer::Step::Trapezoid)
        m_dAccel = (speed - m_dLastSpeed) * 1000.0 / 3600.0 / static_cast<double>(m_odo.Clock().Interval())
            * CFixClock::kTicksPerSecond;
    m_dLastSpeed = speed;
    m_stLastTime = time;

    // Last, so that an Update nested in the callback finds this fix fully processed.
    if (ended && m_onRunCompleted)
        m_onRunCompleted(results);
    if (ended && m_nShowTime > 0 && m_onRunEnded)
        m_onRunEnded(results);
    return m_dAccel;
}

void CAccelMeter::StartRun(int altitude, SystemTime time)
{
    m_odo.ResetDistance();
    m_stRunStart = time;
    m_llElapsed = 0;
    m_nState = ACCEL_RUNNING;
    m_bWaitSpeed = true;
    m_bWaitDistance = true;
    m_nStartAltitude = altitude;
    m_nAltMin = 0;
    m_nAltMax = 0;
}

void CAccelMeter::TrackRun(int altitude, double speed, SystemTime time)
{
    const int d = AltitudeDifference(altitude, m_nStartAltitude);
    m_nAltMax = std::max(m_nAltMax, d);
    m_nAltMin = std::min(m_nAltMin, d);
    // With a time that is not a real date the elapsed time stays at the last real fix.
    // Never backwards: fixes that are not later than the last do not reach here.
    const std::optional<std::int64_t> start = CFixClock::Ticks(m_stRunStart);
    const std::optional<std::int64_t> now = CFixClock::Ticks(time);
    if (start && now)
        m_llElapsed = std::max(m_llElapsed, *now - *start);
    if (m_dTargetSpeed <= speed && m_bWaitSpeed) {
        m_bWaitSpeed = false;
        m_llTimeToSpeed = m_llElapsed;
    }
    if (m_odo.m_dDistance * 1000.0 > m_dTargetDistance && m_bWaitDistance) {
        m_bWaitDistance = false;
        m_llTimeToDistance = m_llElapsed;
    }
}

bool CAccelMeter::EndRunIfDone(AccelRunResults& results)
{
    if (m_bWaitSpeed || m_bWaitDistance || m_nState != ACCEL_RUNNING)
        return false;
    m_nState = ACCEL_IDLE;
    // Taken before the 99.9 s limit, so a slow run shows its real time.
    results.dTimeToSpeed = CFixClock::Seconds(m_llTimeToSpeed);
    results.dTimeToDistance = CFixClock::Seconds(m_llTimeToDistance);
    results.nAltMin = m_nAltMin;
    results.nAltMax = m_nAltMax;
    results.nAutoCloseTime = m_nShowTime;
    return true;
}

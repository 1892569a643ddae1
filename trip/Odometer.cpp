/*
 * Adds up distance reading by reading: the fix clock classifies the time, the step decides what is
 * added, and the reading is then stored as the start of the next step.
 */
#include "trip/Odometer.h"

double COdometer::Update(double speed, SystemTime time, std::optional<GeoPoint> where)
{
    const CFixClock::Step step = m_clock.Take(time);
    switch (step) {
    case CFixClock::Step::NoTime:
        // No step from the last reading, nor from this one to the next.
        m_clock.Forget();
        m_nLastStep = Step::First;
        break;
    case CFixClock::Step::First: m_nLastStep = Step::First; break;
    // Returns before the reading is stored, so the speed and position kept still belong to the
    // clock's baseline.
    case CFixClock::Step::Held: m_nLastStep = Step::Held; return m_dDistance;
    case CFixClock::Step::Rebased: m_nLastStep = Step::Rebased; break;
    case CFixClock::Step::Normal:
    case CFixClock::Step::Gap:
        m_nLastStep = step == CFixClock::Step::Gap ? Step::Gap : Step::Trapezoid;
        // A trapezoid of 1 s from 36 to 72 km/h adds 108 / 3600 * 0.5 = 0.015 km at factor 1.
        if (step == CFixClock::Step::Gap && where && m_lastWhere)
            m_dDistance = GreatCircleKm(*m_lastWhere, *where) * m_dFactor + m_dDistance;
        else
            m_dDistance = static_cast<double>(m_clock.Interval()) * (speed + m_dLastSpeed)
                    / CFixClock::kTicksPerSecond / 3600.0 * 0.5 * m_dFactor
                + m_dDistance;
        break;
    }
    m_dLastSpeed = speed;
    m_stLastTime = time;
    m_lastWhere = where;
    return m_dDistance;
}

void COdometer::Reset()
{
    m_dDistance = 0.0;
    m_dLastSpeed = 0.0;
    m_stLastTime = SystemTime{};
    m_lastWhere.reset();
    m_clock.Forget();
    m_nLastStep = Step::First;
}

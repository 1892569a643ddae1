#include "trip/Odometer.h"

#include <algorithm>

double COdometer::Update(double speed, SystemTime time, std::optional<GeoPoint> where)
{
    std::int64_t last = 0;
    std::int64_t now = 0;
    if (!(m_stLastTime.wYear > 1900 && SystemTimeToFileTime(m_stLastTime, &last)
          && SystemTimeToFileTime(time, &now))) {
        m_llBehindSince.reset();
        m_nLastStep = Step::First;
        TakeAsBaseline(speed, time, where);
        return m_dDistance;
    }
    const std::int64_t dt = now - last;
    if (dt <= 0) {
        m_llBehindSince = std::min(m_llBehindSince.value_or(now), now);
        if (now - *m_llBehindSince <= kLongGap) {
            m_nLastStep = Step::Held;
            return m_dDistance;
        }
        m_llBehindSince.reset();
        m_nLastStep = Step::Rebased;
        TakeAsBaseline(speed, time, where);
        return m_dDistance;
    }
    m_llBehindSince.reset();
    if (dt > kLongGap && where && m_lastWhere) {
        m_nLastStep = Step::Gap;
        m_dDistance = GreatCircleKm(*m_lastWhere, *where) * m_dFactor + m_dDistance;
    } else {
        m_nLastStep = dt > kLongGap ? Step::Gap : Step::Trapezoid;
        m_dDistance = static_cast<double>(dt) * (speed + m_dLastSpeed) / 10000000.0 / 3600.0 * 0.5 * m_dFactor
            + m_dDistance;
    }
    TakeAsBaseline(speed, time, where);
    return m_dDistance;
}

void COdometer::TakeAsBaseline(double speed, SystemTime time, std::optional<GeoPoint> where)
{
    m_dLastSpeed = speed;
    m_stLastTime = time;
    m_lastWhere = where;
}

void COdometer::Reset()
{
    m_dDistance = 0.0;
    m_dLastSpeed = 0.0;
    m_stLastTime = SystemTime{};
    m_lastWhere.reset();
    m_llBehindSince.reset();
    m_nLastStep = Step::First;
}

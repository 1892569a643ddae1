#include "trip/Odometer.h"

#include <cstdint>

double COdometer::Update(double speed, SystemTime time)
{
    std::int64_t last = 0;
    std::int64_t now = 0;
    if (m_stLastTime.wYear > 1900 && SystemTimeToFileTime(m_stLastTime, &last)
        && SystemTimeToFileTime(time, &now)) {
        const double dt = static_cast<double>(now - last);
        m_dDistance = dt * (speed + m_dLastSpeed) / 10000000.0 / 3600.0 * 0.5 * m_dFactor + m_dDistance;
    }
    m_dLastSpeed = speed;
    m_stLastTime = time;
    return m_dDistance;
}

void COdometer::Reset()
{
    m_dDistance = 0.0;
    m_dLastSpeed = 0.0;
    m_stLastTime = SystemTime{};
}

#include "trip/SunLook.h"

#include "trip/SunPosition.h"

#include <cmath>

bool CSunLook::OnElevation(double elevation)
{
    if (std::isnan(elevation))
        return Night();
    const bool sunDown = elevation < kSunsetElevation;
    const bool clear = std::fabs(elevation - kSunsetElevation) > kMargin;
    if (!m_bNight) {
        // Nothing to flip back to yet: the next crossing counts at once.
        m_bNight = sunDown;
        m_bSettled = true;
    } else if (sunDown != *m_bNight && (m_bSettled || clear)) {
        m_bNight = sunDown;
        m_bSettled = clear;
    } else if (sunDown == *m_bNight && clear) {
        m_bSettled = true;
    }
    return *m_bNight;
}

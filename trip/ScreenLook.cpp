/*
 * Picks day or night from the driver's choice or, on automatic, from the sun's elevation at a
 * place and time, handed to CSunLook, which holds the state between calls.
 */
#include "trip/ScreenLook.h"

#include "trip/SunPosition.h"

void CScreenLook::Start(LookChoice choice, const std::optional<GeoPoint>& lastPosition,
                        const SystemTime& lastFix, std::int64_t clock100ns)
{
    m_choice = choice;
    m_sun = CSunLook();
    std::int64_t kept = 0;
    // The conversion fills kept, so it must run before the clock is compared with it.
    if (choice != LookChoice::Auto || !lastPosition || lastFix.wYear == 1900
        || !SystemTimeToFileTime(lastFix, &kept) || clock100ns < kept)
        return;
    m_sun.OnElevation(SunElevation(*lastPosition, clock100ns));
}

bool CScreenLook::OnFix(const GeoPoint& where, const SystemTime& utc)
{
    std::int64_t when = 0;
    // Year 1900 stands for no time yet.
    if (m_choice != LookChoice::Auto || utc.wYear == 1900 || !SystemTimeToFileTime(utc, &when))
        return false;
    // Taken before OnElevation, which may change what Night returns.
    const bool before = Night();
    return m_sun.OnElevation(SunElevation(where, when)) != before;
}

bool CScreenLook::Night() const
{
    if (m_choice == LookChoice::Auto)
        return m_sun.Night();
    return m_choice == LookChoice::Night;
}

/*
 * Sorts each fix time into a step against a stored baseline; callers take a time first, then read
 * the baseline and interval it left.
 */
#include "trip/FixClock.h"

#include <algorithm>

std::optional<std::int64_t> CFixClock::Ticks(const SystemTime& time)
{
    std::int64_t ticks = 0;
    if (time.wYear <= 1900 || !SystemTimeToFileTime(time, &ticks))
        return std::nullopt;
    return ticks;
}

CFixClock::Step CFixClock::Take(const SystemTime& time)
{
    m_llInterval = 0;
    const std::optional<std::int64_t> now = Ticks(time);
    if (!now)
        return Step::NoTime;
    if (!m_llBaseline) {
        m_llBaseline = now;
        return Step::First;
    }
    const std::int64_t dt = *now - *m_llBaseline;
    if (dt <= 0) {
        // With the baseline at 100 s, times of 90, 93 and 95 s are held; 96 s is 6 s after the
        // earliest of them and becomes the baseline.
        m_llBehindSince = std::min(m_llBehindSince.value_or(*now), *now);
        if (*now - *m_llBehindSince <= kLongGap)
            return Step::Held;
        m_llBehindSince.reset();
        m_llBaseline = now;
        return Step::Rebased;
    }
    m_llBehindSince.reset();
    m_llBaseline = now;
    m_llInterval = dt;
    return dt > kLongGap ? Step::Gap : Step::Normal;
}

void CFixClock::Forget()
{
    m_llBaseline.reset();
    m_llBehindSince.reset();
    m_llInterval = 0;
}

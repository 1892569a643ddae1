#include "gps/FeedWatchdog.h"

#include <algorithm>

void CFeedWatchdog::Restart(Clock::time_point now)
{
    m_lastSentence = now;
    m_lastLinkActivity = now;
}

int CFeedWatchdog::WaitMs(Clock::time_point now, bool bStaleNoted, bool bWatchLink) const
{
    Clock::duration wait = Clock::duration::max();
    if (!bStaleNoted)
        wait = std::min(wait, m_lastSentence + kStaleAfter - now);
    if (bWatchLink)
        wait = std::min(wait, m_lastLinkActivity + kLinkSilentAfter - now);
    if (wait == Clock::duration::max())
        return -1;
    // Rounded up, so that the wait ends at or after the moment, never a little before it.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
    return static_cast<int>(std::clamp<long long>(ms, 0, kLinkSilentAfter.count() * 1000));
}

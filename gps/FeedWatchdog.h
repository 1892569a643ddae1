#pragma once
#include <chrono>

// When the receiver's feed has gone quiet: no accepted sentence for kStaleAfter makes the
// dashboard's values stale; a gpsd connection that has brought no receiver bytes for
// kLinkSilentAfter since it opened or last brought some is given up and opened anew. The reader
// thread tells it what arrived and asks it how long it may wait for the next bytes.
class CFeedWatchdog
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kStaleAfter{3};
    static constexpr std::chrono::seconds kLinkSilentAfter{5};

    // The reader starts: nothing has arrived yet, and the feed is taken as live until kStaleAfter.
    void Restart(Clock::time_point now);
    // A line passed the checksum test: the feed is live.
    void OnSentence(Clock::time_point now) { m_lastSentence = now; }
    // The link opened, or brought bytes: its silence counts from now.
    void OnLinkActive(Clock::time_point now) { m_lastLinkActivity = now; }

    bool IsStale(Clock::time_point now) const { return now - m_lastSentence >= kStaleAfter; }
    bool IsLinkSilent(Clock::time_point now) const { return now - m_lastLinkActivity >= kLinkSilentAfter; }

    // How long a wait for bytes may last before one of the two moments above is due: a
    // moment already past (stale already noted, or the link not watched) does not count; -1
    // when none is ahead (wait for as long as it takes).
    int WaitMs(Clock::time_point now, bool bStaleNoted, bool bWatchLink) const;

private:
    Clock::time_point m_lastSentence;
    Clock::time_point m_lastLinkActivity;
};

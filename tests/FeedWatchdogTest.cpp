// When the receiver's feed counts as stale and a gpsd connection as silent, and how long the
// reader may wait for bytes before one of those moments: times given, no clock read.
#include "gps/FeedWatchdog.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace std::chrono_literals;
using Clock = CFeedWatchdog::Clock;

// Every moment in the cases is an offset from this fixed point, so the results don't depend on
// when the test runs.
const Clock::time_point kStart = Clock::time_point() + 1000s;

struct Case
{
    const char* name;
    std::optional<Clock::duration> sentenceAt;  // after the start
    std::optional<Clock::duration> linkActiveAt;
    Clock::duration now;
    bool stale;
    bool linkSilent;
};

// Both limits are inclusive and count separately. A sentence at 2 s leaves the feed live at 4999
// ms (2.999 s later) and stale at 5 s. Bytes at 4 s without a sentence keep the link from being
// silent at 6 s, yet the feed is stale, as no sentence has come since the start.
TEST(FeedWatchdog, StaleAndSilentMoments)
{
    // clang-format off
    const Case cases[] = {
        {"just started",                       {},    {},    0ms,    false, false},
        {"nothing yet, just before 3 s",       {},    {},    2999ms, false, false},
        {"nothing for 3 s",                    {},    {},    3s,     true,  false},
        {"a sentence at 2 s keeps it live",    2s,    2s,    4999ms, false, false},
        {"3 s after the last sentence",        2s,    2s,    5s,     true,  false},
        {"bytes without a sentence",           {},    4s,    6s,     true,  false},
        {"link quiet 5 s since the start",     {},    {},    5s,     true,  true},
        {"link quiet 5 s since its bytes",     1s,    1s,    6s,     true,  true},
        {"link brought bytes 4.9 s ago",       {},    1100ms, 6s,    true,  false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFeedWatchdog dog;
        dog.Restart(kStart);
        // Without a reported sentence or link activity, the span counts from Restart, which is why
        // an untouched watchdog is stale at 3 s and silent at 5 s.
        if (c.sentenceAt)
            dog.OnSentence(kStart + *c.sentenceAt);
        if (c.linkActiveAt)
            dog.OnLinkActive(kStart + *c.linkActiveAt);
        EXPECT_EQ(dog.IsStale(kStart + c.now), c.stale);
        EXPECT_EQ(dog.IsLinkSilent(kStart + c.now), c.linkSilent);
    }
}

struct WaitCase
{
    const char* name;
    Clock::duration now;
    bool staleNoted;
    bool watchLink;
    // The expected wait: 0 means return at once, -1 means no limit.
    int ms;
};

// At 1 s the stale moment (3 s) is 2000 ms away. Once that is noted, only the link's silence (5 s)
// is left, 4000 ms away, or nothing if the link isn't watched. From 500 us, 2999.5 ms remain;
// rounded down, the wait would end before the feed is stale. An overdue moment gives 0, as a
// negative result would be taken for no limit.
TEST(FeedWatchdog, WaitEndsAtTheNextMomentDue)
{
    // clang-format off
    const WaitCase cases[] = {
        {"serial, live: until stale",            1s,     false, false, 2000},
        {"serial, stale noted: no limit",        1s,     true,  false, -1},
        {"gpsd, live: stale comes first",        1s,     false, true,  2000},
        {"gpsd, stale noted: until silent",      1s,     true,  true,  4000},
        {"part of a millisecond rounds up",      500us,  false, false, 3000},
        {"stale overdue, not noted: at once",    4s,     false, false, 0},
        {"silence overdue: at once",             7s,     true,  true,  0},
    };
    // clang-format on
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        CFeedWatchdog dog;
        dog.Restart(kStart);
        EXPECT_EQ(dog.WaitMs(kStart + c.now, c.staleNoted, c.watchLink), c.ms);
    }
}

}  // namespace

// CNotifyCoalescer without a window: a host that records what it is asked, a queue standing for
// the UI thread's posted events, and the paint timer's end given by the test.
#include "dashboard/NotifyCoalescer.h"

#include "gps/GpsFix.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <utility>
#include <string>
#include <vector>

namespace {

class RecordingHost : public ICoalescerHost
{
public:
    void PostNotification(int kind) override
    {
        Log("post " + std::to_string(kind));
        queue.push_back(kind);
    }
    void HandOverHeld(int kind, bool bCoveredByRmc) override
    {
        Log("held " + std::to_string(kind) + (bCoveredByRmc ? " covered" : ""));
        // As the dashboard's sendEvent: handled before this returns.
        coalescer->Handle(kind, true, bCoveredByRmc);
    }
    bool ShowNotification(int kind) override
    {
        Log("show " + std::to_string(kind) + (coalescer->Handling() ? "" : " outside handling"));
        if (onShow)
            onShow(kind);
        tilesWaiting = tilesWaiting || showChanges;
        return tilesWaiting;
    }
    void PaintChangedTiles() override
    {
        Log(tilesWaiting ? "paint" : "paint nothing");
        tilesWaiting = false;
    }
    void StartPaintTimer(int ms) override
    {
        Log("timer " + std::to_string(ms));
        timerMs = ms;
    }
    void StopPaintTimer() override { timerMs = 0; }

    // The UI thread hands over the posted notifications, in the order they were posted.
    void Deliver()
    {
        while (!queue.empty()) {
            const int kind = queue.front();
            queue.pop_front();
            coalescer->Handle(kind, false, false);
        }
    }

    std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

    CNotifyCoalescer* coalescer = nullptr;
    std::deque<int> queue;
    std::vector<std::string> log;
    bool showChanges = true;  // a notification's values change tiles
    bool tilesWaiting = false;
    int timerMs = 0;  // 0: the paint timer is stopped
    std::function<void(int)> onShow;

private:
    void Log(std::string entry) { log.push_back(std::move(entry)); }
};

// A coalescer with its host; steps as the reader and the UI thread take them: R G V S (status)
// X (a kind the reader does not know): the reader's notification of that kind; q: the UI thread
// handles its queue; t: the paint timer ends.
struct Coalescing
{
    Coalescing() { host.coalescer = &coalescer; }

    void Run(const std::string& steps)
    {
        for (char step : steps) {
            switch (step) {
            case 'R': coalescer.PostFromReader(GPSDATA_RMC); break;
            case 'G': coalescer.PostFromReader(GPSDATA_GGA); break;
            case 'V': coalescer.PostFromReader(GPSDATA_VTG); break;
            case 'S': coalescer.PostFromReader(GPSDATA_STATUS); break;
            case 'X': coalescer.PostFromReader(3); break;
            case 'q': host.Deliver(); break;
            case 't':
                ASSERT_NE(host.timerMs, 0) << "the paint timer is not running";
                coalescer.OnTimer();
                break;
            default: FAIL() << "unknown step " << step;
            }
        }
    }

    RecordingHost host;
    CNotifyCoalescer coalescer{host};
};

struct SequenceCase
{
    const char* name;
    const char* steps;
    bool showChanges;
    std::vector<std::string> expected;
};

TEST(NotifyCoalescerTest, SequencesOfNotifications)
{
    // clang-format off
    const SequenceCase kCases[] = {
        {"an RMC is shown and painted at once; the hold starts",                  "Rq",       true,  {"post 2", "show 2", "paint", "timer 150"}},
        {"a status waits for the deferred paint",                                 "Sqt",      true,  {"post 0", "show 0", "timer 100", "paint"}},
        {"a status that changes no tile starts no timer",                         "Sq",       false, {"post 0", "show 0"}},
        {"a status before an RMC is painted with it",                             "SqRq",     true,  {"post 0", "show 0", "timer 100", "post 2", "show 2", "paint", "timer 150"}},
        {"a kind waiting in the queue is not posted again",                       "SSSGGRRq", true,  {"post 0", "post 1", "post 2", "show 0", "timer 100", "show 1", "show 2", "paint", "timer 150"}},
        {"handled, a kind posts anew",                                            "SqSq",     true,  {"post 0", "show 0", "timer 100", "post 0", "show 0"}},
        {"an unknown kind shares the status's place in the queue",                "SXq",      true,  {"post 0", "show 0", "timer 100"}},
        {"an unknown kind alone is shown as itself",                              "Xq",       true,  {"post 3", "show 3", "timer 100"}},
        {"GGA and VTG after an RMC are held and handed over before the next RMC", "RqVGqRq",  true,  {"post 2", "show 2", "paint", "timer 150", "post 2", "held 1 covered", "held 4 covered", "show 2", "paint", "timer 150"}},
        {"a held kind is handed over once however often it came",                 "RqGGGVRq", true,  {"post 2", "show 2", "paint", "timer 150", "post 2", "held 1 covered", "held 4 covered", "show 2", "paint", "timer 150"}},
        {"the end of the hold hands over what it held and paints it",             "RqVt",     true,  {"post 2", "show 2", "paint", "timer 150", "held 4", "show 4", "paint"}},
        {"the end of the hold with nothing held paints nothing new",              "Rqt",      true,  {"post 2", "show 2", "paint", "timer 150", "paint nothing"}},
        {"after the hold a GGA is posted at once",                                "RqtGq",    true,  {"post 2", "show 2", "paint", "timer 150", "paint nothing", "post 1", "show 1", "timer 100"}},
        {"a status is posted during the hold",                                    "RqSq",     true,  {"post 2", "show 2", "paint", "timer 150", "post 0", "show 0"}},
        {"an RMC during the deferred wait paints and holds",                      "SqRqVt",   true,  {"post 0", "show 0", "timer 100", "post 2", "show 2", "paint", "timer 150", "held 4", "show 4", "paint"}},
    };
    // clang-format on
    for (const SequenceCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Coalescing coalescing;
        coalescing.host.showChanges = c.showChanges;
        coalescing.Run(c.steps);
        EXPECT_EQ(coalescing.host.TakeLog(), c.expected);
        EXPECT_TRUE(coalescing.host.queue.empty());
    }
}

// The results dialog opens while an RMC is handled, and notifications are handled under it.
TEST(NotifyCoalescerTest, NestedHandlingLeavesTheOuterOneHandling)
{
    Coalescing c;
    bool opened = false;
    c.host.onShow = [&](int kind) {
        if (kind != GPSDATA_RMC || opened)
            return;
        opened = true;
        c.Run("Sq");
        EXPECT_TRUE(c.coalescer.Handling());
    };
    c.Run("Rq");
    EXPECT_FALSE(c.coalescer.Handling());
    EXPECT_EQ(c.host.TakeLog(),
              (std::vector<std::string>{"post 2", "show 2", "post 0", "show 0", "timer 100", "paint",
                                        "timer 150"}));
}

// The reader stores the next line while the UI thread reads the last: it is posted anew.
TEST(NotifyCoalescerTest, ALineStoredDuringItsHandlingIsPostedAgain)
{
    Coalescing c;
    int posted = 0;
    c.host.onShow = [&](int kind) {
        if (posted++ == 0)
            c.coalescer.PostFromReader(kind);
    };
    c.Run("Sq");
    // The second is in the queue the UI thread is handling, after the first.
    EXPECT_EQ(c.host.TakeLog(),
              (std::vector<std::string>{"post 0", "show 0", "post 0", "timer 100", "show 0"}));
}

}  // namespace

// A receiver's feed that stops, through each way it reaches Verstel: a serial receiver that
// stops sending without going away, a real gpsd (fed from a pty) whose receiver stops, and a
// gpsd that accepts the connection and never says a word. The reader marks the feed stale
// 3 s after the last accepted line, the dashboard shows the waiting text and a speed tile that
// no longer looks live, a silent gpsd connection is opened anew with one stderr line, and the
// first sentence afterwards gives everything back.
#include "DashboardTestSupport.h"
#include "GpsTestSupport.h"
#include "GpsdTestSupport.h"
#include "TestDashboard.h"

#include "app/VerstelApp.h"
#include "dashboard/VerstelDlg.h"
#include "platform/ColorQt.h"
#include "platform/TileColours.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace dashtest;
using gpstest::CRepeatingReceiver;
using gpstest::Sentence;

namespace {

constexpr int kPort = 5;
constexpr COLORREF kGreen = RGB(128, 255, 128);  // town mode below the first threshold
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGreyText = RGB(128, 128, 128);
const QString kWaiting = QStringLiteral("Ожидание сигнала GPS.");
// 10 knots: 18.5 km/h.
const std::string kRmc = Sentence("GPRMC,083559.25,A,5545.205,N,03737.100,E,010.0,045.0,150608,,,A");
const std::string kGga = Sentence("GPGGA,083559.25,5545.205,N,03737.100,E,1,07,1.2,1234.5,M,14.0,M,,");
// A receiver that talks but has no fix.
const std::string kRmcNoFix = Sentence("GPRMC,083600.00,V,,,,,,,150608,,,N");

// Pixels of the colour within the tile's shape (a grab shows black outside it).
int CountPixels(const QImage& image, const QRegion& shape, COLORREF colour)
{
    const QRgb wanted = ToQColor(colour).rgb();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == wanted && shape.contains(QPoint(x, y));
    return count;
}

// What the driver sees of the speed tile.
struct SpeedLook
{
    int green = 0;     // the face of town mode below the first threshold
    int tileGrey = 0;  // the face of speed control's off state
    int black = 0;     // a value written live
    int greyText = 0;  // a greyed value (the bevel's shadow has this grey too)
};

SpeedLook LookOf(CUniButton& tile)
{
    const QImage image = tile.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRegion& shape = tile.m_hRgn;
    return {CountPixels(image, shape, kGreen), CountPixels(image, shape, kTileFace),
            CountPixels(image, shape, kBlack), CountPixels(image, shape, kGreyText)};
}

// The value in black on the live face of town mode.
bool LooksLive(const SpeedLook& look)
{
    return look.green > 1000 && look.tileGrey == 0 && look.black > 50;
}

// The value in grey on the face of the off state; the bevel alone has far fewer grey pixels.
bool LooksStale(const SpeedLook& look, const SpeedLook& live)
{
    return look.green == 0 && look.tileGrey > 1000 && look.black == 0 && look.greyText > live.greyText + 50;
}

std::string Describe(const SpeedLook& look)
{
    return "green " + std::to_string(look.green) + ", tile grey " + std::to_string(look.tileGrey) + ", black "
        + std::to_string(look.black) + ", grey text " + std::to_string(look.greyText);
}

// A dashboard in town mode on a source of the test's choice; the failure lines the link writes
// to stderr are kept here instead.
class FeedStale : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = std::make_unique<gpstest::CTempWorkDir>();
        UseTestSettings(m_dir->Path(), kPort, 4800);
        theApp.m_nSpeedControl = 1;
        theApp.m_gps.SetFailureReport([this](const std::string& line) {
            std::lock_guard<std::mutex> guard(m_failuresLock);
            m_failures.push_back(line);
        });
    }

    void TearDown() override
    {
        if (m_dash)
            m_dash->OnClose();
        m_dash.reset();
        theApp.m_gps.Stop();
        theApp.m_gps.SetFailureReport(nullptr);
        theApp.m_gps.SetSource("");
    }

    void OpenDashboard(const std::string& source)
    {
        theApp.m_gps.SetSource(source);
        m_dash = std::make_unique<TestDashboard>();
        m_dash->OnInitDialog();
        m_dash->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dash.get()));
    }

    // Waits until the receiver's RMC is shown live; the look then, to compare the stale one with.
    SpeedLook WaitUntilLive()
    {
        SpeedLook look;
        EXPECT_TRUE(WaitFor([&] {
            look = LookOf(m_dash->m_btnSpeed);
            return Lines(m_dash->m_btnSpeed) == QStringList{"18.5"} && LooksLive(look);
        })) << Describe(look);
        return look;
    }

    // Waits until the status tile has the waiting text and the speed tile the stale look, for
    // at most timeout; the last look seen.
    bool WaitUntilStale(const SpeedLook& live, Clock::duration timeout, SpeedLook* seen)
    {
        return WaitFor(
            [&] {
                *seen = LookOf(m_dash->m_btnSpeed);
                return m_dash->m_strStatus == kWaiting && LooksStale(*seen, live);
            },
            timeout);
    }

    std::vector<std::string> Failures()
    {
        std::lock_guard<std::mutex> guard(m_failuresLock);
        return m_failures;
    }

    std::unique_ptr<gpstest::CTempWorkDir> m_dir;
    std::unique_ptr<TestDashboard> m_dash;
    std::mutex m_failuresLock;
    std::vector<std::string> m_failures;
};

// An RS-232 receiver that lost its power: the port stays open, nothing comes.
TEST_F(FeedStale, SerialReceiverThatStopsSending)
{
    gpstest::CPty pty;
    m_dir->Link("com" + std::to_string(kPort), pty.SlaveName());
    CRepeatingReceiver receiver(pty, kGga + kRmc);
    OpenDashboard("");
    ASSERT_TRUE(WaitFor([this] { return m_dash->m_strStatus == kWaiting; }));
    receiver.On();
    const SpeedLook live = WaitUntilLive();

    receiver.Off();
    SpeedLook seen;
    ASSERT_TRUE(WaitUntilStale(live, 4s, &seen)) << Describe(seen);
    EXPECT_GE(Clock::now() - receiver.LastWrite(), 2900ms) << "stale before 3 s without a sentence";
    // The last speed is still there to read and nothing went to stderr (that the port stays
    // open, not reopened, FeedStaleReader shows).
    EXPECT_EQ(Lines(m_dash->m_btnSpeed), QStringList{"18.5"});
    EXPECT_TRUE(Failures().empty());

    receiver.On();
    WaitUntilLive();
    EXPECT_TRUE(WaitFor([this] { return m_dash->m_strStatus.startsWith(QStringLiteral("$GP")); }));
}

// Sentences without a fix are a live feed: their status shows, nothing turns stale.
TEST_F(FeedStale, InvalidFixesAreNotStale)
{
    gpstest::CPty pty;
    m_dir->Link("com" + std::to_string(kPort), pty.SlaveName());
    CRepeatingReceiver receiver(pty, kRmcNoFix, 200ms);
    OpenDashboard("");
    ASSERT_TRUE(WaitFor([this] { return m_dash->m_strStatus == kWaiting; }));
    receiver.On();
    const QString noFix = StatusOf(kRmcNoFix);
    ASSERT_TRUE(WaitFor([&] { return m_dash->m_strStatus == noFix; }));
    const Clock::time_point first = Clock::now();
    // Twice the time after which a quiet feed is stale.
    bool wentStale = false;
    WaitFor([&] {
        wentStale = wentStale || m_dash->m_strStatus != noFix || m_dash->m_bFeedStale;
        return Clock::now() - first > 6s;
    });
    EXPECT_FALSE(wentStale);
    const SpeedLook look = LookOf(m_dash->m_btnSpeed);
    EXPECT_EQ(Lines(m_dash->m_btnSpeed), QStringList{"0.0"});
    EXPECT_GT(look.green, 1000) << Describe(look);
    EXPECT_EQ(look.tileGrey, 0) << Describe(look);
}

// The reader's side of it: one stale notification with the waiting text 3 s after the last
// sentence, not one per wait; the next sentence is not stale.
TEST(FeedStaleReader, OneStaleNotificationThreeSecondsAfterTheLastSentence)
{
    gpstest::CTempWorkDir dir;
    gpstest::CPty pty;
    dir.Link("com3", pty.SlaveName());
    CGpsReceiver rx;
    gpstest::CRecorder notes(rx);
    rx.Start(3, 4800, &notes);
    ASSERT_EQ(notes.WaitForStatus(gpstest::Waiting()), 1);
    ASSERT_TRUE(pty.Write(kGga + kRmc));
    ASSERT_TRUE(notes.WaitForCount(4));
    const int stale = notes.WaitForStatus(gpstest::Waiting(), 4, 6s);
    ASSERT_EQ(stale, 4);
    // Two more seconds: a quiet serial port is neither reported again nor reopened.
    std::this_thread::sleep_for(2s);
    ASSERT_TRUE(pty.Write(kRmc));
    ASSERT_TRUE(notes.WaitForCount(6));
    rx.Stop();
    const std::vector<gpstest::Note> all = notes.Notes();
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[3].kind, GPSDATA_RMC);
    EXPECT_FALSE(all[3].stale);
    EXPECT_EQ(all[4].kind, GPSDATA_STATUS);
    EXPECT_TRUE(all[4].stale);
    EXPECT_GE(all[4].when - all[3].when, 2900ms);
    EXPECT_LT(all[4].when - all[3].when, 4s);
    EXPECT_EQ(all[5].kind, GPSDATA_RMC);
    EXPECT_FALSE(all[5].stale);
}

// Real gpsd: the receiver behind it stops. The status tile within 4 s, the stale look, the
// connection opened anew after 5 s with one line on stderr, and the feed back.
TEST_F(FeedStale, GpsdWhoseReceiverStops)
{
    const std::string program = gpstest::FindGpsd();
    if (program.empty())
        GTEST_SKIP() << "gpsd is not installed (Debian package gpsd, see scripts/install-deps.sh)";
    gpstest::CPty pty;
    // gpsd may give up root before it opens the device again.
    ASSERT_EQ(::chmod(pty.SlaveName().c_str(), 0666), 0);
    const int port = gpstest::FreePort();
    ASSERT_GT(port, 0);
    gpstest::CGpsd gpsd(program, port, m_dir->File("gpsd.sock"), pty.SlaveName());
    ASSERT_TRUE(gpsd.Start()) << "gpsd did not start listening on port " << port;
    CRepeatingReceiver receiver(pty, kGga + kRmc);
    receiver.On();
    OpenDashboard("gpsd:127.0.0.1:" + std::to_string(port));
    const SpeedLook live = WaitUntilLive();

    receiver.Off();
    SpeedLook seen;
    ASSERT_TRUE(WaitUntilStale(live, 4s, &seen)) << Describe(seen);
    const std::string silent = "gpsd 127.0.0.1:" + std::to_string(port)
        + ": no sentence for 5 s (the receiver is unplugged or off, or gpsd does not answer): reconnecting";
    ASSERT_TRUE(WaitFor([&] { return !Failures().empty(); }, 10s));
    EXPECT_EQ(Failures(), std::vector<std::string>{silent});

    receiver.On();
    WaitUntilLive();
    EXPECT_TRUE(WaitFor([this] { return m_dash->m_strStatus.startsWith(QStringLiteral("$GP")); }));
    EXPECT_EQ(Failures().size(), 1u);
}

// A gpsd that accepts and never answers: waiting, then stale, and the connection opened anew
// every 5 s and a little, with one line on stderr however often.
TEST_F(FeedStale, GpsdThatAcceptsAndStaysSilent)
{
    gpstest::CSilentGpsd gpsd;
    OpenDashboard("gpsd:127.0.0.1:" + std::to_string(gpsd.Port()));
    ASSERT_TRUE(WaitFor([this] { return m_dash->m_strStatus == kWaiting; }));
    EXPECT_FALSE(m_dash->m_bFeedStale);
    const SpeedLook start = LookOf(m_dash->m_btnSpeed);
    // No fix has come: the tile starts grey in any mode, with "0.0" in black.
    EXPECT_GT(start.black, 50) << Describe(start);
    ASSERT_TRUE(WaitFor([this] { return m_dash->m_bFeedStale; }, 6s));
    EXPECT_EQ(m_dash->m_strStatus, kWaiting);
    const SpeedLook stale = LookOf(m_dash->m_btnSpeed);
    EXPECT_EQ(stale.black, 0) << Describe(stale);
    EXPECT_GT(stale.greyText, start.greyText + 50) << Describe(stale);

    ASSERT_TRUE(WaitFor([&] { return gpsd.Connections() >= 3; }, 20s)) << gpsd.Connections();
    const std::vector<std::string> failures = Failures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0],
              "gpsd 127.0.0.1:" + std::to_string(gpsd.Port())
                  + ": no sentence for 5 s (the receiver is unplugged or off, or gpsd does not "
                    "answer): reconnecting");
}

}  // namespace

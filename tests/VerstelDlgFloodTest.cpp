// The dashboard under a flood of bytes from its port (a receiver switched to a binary protocol,
// or a USB receiver with no baud limit): the reader notifies for every bad byte, and the
// dashboard must neither pile those notifications up nor stop answering taps.
#include "DashboardTestSupport.h"
#include "GpsTestSupport.h"
#include "TestDashboard.h"

#include "app/VerstelApp.h"
#include "dashboard/VerstelDlg.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

using namespace dashtest;
using gpstest::Sentence;

namespace {

constexpr int kPort = 7;

// Counts every notification the reader makes, posted or not, and the posted ones that reach
// the UI thread through the queue (a held GGA or VTG handed over before an RMC is sent
// directly, never queued).
class CountingDashboard : public TestDashboard
{
public:
    void PostGpsData(int kind) override
    {
        ++calls;
        TestDashboard::PostGpsData(kind);
    }

    std::atomic<long> calls{0};
    int queued = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == CGpsDataEvent::kType && !static_cast<CGpsDataEvent*>(e)->Held())
            ++queued;
        return TestDashboard::event(e);
    }
};

// Under the sanitizers resident memory says little: AddressSanitizer keeps freed blocks in a
// quarantine of 256 MB and ThreadSanitizer shadows every allocation; the plain build checks it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return -1;
}

std::string Rmc(const char* time, const char* knots)
{
    return Sentence(std::string("GPRMC,") + time + ".00,A,5545.0000,N,03737.0000,E," + knots
                    + ",45.0,150624,,,A");
}

struct Flood
{
    const char* name;
    std::string block;  // written again and again, as fast as the pty takes it
};

void PrintTo(const Flood& flood, std::ostream* os)
{
    *os << flood.name;
}

class VerstelDlgFloodTest : public ::testing::TestWithParam<Flood>
{
protected:
    void SetUp() override { m_port.emplace(kPort, 115200); }

    void TearDown() override
    {
        // Stopped first: the reader calls the dashboard until then, and the dashboard's most
        // derived part goes first when it is destroyed.
        theApp.m_gps.Stop();
        m_dlg.reset();
        m_port.reset();
    }

    std::optional<CPortOnPty> m_port;
    std::unique_ptr<CountingDashboard> m_dlg;
};

TEST_P(VerstelDlgFloodTest, PendingNotificationsStayBoundedAndTapsAreAnswered)
{
    m_dlg = std::make_unique<CountingDashboard>();
    m_dlg->OnInitDialog();
    m_dlg->show();
    ASSERT_TRUE(WaitFor([this] { return m_dlg->m_strStatus == QStringLiteral("Ожидание сигнала GPS."); }));
    const long rssBefore = ResidentKiB();
    const long callsBefore = m_dlg->calls;
    const int handledBefore = m_dlg->handled;

    std::atomic<bool> done{false};
    std::thread writer([&] {
        const auto end = Clock::now() + 4s;
        while (Clock::now() < end)
            m_port->Pty().Write(GetParam().block);
        done = true;
    });
    // The UI thread keeps handling its events, as the program's loop does. Each round hands
    // over the notifications that wait in the queue at its start (those posted meanwhile wait
    // for the next round): their number is the backlog.
    int largestBacklog = 0;
    while (!done) {
        const int before = m_dlg->queued;
        QCoreApplication::sendPostedEvents(m_dlg.get(), CGpsDataEvent::kType);
        largestBacklog = std::max(largestBacklog, m_dlg->queued - before);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    writer.join();
    const long calls = m_dlg->calls - callsBefore;
    const int handled = m_dlg->handled - handledBefore;

    // The flood was real: tens of thousands of bad bytes, each a status notification.
    EXPECT_GT(calls, 20000);
    // One waiting notification per kind at most (status, GGA, RMC, VTG).
    EXPECT_LE(largestBacklog, 4);
    EXPECT_LT(handled * 10L, calls);
    if (!kSanitized) {
        EXPECT_LT(ResidentKiB() - rssBefore, 40 * 1024) << "resident memory grew during the flood";
    }

    // A tap posted right after the stream ends is answered at once, not after a backlog.
    const QPoint centre = m_dlg->m_btnSpeed.m_ptCenter;
    const QPointF global = m_dlg->m_btnSpeed.mapToGlobal(QPointF(centre));
    QCoreApplication::postEvent(&m_dlg->m_btnSpeed,
                                new QMouseEvent(QEvent::MouseButtonPress, QPointF(centre), global,
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(&m_dlg->m_btnSpeed,
                                new QMouseEvent(QEvent::MouseButtonRelease, QPointF(centre), global,
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    const auto tapped = Clock::now();
    ASSERT_TRUE(
        WaitFor([this] { return Lines(m_dlg->m_btnSpeedTitle).value(2) == QStringLiteral("(город)"); }, 5s));
    EXPECT_LT(Clock::now() - tapped, 2s);

    // Nothing that matters is lost: a fix sent after the flood reaches its tiles.
    m_port->Pty().Write(Rmc("120000", "30.000"));
    ASSERT_TRUE(
        WaitFor([this] { return Lines(m_dlg->m_btnSpeed) == QStringList{QStringLiteral("55.6")}; }, 5s));
    EXPECT_EQ(m_dlg->m_strStatus.toStdString(),
              Rmc("120000", "30.000").substr(0, Rmc("120000", "30.000").size() - 2));
}

std::string Sentences()
{
    std::string block;
    for (int i = 0; i < 40; ++i)
        block += Rmc("115959", "10.000") + std::string(60, '\0')
            + Sentence("GPGGA,115959.00,5545.0000,N,03737.0000,E,1,08,0.9,150.0,M,14.0,M,,")
            + Sentence("GPVTG,45.0,T,,M,10.0,N,18.5,K,A");
    return block;
}

INSTANTIATE_TEST_SUITE_P(Floods, VerstelDlgFloodTest,
                         ::testing::Values(Flood{"Nul", std::string(4096, '\0')},
                                           Flood{"NulBetweenValidSentences", Sentences()}),
                         [](const ::testing::TestParamInfo<Flood>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

// The dashboard's colours by the sun, with a pseudo-terminal linked as com6 in a temporary
// working directory playing the receiver: a real drive replayed across sunset, a receiver's
// time jumping back at dusk, a dialog open at sunset, and the look at the start from the
// position kept by the previous run.
#include "DialogTestSupport.h"
#include "GpsTestSupport.h"
#include "TestDashboard.h"

#include "app/TripStateFile.h"
#include "app/VerstelApp.h"
#include "dialogs/SetSpeedDlg.h"
#include "trip/SunPosition.h"

#include <QDateTime>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace dlgtest;
using gpstest::Sentence;

namespace {

constexpr int kPort = 6;
const QString kWaiting = QStringLiteral("Ожидание сигнала GPS.");

// The Regensburg drive of 2010-04-11 (16:57:44 to 17:24:00 UTC) replayed 46 minutes later, so
// that it runs from 17:43:44 to 18:10:00 across sunset. PyEphem (see SunPositionTest.cpp for how
// it was asked) has the sun's centre at -0.8290 degrees at the fix of 17:57:32 (49.03446 N,
// 12.03922 E) and at -0.8344 at the next one, 17:57:34: night comes at that fix.
constexpr int kShiftSeconds = 46 * 60;
constexpr const char* kSunsetFix = "175734";

// The drive's RMC sentences with their times moved on by kShiftSeconds (the drive stays within
// its day) and the checksum made anew.
std::vector<std::string> ShiftedDrive()
{
    std::ifstream in(VERSTEL_DRIVES "/genivi-20100411_Geko_Regensburg.txt", std::ios::binary);
    std::vector<std::string> sentences;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("$GPRMC,", 0) != 0 || line.find('*') == std::string::npos)
            continue;
        const std::string body = line.substr(1, line.find('*') - 1);
        // A sentence without a time of day is sent as it is.
        if (body.size() < 13 || body[12] != ',' || body.find_first_not_of("0123456789", 6) < 12) {
            sentences.push_back(Sentence(body));
            continue;
        }
        const int h = std::stoi(body.substr(6, 2));
        const int m = std::stoi(body.substr(8, 2));
        const int s = std::stoi(body.substr(10, 2));
        const int t = h * 3600 + m * 60 + s + kShiftSeconds;
        char time[16];
        std::snprintf(time, sizeof time, "%02d%02d%02d", t / 3600, t / 60 % 60, t % 60);
        sentences.push_back(Sentence("GPRMC," + std::string(time) + body.substr(12)));
    }
    return sentences;
}

// An RMC at Moscow (55.75 N, 37.6167 E) on 2024-06-21, where the sun sets at 18:18 UTC.
std::string MoscowRmc(const std::string& time)
{
    return Sentence("GPRMC," + time + ".00,A,5545.0000,N,03737.0000,E,20.0,45.0,210624,,,A");
}

class VerstelDlgLookTest : public ::testing::Test
{
protected:
    void SetUp() override { m_port.emplace(kPort, 115200); }

    void TearDown() override
    {
        if (m_dash)
            m_dash->OnClose();
        m_dash.reset();
        m_port.reset();
    }

    void Open()
    {
        m_dash = std::make_unique<TestDashboard>();
        m_dash->OnInitDialog();
        m_dash->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dash.get()));
        ASSERT_TRUE(WaitFor([this] { return m_dash->m_strStatus == kWaiting; }));
    }

    // Writes one sentence and waits until the dashboard has handled it.
    bool Send(const std::string& sentence)
    {
        const int target = m_dash->handled + 1;
        m_port->Pty().Write(sentence);
        return WaitFor([&] { return m_dash->handled >= target; });
    }

    ColourScheme Scheme() const { return m_dash->GetColourScheme(); }

    std::optional<CPortOnPty> m_port;
    std::unique_ptr<TestDashboard> m_dash;
};

TEST_F(VerstelDlgLookTest, DriveAcrossSunsetSwitchesOnceAtTheRightFix)
{
    Open();
    const std::vector<std::string> drive = ShiftedDrive();
    ASSERT_GT(drive.size(), 700u);
    std::vector<std::string> switchedAt;
    ColourScheme shown = Scheme();
    EXPECT_EQ(shown, ColourScheme::Day) << "no kept position: day until the first fix";
    for (const std::string& sentence : drive) {
        ASSERT_TRUE(Send(sentence));
        if (Scheme() != shown) {
            shown = Scheme();
            switchedAt.push_back(sentence.substr(7, 6));
        }
    }
    EXPECT_EQ(switchedAt, std::vector<std::string>{kSunsetFix});
    EXPECT_EQ(Scheme(), ColourScheme::Night);
    EXPECT_EQ(m_dash->m_btnSpeed.GetColourScheme(), ColourScheme::Night);
}

TEST_F(VerstelDlgLookTest, ATimeJumpingBackAtDuskDoesNotFlipTheLook)
{
    Open();
    ASSERT_TRUE(Send(MoscowRmc("181700")));
    EXPECT_EQ(Scheme(), ColourScheme::Day);
    ASSERT_TRUE(Send(MoscowRmc("181900")));
    EXPECT_EQ(Scheme(), ColourScheme::Night);
    // A receiver's glitch: two minutes back, the sun just above the sunset's elevation.
    ASSERT_TRUE(Send(MoscowRmc("181700")));
    EXPECT_EQ(Scheme(), ColourScheme::Night);
    ASSERT_TRUE(Send(MoscowRmc("181902")));
    EXPECT_EQ(Scheme(), ColourScheme::Night);
}

TEST_F(VerstelDlgLookTest, ADialogOpenAtSunsetChangesWithTheDashboard)
{
    Open();
    ASSERT_TRUE(Send(MoscowRmc("181700")));
    bool nightInDialog = false;
    bool dayInDialog = false;
    WhenModal<CSetSpeedDlg>([&](CSetSpeedDlg& dialog) {
        dayInDialog = dialog.GetColourScheme() == ColourScheme::Day;
        // The sun sets while the driver is in the settings.
        if (Send(MoscowRmc("181900")))
            nightInDialog = dialog.GetColourScheme() == ColourScheme::Night
                && dialog.m_btnCity1.GetColourScheme() == ColourScheme::Night;
        dialog.OnCancel();
    });
    Tap(m_dash->m_btnSpeedTitle);
    EXPECT_TRUE(dayInDialog);
    EXPECT_TRUE(nightInDialog);
    // The next dialog opens at night from the start.
    bool nightFromStart = false;
    WhenModal<CSetSpeedDlg>([&](CSetSpeedDlg& dialog) {
        nightFromStart = dialog.GetColourScheme() == ColourScheme::Night
            && dialog.m_stTitle.GetColourScheme() == ColourScheme::Night;
        dialog.OnCancel();
    });
    Tap(m_dash->m_btnSpeedTitle);
    EXPECT_TRUE(nightFromStart);
}

std::int64_t ClockNow100ns()
{
    return QDateTime::currentMSecsSinceEpoch() * 10000 + 116444736000000000;
}

// A place on the equator where the sun stands beyond 10 degrees above (day) or below the horizon
// now: of four a quarter of the earth apart, one has it near noon and one near midnight.
GeoPoint PlaceWhereNow(bool night)
{
    const std::int64_t now = ClockNow100ns();
    for (double lon : {0.0, 90.0, 180.0, -90.0}) {
        const double elevation = SunElevation(GeoPoint{0.0, lon}, now);
        if (night ? elevation < -10.0 : elevation > 10.0)
            return GeoPoint{0.0, lon};
    }
    ADD_FAILURE() << "no such place";
    return {};
}

TEST_F(VerstelDlgLookTest, BeforeTheFirstFixTheKeptPlaceAndTheClockDecide)
{
    struct Row
    {
        const char* name;
        bool bKeep;
        bool bNightThere;
        const char* colours;  // Colours of [Screen] in the settings file
        ColourScheme expected;
    };
    const Row rows[] = {
        {"kept place at night", true, true, nullptr, ColourScheme::Night},
        {"kept place by day", true, false, nullptr, ColourScheme::Day},
        {"nothing kept", false, true, nullptr, ColourScheme::Day},
        {"chosen day at a place at night", true, true, "day", ColourScheme::Day},
        {"chosen night at a place by day", true, false, "Night", ColourScheme::Night},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        UseTestSettings(m_port->Dir().Path(), kPort, 115200);
        std::ofstream(theApp.m_strIniPath)
            << (row.colours ? std::string("[Screen]\nColours=") + row.colours + "\n" : std::string());
        theApp.ReadScreenSettings();
        const std::string statePath = CTripStateFile::PathBeside(theApp.m_strIniPath);
        std::remove(statePath.c_str());
        if (row.bKeep) {
            TripRecord record;
            record.lastPosition = PlaceWhereNow(row.bNightThere);
            // An hour before now: a fix of the previous run.
            const QDateTime hourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
            record.stLastFix.wYear = static_cast<std::uint16_t>(hourAgo.date().year());
            record.stLastFix.wMonth = static_cast<std::uint16_t>(hourAgo.date().month());
            record.stLastFix.wDay = static_cast<std::uint16_t>(hourAgo.date().day());
            record.stLastFix.wHour = static_cast<std::uint16_t>(hourAgo.time().hour());
            ASSERT_EQ(CTripStateFile(statePath).Write(record), "");
        }
        Open();
        EXPECT_EQ(Scheme(), row.expected);
        m_dash->OnClose();
        m_dash.reset();
    }
    theApp.m_lookChoice = LookChoice::Auto;
}

}  // namespace

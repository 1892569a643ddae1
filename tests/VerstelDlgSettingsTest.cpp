// The dashboard's settings commands, tapped on the dashboard while a pseudo-terminal linked
// as com5 in a temporary working directory plays the receiver.
#include "DialogTestSupport.h"
#include "TestDashboard.h"
#include "GpsTestSupport.h"

#include "app/VerstelApp.h"
#include "dashboard/VerstelDlg.h"
#include "dialogs/AddCamDlg.h"
#include "dialogs/SetAccelDlg.h"
#include "dialogs/SetGPSDlg.h"
#include "dialogs/SetOdomDlg.h"
#include "dialogs/SetSpeedDlg.h"
#include "platform/ProfileFile.h"

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

using namespace dlgtest;
using gpstest::Sentence;

namespace {

// Each test changes settings the way a driver would: it taps a dashboard tile, works the modal
// dialog that opens, then checks the result in theApp, the settings file, the tiles and the trip
// computer. The fixture opens a pseudo-terminal and a dashboard reading from it, and the helpers
// write RMC sentences into the terminal and wait until the dashboard has handled them. A dialog's
// script has to be registered with WhenModal before the tap, because the tap returns only after
// the dialog has closed. The expected distances and speeds follow from fix times and knots, so
// changing a time or a speed changes the figures checked further down.
constexpr int kPort = 5;
// The status text that marks an opened link with no sentence yet; SetUp and the port tests wait
// for it before they write anything.
const QString kWaiting = QStringLiteral("Ожидание сигнала GPS.");
const QString kOpenError = QStringLiteral("Ошибка открытия порта.");
// 20 knots.
constexpr double kSpeed = 37.04;

// An RMC with status A at hhmmss.ss and a speed in knots.
std::string Rmc(const std::string& time, const std::string& knots = "20.0")
{
    // The time goes in as given, so callers pass the hundredths too ("120135.25"); that is how the
    // calibration test gets fixes a quarter of a second off the whole second.
    return Sentence("GPRMC," + time + ",A,5545.0000,N,03737.0000,E," + knots + ",45.0,170524,,,A");
}

// Every setting the dashboard commands can touch.
struct Settings
{
    // Current() fills these by position, so a field added or moved here needs the same change in
    // its return list; two swapped ints would still compile.
    int port, baud, city1, city2, route1, route2, sound1, sound2, mode, accelSpeed, accelDistance, showTime;
    double factor;

    // Copies the values out of theApp, so a snapshot taken before a dialog stays as it was
    // whatever the dialog does afterwards.
    static Settings Current()
    {
        const CVerstelApp& a = theApp;
        const SpeedLimits& l = a.m_speedLimits;
        const RunSettings& r = a.m_runSettings;
        return {a.m_nComPort,      a.m_nBaudRate, l.nCity1,           l.nCity2,          l.nRoute1,
                l.nRoute2,         l.nSound1,     l.nSound2,          a.m_nSpeedControl, r.nTargetSpeed,
                r.nTargetDistance, r.nShowTime,   a.m_dOdometerFactor};
    }
    // Compares field by field, the factor exactly: a setting that nobody wrote has to come back
    // identical, not merely close.
    bool operator==(const Settings&) const = default;
};

// Builds the terminal and the dashboard anew for each test. The helpers that assert are void, so a
// failed wait inside them ends only the helper, and the test body goes on with the failure
// recorded.
class VerstelDlgSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The port comes before the dashboard, so that the dashboard has something to open when it
        // starts.
        m_port.emplace(kPort, 4800);
        m_dash = std::make_unique<TestDashboard>();
        m_dash->OnInitDialog();
        m_dash->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dash.get()));
        // Sentences are written only once the reader has got through its opening texts; a failure
        // here skips the test body, but TearDown still runs.
        ASSERT_TRUE(WaitFor([this] { return m_dash->m_strStatus == kWaiting; }));
    }

    void TearDown() override
    {
        // TearDown runs even when SetUp broke off early, possibly before the dashboard was made.
        if (m_dash)
            m_dash->OnClose();
        // The dashboard goes before the terminal, so its port does not vanish while it is still in
        // use.
        m_dash.reset();
        m_port.reset();
    }

    // Writes an RMC on the receiver's side and waits until the dashboard has handled it.
    void SendRmc(const std::string& time, const std::string& knots = "20.0")
    {
        // Taken before the write: read afterwards, the count might already include this sentence,
        // and the wait would be for one that never comes.
        const int target = m_dash->handled + 1;
        m_port->Pty().Write(Rmc(time, knots));
        ASSERT_TRUE(WaitFor([&] { return m_dash->handled >= target; })) << time;
    }

    // RMCs 5 s apart from 12:00:00 + from to 12:00:00 + to seconds (whole seconds, under 10 min),
    // both ends included: the odometers take a trapezoid step for each.
    void DriveFromTo(int from, int to)
    {
        // The end is reached only if it lies a whole number of 5 s steps from the start: 15 to 95
        // sends 17 fixes, the last one at 95.
        for (int t = from; t <= to; t += 5) {
            char time[16];
            // The minute is a single digit after "120", hence the limit of 10 minutes: t = 95
            // gives 95 / 60 = 1 and 95 % 60 = 35, so "120135.00".
            std::snprintf(time, sizeof time, "120%d%02d.00", t / 60, t % 60);
            SendRmc(time, "20.0");
        }
    }

    bool IniExists() const { return std::filesystem::exists(theApp.m_strIniPath); }

    std::string IniValue(const char* key) const
    {
        // The default "(none)" makes a key that was not written show up as such in a failed
        // comparison, apart from an empty value.
        return CProfileFile(theApp.m_strIniPath).GetString("Config", key, "(none)");
    }

    // The text lines of every tile.
    std::map<int, QStringList> AllTiles()
    {
        std::map<int, QStringList> tiles;
        // Both ends are included, 16 tiles in all. The pointer is used unchecked, so every id in
        // this range must belong to a tile.
        for (int id = 1008; id <= 1023; ++id) {
            QStringList lines;
            for (const TextLine& line : m_dash->TileById(id)->m_lines)
                lines << line.text;
            tiles[id] = lines;
        }
        return tiles;
    }

    QString Line(CUniButton& tile, std::size_t index) const
    {
        // A tile with too few lines gives an empty text, so the comparison in the test fails
        // instead of reading past the end.
        return index < tile.m_lines.size() ? tile.m_lines[index].text : QString();
    }

    // Declared before m_dash, so that even without TearDown the dashboard would be destroyed
    // first.
    std::optional<CPortOnPty> m_port;
    std::unique_ptr<TestDashboard> m_dash;
};

// ---------------------------------------------------------------------------------------------
// Speed control settings

TEST_F(VerstelDlgSettingsTest, SpeedSettingsConfirmedInOffModeTakeEffectWithTown)
{
    // Only registered here; it runs while the tap on the title tile below is holding the dialog
    // open.
    WhenModal<CSetSpeedDlg>([&](CSetSpeedDlg& d) {
        EXPECT_EQ(Caption(d.m_btnCity1), QStringLiteral("60"));
        EXPECT_EQ(Caption(d.m_btnRoute1), QStringLiteral("90"));
        TypeOnKeypad(d.m_btnCity1, "50");
        TypeOnKeypad(d.m_btnCity2, "70");
        TypeOnKeypad(d.m_btnRoute2, "140");
        Tap(d.m_btnSound2);
        Tap(d.m_btnSave);
    });
    Tap(m_dash->m_btnSpeedTitle);
    EXPECT_EQ(theApp.m_speedLimits.nCity1, 50);
    EXPECT_EQ(theApp.m_speedLimits.nCity2, 70);
    // Not typed in the dialog, so it keeps the 90 seen in the caption: saving writes all the
    // values, changed or not.
    EXPECT_EQ(theApp.m_speedLimits.nRoute1, 90);
    EXPECT_EQ(theApp.m_speedLimits.nRoute2, 140);
    EXPECT_EQ(theApp.m_speedLimits.nSound1, 1);
    EXPECT_EQ(theApp.m_speedLimits.nSound2, 0);
    EXPECT_EQ(IniValue("City"), "50,70");
    EXPECT_EQ(IniValue("Route"), "90,140");
    EXPECT_EQ(IniValue("Sound"), "1,0");
    // With speed control off both limits stay at 999; the new values are stored but not applied
    // until a mode is chosen.
    EXPECT_EQ(m_dash->m_trip.m_speedControl.m_nLimit1, 999);
    EXPECT_EQ(m_dash->m_trip.m_speedControl.m_nLimit2, 999);

    // The first tap leads from off to town and the second to highway, each taking its own pair of
    // the limits just saved.
    Tap(m_dash->m_btnSpeed);
    EXPECT_EQ(theApp.m_nSpeedControl, 1);
    EXPECT_EQ(m_dash->m_trip.m_speedControl.m_nLimit1, 50);
    EXPECT_EQ(m_dash->m_trip.m_speedControl.m_nLimit2, 70);
    Tap(m_dash->m_btnSpeed);
    EXPECT_EQ(m_dash->m_trip.m_speedControl.m_nLimit1, 90);
    EXPECT_EQ(m_dash->m_trip.m_speedControl.m_nLimit2, 140);
}

TEST_F(VerstelDlgSettingsTest, SpeedSettingsConfirmedInAModeApplyAtOnce)
{
    struct Case
    {
        const char* name;
        int mode;
        int limit1;
        int limit2;
    };
    // Only one limit is typed per case; the other is the value already set: 120 for the town's
    // second, 90 for the highway's first.
    const Case kCases[] = {{"town", 1, 45, 120}, {"highway", 2, 90, 155}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // No tile is tapped to choose the mode, so both the application's value and the speed
        // control have to be set by hand.
        theApp.m_nSpeedControl = c.mode;
        m_dash->m_trip.m_speedControl.ApplySpeedMode(c.mode);
        WhenModal<CSetSpeedDlg>([&](CSetSpeedDlg& d) {
            TypeOnKeypad(c.mode == 1 ? d.m_btnCity1 : d.m_btnRoute2, c.mode == 1 ? "45" : "155");
            Tap(d.m_btnSave);
        });
        Tap(m_dash->m_btnSpeedTitle);
        EXPECT_EQ(m_dash->m_trip.m_speedControl.m_nLimit1, c.limit1);
        EXPECT_EQ(m_dash->m_trip.m_speedControl.m_nLimit2, c.limit2);
        // 60 km/h is above the new town threshold 1 but below 2.
        SendRmc(c.mode == 1 ? "120000.00" : "120100.00", "32.4");
        // 32.4 knots * 1.852 = 60.0 km/h. In town that lies between 45 and 120, so level 1; on the
        // highway it is below 90, so level 0.
        EXPECT_EQ(m_dash->m_trip.m_speedControl.m_nWarnLevel, c.mode == 1 ? 1 : 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Acceleration settings

TEST_F(VerstelDlgSettingsTest, AccelSettingsRelabelTilesAndSetTheNextRunsTarget)
{
    const QString bestSpeed = Line(m_dash->m_btnRunSpeed, 4);
    WhenModal<CSetAccelDlg>([&](CSetAccelDlg& d) {
        EXPECT_EQ(Caption(d.m_btnSpeed), QStringLiteral("100"));
        EXPECT_EQ(Caption(d.m_btnShowTime), QStringLiteral("0"));
        TypeOnKeypad(d.m_btnSpeed, "120");
        TypeOnKeypad(d.m_btnDistance, "500");
        Tap(d.m_btnSave);
    });
    Tap(m_dash->m_btnRunTitle);
    EXPECT_EQ(theApp.m_runSettings.nTargetSpeed, 120);
    EXPECT_EQ(theApp.m_runSettings.nTargetDistance, 500);
    EXPECT_EQ(theApp.m_runSettings.nShowTime, 0);
    EXPECT_EQ(IniValue("Accel"), "120,500,0");
    EXPECT_EQ(Line(m_dash->m_btnRunSpeed, 0), QStringLiteral("120 км/ч"));
    EXPECT_EQ(Line(m_dash->m_btnRunDistance, 0), QStringLiteral("500 м"));
    EXPECT_EQ(m_dash->m_btnRunSpeed.m_lines[0].font.lfHeight, theApp.m_fonts.m_lfTimes18.lfHeight);
    EXPECT_EQ(Line(m_dash->m_btnRunSpeed, 4), bestSpeed);
    EXPECT_DOUBLE_EQ(m_dash->m_trip.m_accel.m_dTargetSpeed, 120.0);
    EXPECT_DOUBLE_EQ(m_dash->m_trip.m_accel.m_dTargetDistance, 500.0);

    // A standing start: 110 km/h would have ended the old target, 125 km/h ends the new one.
    SendRmc("120000.00", "0.0");
    SendRmc("120001.00", "0.0");
    // In km/h the three moving fixes are 27.0 * 1.852 = 50.0, then 110.0, then 125.0.
    SendRmc("120002.00", "27.0");
    SendRmc("120006.00", "59.4");
    EXPECT_EQ(m_dash->m_trip.m_accel.m_llTimeToSpeed, CAccelMeter::kNoTime);
    SendRmc("120009.00", "67.5");
    EXPECT_NE(m_dash->m_trip.m_accel.m_llTimeToSpeed, CAccelMeter::kNoTime);
    EXPECT_EQ(m_dash->m_trip.m_accel.m_llTimeToSpeed, m_dash->m_trip.m_accel.m_llElapsed);
}

TEST_F(VerstelDlgSettingsTest, ChangedRunTargetShowsNoBestTimeOfTheOldOne)
{
    struct Case
    {
        const char* name;
        const char* speed;
        const char* distance;
        const char *bestSpeed, *bestDistance;
    };
    // A changed target puts its own best time back to 99.9, the display for none, while the other
    // target keeps its time; confirming equal values clears neither.
    const Case kCases[] = {
        {"speed target 100 to 120", "120", "402", "99.9", "17.0"},
        {"distance target 402 to 500", "100", "500", "4.0", "99.9"},
        {"the same targets confirmed", "100", "402", "4.0", "17.0"},
    };
    int hour = 10;  // each case an hour later: the clock never goes back between them
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Captures hour by reference, so the increment below counts: the first case runs from
        // 11:00:00, not 10:00:00.
        const auto at = [&](int second) {
            char time[16];
            std::snprintf(time, sizeof time, "%02d00%02d.00", hour, second);
            return std::string(time);
        };
        ++hour;
        // The previous case left its own targets and best times behind; both the trip computer and
        // theApp go back to 100 km/h and 402 m.
        m_dash->m_trip.ResetBestSpeedRun();
        m_dash->m_trip.ResetBestDistanceRun();
        m_dash->m_trip.ChangeRunTargets(100, 402);
        theApp.m_runSettings.nTargetSpeed = 100;
        theApp.m_runSettings.nTargetDistance = 402;
        // A standing start: 100 km/h 4 s, 402 m 17 s after the first moving fix.
        SendRmc(at(0), "0.0");
        // The run is timed from this fix. 54.0 knots is 100.008 km/h, reached at second 5, so 5 -
        // 1 = 4.0 s. By trapezoids between the fixes the distance is about 316 m at second 14 and
        // 427 m at second 18, so 402 m is first passed at the latter: 18 - 1 = 17.0 s.
        SendRmc(at(1), "10.0");
        SendRmc(at(5), "54.0");
        SendRmc(at(10), "54.0");
        SendRmc(at(14), "54.0");
        SendRmc(at(18), "54.0");
        // Fatal, because without both best times on the tiles the rest of the case would prove
        // nothing.
        ASSERT_EQ(Line(m_dash->m_btnRunSpeed, 4), QStringLiteral("4.0"));
        ASSERT_EQ(Line(m_dash->m_btnRunDistance, 4), QStringLiteral("17.0"));
        WhenModal<CSetAccelDlg>([&](CSetAccelDlg& d) {
            TypeOnKeypad(d.m_btnSpeed, c.speed);
            TypeOnKeypad(d.m_btnDistance, c.distance);
            Tap(d.m_btnSave);
        });
        Tap(m_dash->m_btnRunTitle);
        EXPECT_EQ(Line(m_dash->m_btnRunSpeed, 4), QString::fromUtf8(c.bestSpeed));
        EXPECT_EQ(Line(m_dash->m_btnRunDistance, 4), QString::fromUtf8(c.bestDistance));
        // The tile and the trip computer agree after the next fix too.
        SendRmc(at(19), "54.0");
        EXPECT_EQ(Line(m_dash->m_btnRunSpeed, 4), QString::fromUtf8(c.bestSpeed));
        EXPECT_EQ(Line(m_dash->m_btnRunDistance, 4), QString::fromUtf8(c.bestDistance));
    }
}

TEST_F(VerstelDlgSettingsTest, AccelSettingsShowTimeReachesTheRunMeter)
{
    ASSERT_EQ(m_dash->m_trip.m_accel.m_nShowTime, 0);
    WhenModal<CSetAccelDlg>([&](CSetAccelDlg& d) {
        TypeOnKeypad(d.m_btnShowTime, "2500");
        Tap(d.m_btnSave);
    });
    Tap(m_dash->m_btnRunTitle);
    EXPECT_EQ(theApp.m_runSettings.nShowTime, 2500);
    EXPECT_EQ(IniValue("Accel"), "100,402,2500");
    // The next run that ends shows its results for that long.
    EXPECT_EQ(m_dash->m_trip.m_accel.m_nShowTime, 2500);
}

// ---------------------------------------------------------------------------------------------
// GPS port settings

TEST_F(VerstelDlgSettingsTest, GpsSettingsConfirmedWithTheSameValuesRestartTheLink)
{
    SendRmc("120000.00");
    // The status line now shows a sentence, so the waiting text seen later cannot be left over
    // from SetUp.
    const QString sentence = m_dash->m_strStatus;
    ASSERT_TRUE(sentence.startsWith(QStringLiteral("$GPRMC")));
    WhenModal<CSetGPSDlg>([&](CSetGPSDlg& d) {
        EXPECT_EQ(Caption(d.m_btnPort), QStringLiteral("COM5:"));
        EXPECT_EQ(Caption(d.m_btnSpeed), QStringLiteral("4800"));
        Tap(d.m_btnSave);
    });
    Tap(m_dash->m_btnStatus);
    EXPECT_EQ(IniValue("GPS"), "5,4800");
    EXPECT_EQ(theApp.m_nComPort, kPort);
    EXPECT_EQ(theApp.m_nBaudRate, 4800);
    // Only a new reader goes through the opening texts again; the old one had a sentence.
    bool sawOpenError = false;
    ASSERT_TRUE(WaitFor([&] {
        // The flag remembers the error text once seen, since the status has moved on to the
        // waiting text by the time the wait ends.
        sawOpenError = sawOpenError || m_dash->m_strStatus == kOpenError;
        return m_dash->m_strStatus == kWaiting;
    }));
    EXPECT_TRUE(sawOpenError);
    SendRmc("120001.00");
    EXPECT_TRUE(m_dash->m_strStatus.startsWith(QStringLiteral("$GPRMC,120001.00")));
}

TEST_F(VerstelDlgSettingsTest, GpsSettingsWithANewSpeedAreStored)
{
    WhenModal<CSetGPSDlg>([&](CSetGPSDlg& d) {
        TypeOnKeypad(d.m_btnSpeed, "9600");
        Tap(d.m_btnSave);
    });
    Tap(m_dash->m_btnStatus);
    EXPECT_EQ(theApp.m_nBaudRate, 9600);
    EXPECT_EQ(IniValue("GPS"), "5,9600");
    // Asks the link itself, as the stored setting alone would not show that the new speed is in
    // use.
    EXPECT_EQ(theApp.m_gps.Baud(), 9600);
    ASSERT_TRUE(WaitFor([&] { return m_dash->m_strStatus == kWaiting; }));
}

// ---------------------------------------------------------------------------------------------
// Odometer calibration

TEST_F(VerstelDlgSettingsTest, CalibrationByRmcFixesThroughTheDashboard)
{
    // A fix before the calibration starts; the odometers count from here, the dialog does not.
    SendRmc("115955.00");
    EXPECT_EQ(m_dash->m_pOdomDlg, nullptr);
    double factor = 0.0;
    WhenModal<CSetOdomDlg>([&](CSetOdomDlg& d) {
        EXPECT_EQ(m_dash->m_pOdomDlg, &d);
        Tap(d.m_btnStart);
        SendRmc("120000.00");
        // The first fix after Start is the zero point. Counted from 11:59:55 the display would
        // already show 51 m.
        EXPECT_EQ(d.m_stDisplay.GetWindowText(), QStringLiteral("0"));
        DriveFromTo(5, 10);
        // 10 s at 37.04 km/h: 102.9 m, to the nearest metre.
        EXPECT_EQ(d.m_stDisplay.GetWindowText(), QStringLiteral("103"));
        DriveFromTo(15, 95);
        SendRmc("120135.25");
        // 95.25 s: 980.02 m.
        EXPECT_EQ(d.m_stDisplay.GetWindowText(), QStringLiteral("980"));
        // The second tap on the same button ends the measuring and opens the keypad. The fix sent
        // while it is open would bring the distance to about 1031 m, yet the measured 980 has to
        // stay.
        const KeypadSeen seen = TypeOnKeypad(d.m_btnStart, "1000", IDOK, [&](CNumPadDlg&) {
            SendRmc("120140.25");
            EXPECT_EQ(d.m_nMeasured, 980);
            EXPECT_EQ(d.m_stDisplay.GetWindowText(), QStringLiteral("980"));
        });
        EXPECT_EQ(seen.title, QStringLiteral("Пройдено, м"));
        EXPECT_EQ(seen.display, QStringLiteral("980.000"));
        EXPECT_EQ(d.m_stDisplay.GetWindowText(), QStringLiteral("1000"));
        // Copied out because the dialog is gone once the next tap, the third on this button, has
        // saved and closed it.
        factor = d.m_dNewFactor;
        Tap(d.m_btnStart);
    });
    Tap(m_dash->m_btnOdoTitle);
    EXPECT_EQ(m_dash->m_pOdomDlg, nullptr);
    // The factor is the true distance over the whole metres shown, 1000 / 980 = 1.0204, not over
    // the 980.02 m driven.
    EXPECT_DOUBLE_EQ(factor, 1000.0 / 980.0);
    EXPECT_DOUBLE_EQ(theApp.m_dOdometerFactor, 1000.0 / 980.0);
    // A new application object on the same directory has to find the factor in the settings file;
    // the tolerance allows for rounding there.
    EXPECT_NEAR(CVerstelApp(m_port->Dir().Path()).m_dOdometerFactor, 1000.0 / 980.0, 1e-6);

    // The distances so far keep the old factor; the next fix adds calibrated distance.
    CTripComputer& trip = m_dash->m_trip;
    const double before = trip.m_odometer1.m_dDistance;
    // From 11:59:55 to 12:01:40.25 is 105.25 s, with the 5 s before the calibration and the 5 s
    // under the keypad included.
    EXPECT_NEAR(before, kSpeed * (105.25 / 3600.0), 1e-9);
    for (int k = 1; k <= 3; ++k)
        EXPECT_DOUBLE_EQ(trip.Odometer(k).m_dFactor, 1000.0 / 980.0) << k;
    SendRmc("120145.25");
    for (int k = 1; k <= 3; ++k)
        EXPECT_NEAR(trip.Odometer(k).m_dDistance, before + kSpeed * (5.0 / 3600.0) * 1000.0 / 980.0, 1e-9)
            << k;
}

TEST_F(VerstelDlgSettingsTest, CalibrationWithoutAUsableTrueDistanceKeepsTheOldFactor)
{
    struct Case
    {
        const char* name;
        const char* typed;
        int endKey;
        const char* display;
    };
    // In both cases the display goes back to the measured 103 m, as there is no true distance to
    // replace it.
    const Case kCases[] = {
        {"keypad cancelled", "1000", IDCANCEL, "103"},
        {"0 typed", "0", IDOK, "103"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A factor other than 1 shows two things: it is not reset, and it does not enter the
        // measurement, which would otherwise read 108 m instead of 103.
        theApp.m_dOdometerFactor = 1.05;
        m_dash->m_trip.SetOdometerFactor(1.05);
        WhenModal<CSetOdomDlg>([&](CSetOdomDlg& d) {
            Tap(d.m_btnStart);
            DriveFromTo(0, 10);
            TypeOnKeypad(d.m_btnStart, c.typed, c.endKey);
            EXPECT_EQ(d.m_stDisplay.GetWindowText(), QString::fromUtf8(c.display));
            Tap(d.m_btnStart);
        });
        Tap(m_dash->m_btnOdoTitle);
        EXPECT_DOUBLE_EQ(theApp.m_dOdometerFactor, 1.05);
        // The 1.05 was set only in memory above, so finding it here means that closing the dialog
        // wrote the kept factor to the file.
        EXPECT_NEAR(CVerstelApp(m_port->Dir().Path()).m_dOdometerFactor, 1.05, 1e-9);
        EXPECT_DOUBLE_EQ(m_dash->m_trip.m_odometer2.m_dFactor, 1.05);
        EXPECT_EQ(m_dash->m_pOdomDlg, nullptr);
    }
}

TEST_F(VerstelDlgSettingsTest, FixesReachNoCalibrationDialogOnceItClosed)
{
    WhenModal<CSetOdomDlg>([&](CSetOdomDlg& d) {
        // Cancelled in the middle of measuring, when the dialog is still taking fixes.
        Tap(d.m_btnStart);
        Tap(d.m_btnCancel);
    });
    Tap(m_dash->m_btnOdoTitle);
    EXPECT_EQ(m_dash->m_pOdomDlg, nullptr);
    // Would reach freed memory if the pointer had stayed.
    DriveFromTo(0, 10);
    // 10 s at 37.04 km/h is 0.103 km, so passing 0.1 shows that the fixes really went through the
    // dashboard.
    EXPECT_GT(m_dash->m_trip.m_odometer1.m_dDistance, 0.1);
}

// ---------------------------------------------------------------------------------------------
// Cancel anywhere, and the new-camera dialog

TEST_F(VerstelDlgSettingsTest, CancelLeavesSettingsFileAndDashboardAsTheyWere)
{
    // Two fixes 10 s apart give the tiles and odometers real values, so a reset would be noticed.
    SendRmc("120000.00");
    SendRmc("120010.00");
    struct Case
    {
        const char* name;
        // A pointer to member names the tile without needing a dashboard; each case applies it to
        // the fixture's one.
        CUniButton CVerstelDlg::*tile;
        std::function<void()> drive;
    };
    // clang-format off
    const Case kCases[] = {
        {"speed settings", &CVerstelDlg::m_btnSpeedTitle, [] {
             WhenModal<CSetSpeedDlg>([](CSetSpeedDlg& d) {
                 TypeOnKeypad(d.m_btnCity1, "30");
                 Tap(d.m_btnSound1);
                 Tap(d.m_btnCancel);
             });
         }},
        {"odometer calibration", &CVerstelDlg::m_btnOdoTitle, [] {
             WhenModal<CSetOdomDlg>([](CSetOdomDlg& d) {
                 Tap(d.m_btnStart);
                 // Even with a true distance already typed, Cancel has to drop the new factor.
                 TypeOnKeypad(d.m_btnStart, "500");
                 Tap(d.m_btnCancel);
             });
         }},
        {"GPS port", &CVerstelDlg::m_btnStatus, [] {
             WhenModal<CSetGPSDlg>([](CSetGPSDlg& d) {
                 TypeOnKeypad(d.m_btnPort, "2");
                 Tap(d.m_btnCancel);
             });
         }},
        {"acceleration settings", &CVerstelDlg::m_btnRunTitle, [] {
             WhenModal<CSetAccelDlg>([](CSetAccelDlg& d) {
                 TypeOnKeypad(d.m_btnSpeed, "120");
                 Tap(d.m_btnCancel);
             });
         }},
        {"new camera saved", &CVerstelDlg::m_btnPosition, [] {
             WhenModal<CAddCamDlg>([](CAddCamDlg& d) { Tap(d.m_btnSave); });
         }},
        {"new camera cancelled", &CVerstelDlg::m_btnPosition, [] {
             WhenModal<CAddCamDlg>([](CAddCamDlg& d) { Tap(d.m_btnCancel); });
         }},
    };
    // clang-format on
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, and no fix is sent until the loop ends, so any difference
        // comes from the dialog alone.
        const Settings settings = Settings::Current();
        const std::map<int, QStringList> tiles = AllTiles();
        const CTripComputer& trip = m_dash->m_trip;
        const double distance = trip.m_odometer1.m_dDistance;
        const double targetSpeed = trip.m_accel.m_dTargetSpeed;
        // Registers the script for the dialog, so it has to come before the tap that opens it.
        c.drive();
        Tap(m_dash.get()->*c.tile);
        EXPECT_EQ(Settings::Current(), settings);
        // The file must not even be created, which is stricter than finding its values unchanged.
        EXPECT_FALSE(IniExists());
        EXPECT_EQ(AllTiles(), tiles);
        EXPECT_EQ(m_dash->m_pOdomDlg, nullptr);
        EXPECT_DOUBLE_EQ(trip.m_odometer1.m_dDistance, distance);
        EXPECT_DOUBLE_EQ(trip.m_odometer1.m_dFactor, 1.0);
        EXPECT_DOUBLE_EQ(trip.m_accel.m_dTargetSpeed, targetSpeed);
        EXPECT_EQ(trip.m_speedControl.m_nLimit1, 999);
    }
    // The link kept running through all of it: the next sentence arrives as it is.
    bool sawOpenError = false;
    // Written out instead of calling SendRmc, because this wait also has to watch for the open
    // error that a restarted link would show.
    const int target = m_dash->handled + 1;
    m_port->Pty().Write(Rmc("120020.00"));
    ASSERT_TRUE(WaitFor([&] {
        sawOpenError = sawOpenError || m_dash->m_strStatus == kOpenError;
        return m_dash->handled >= target;
    }));
    EXPECT_FALSE(sawOpenError);
    EXPECT_TRUE(m_dash->m_strStatus.startsWith(QStringLiteral("$GPRMC,120020.00")));
}

}  // namespace

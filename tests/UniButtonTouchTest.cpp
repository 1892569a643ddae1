// Touch screens: real touch events (Qt's touch test API with a touch screen device; Qt told to
// make no mouse events from touches, so only the tiles' own touch handling can press them)
// press and release the dashboard's tiles and the keypad's keys as a tap does, and a second
// finger presses no second tile.
#include "TestDashboard.h"

#include "app/VerstelApp.h"
#include "dialogs/NumPadDlg.h"

#include <QApplication>
#include <QPointingDevice>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A port with neither a comN link nor a device: the dashboard's reader reports it and stops.
constexpr int kNoPort = 90;

class RecordingDashboard : public TestDashboard
{
public:
    void OnCommand(int nID) override { commands.push_back(nID); }
    std::vector<int> commands;
};

class RecordingNumPad : public CNumPadDlg
{
public:
    void OnCommand(int nID) override { commands.push_back(nID); }
    std::vector<int> commands;
};

class UniButtonTouchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QCoreApplication::setAttribute(Qt::AA_SynthesizeMouseForUnhandledTouchEvents, false);
        theApp.ResetSettings(m_dir.path().toStdString());
        theApp.m_nComPort = kNoPort;
        theApp.m_pSoundPlayer = nullptr;
        m_dashboard = std::make_unique<RecordingDashboard>();
        m_dashboard->OnInitDialog();
        m_dashboard->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dashboard.get()));
    }

    void TearDown() override
    {
        theApp.m_gps.Stop();
        m_dashboard.reset();
        QCoreApplication::setAttribute(Qt::AA_SynthesizeMouseForUnhandledTouchEvents, true);
    }

    static QPoint Centre(const QWidget& tile) { return tile.geometry().center(); }

    QTemporaryDir m_dir;
    std::unique_ptr<RecordingDashboard> m_dashboard;
    // Qt keeps the device it is given; one for every test of the executable.
    static inline QPointingDevice* s_screen = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
};

TEST_F(UniButtonTouchTest, TapPressesAndReleasesEveryTile)
{
    RecordingDashboard& d = *m_dashboard;
    for (int id = CVerstelDlg::IDC_SPEED; id < CVerstelDlg::IDC_SPEED + CVerstelDlg::kTileCount; ++id) {
        SCOPED_TRACE(id);
        CUniButton& tile = *d.TileById(id);
        const std::size_t before = d.commands.size();
        QTest::touchEvent(&d, s_screen).press(0, Centre(tile), &d);
        EXPECT_TRUE(tile.isDown());
        QTest::touchEvent(&d, s_screen).release(0, Centre(tile), &d);
        EXPECT_FALSE(tile.isDown());
        ASSERT_EQ(d.commands.size(), before + 1);
        EXPECT_EQ(d.commands.back(), id);
    }
}

TEST_F(UniButtonTouchTest, SecondFingerPressesNoSecondTile)
{
    RecordingDashboard& d = *m_dashboard;
    CUniButton& speed = *d.TileById(CVerstelDlg::IDC_SPEED);
    CUniButton& status = *d.TileById(CVerstelDlg::IDC_SPEED + CVerstelDlg::kTileCount - 1);
    QTest::touchEvent(&d, s_screen).press(3, Centre(speed), &d);
    EXPECT_TRUE(speed.isDown());
    QTest::touchEvent(&d, s_screen).stationary(3).press(7, Centre(status), &d);
    EXPECT_TRUE(speed.isDown());
    EXPECT_FALSE(status.isDown());
    // The second finger lifted first: nothing; then the first: one tap of its tile.
    QTest::touchEvent(&d, s_screen).stationary(3).release(7, Centre(status), &d);
    EXPECT_TRUE(d.commands.empty());
    QTest::touchEvent(&d, s_screen).release(3, Centre(speed), &d);
    EXPECT_EQ(d.commands, std::vector<int>{CVerstelDlg::IDC_SPEED});
    EXPECT_FALSE(status.isDown());

    // Once the first finger is up, the next finger presses again.
    QTest::touchEvent(&d, s_screen).press(9, Centre(status), &d);
    QTest::touchEvent(&d, s_screen).release(9, Centre(status), &d);
    EXPECT_EQ(d.commands.back(), CVerstelDlg::IDC_SPEED + CVerstelDlg::kTileCount - 1);
}

TEST_F(UniButtonTouchTest, FingerSlidOffTheTileBeforeLiftingTapsNothing)
{
    RecordingDashboard& d = *m_dashboard;
    CUniButton& speed = *d.TileById(CVerstelDlg::IDC_SPEED);
    const QPoint outside(speed.geometry().right() + 40, speed.geometry().bottom() + 60);
    QTest::touchEvent(&d, s_screen).press(1, Centre(speed), &d);
    QTest::touchEvent(&d, s_screen).move(1, outside, &d);
    EXPECT_FALSE(speed.isDown());
    QTest::touchEvent(&d, s_screen).release(1, outside, &d);
    EXPECT_TRUE(d.commands.empty());
}

TEST_F(UniButtonTouchTest, TapPressesEveryKeypadKey)
{
    RecordingNumPad keypad;
    keypad.OnInitDialog();
    keypad.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&keypad));
    for (CUniButton& key : keypad.m_btnKeys) {
        SCOPED_TRACE(key.GetDlgCtrlID());
        const std::size_t before = keypad.commands.size();
        QTest::touchEvent(&keypad, s_screen).press(0, Centre(key), &keypad);
        EXPECT_TRUE(key.isDown());
        QTest::touchEvent(&keypad, s_screen).release(0, Centre(key), &keypad);
        ASSERT_EQ(keypad.commands.size(), before + 1);
        EXPECT_EQ(keypad.commands.back(), key.GetDlgCtrlID());
    }
}

}  // namespace

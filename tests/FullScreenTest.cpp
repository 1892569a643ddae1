// verstel --fullscreen on the car PC's panels: the scale factor, the dashboard and a dialog
// scaled by it, centred on the screen, and taps at the scaled positions (real X clicks under a
// private Xvfb) reaching the right tiles and keypad keys.
#include "TestDashboard.h"
#include "XvfbDisplay.h"
#include "WaitFor.h"

#include "program/FullScreen.h"
#include "app/VerstelApp.h"
#include "dialogs/NumPadDlg.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A port with neither a comN link nor a device: the dashboard's reader reports it and stops.
constexpr int kNoPort = 90;

struct Panel
{
    const char* name;
    int width;
    int height;
};

// Both panels are limited by their width: 800 / 738 and 1024 / 738.
const Panel kPanels[] = {{"p800x480", 800, 480}, {"p1024x600", 1024, 600}};

double FactorFor(const Panel& panel)
{
    return std::min(panel.width / 738.0, panel.height / 333.0);
}

// Records the commands of its tiles instead of acting on them: a tap opens nothing.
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

class FullScreenTest : public ::testing::TestWithParam<Panel>
{
protected:
    void TearDown() override
    {
        // Stopped first: the reader calls the dashboard until then.
        theApp.m_gps.Stop();
        m_dashboard.reset();
        m_app.reset();
        m_display.reset();
    }

    // The application as verstel --fullscreen makes it, on the given platform.
    void MakeScaledApp(const QByteArray& platform)
    {
        qputenv("QT_QPA_PLATFORM", platform);
        qunsetenv("QT_SCALE_FACTOR");
        m_argc = 1;
        auto probe = std::make_unique<QApplication>(m_argc, m_argv);
        m_app = RemakeScaledForFullScreen(std::move(probe), m_argc, m_argv);
        theApp.ResetSettings(m_dir.path().toStdString());
        theApp.m_nComPort = kNoPort;
        theApp.m_pSoundPlayer = nullptr;
    }

    // Qt's offscreen platform with one screen of the panel's size.
    void MakeOffscreenApp()
    {
        const Panel& panel = GetParam();
        QFile config(m_dir.filePath(QStringLiteral("screens.json")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(
            QStringLiteral("{\"screens\": [{\"name\": \"panel\", \"x\": 0, \"y\": 0, \"width\": %1, "
                           "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                .arg(panel.width)
                .arg(panel.height)
                .toUtf8());
        config.close();
        MakeScaledApp("offscreen:configfile=" + config.fileName().toUtf8());
    }

    // The dashboard shown as verstel --fullscreen shows it.
    void OpenDashboard()
    {
        m_dashboard = std::make_unique<RecordingDashboard>();
        ShowFullScreen(*m_dashboard);
        m_dashboard->OnInitDialog();
        m_dashboard->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dashboard.get()));
    }

    // Where the tile's centre must be on the panel, in its pixels: the 738 x 333 block scaled
    // by the factor and centred on the screen.
    QPointF PanelCentre(const CUniButton& tile) const
    {
        const Panel& panel = GetParam();
        const double f = QGuiApplication::primaryScreen()->devicePixelRatio();
        const QPointF margin((panel.width - 738.0 * f) / 2.0, (panel.height - 333.0 * f) / 2.0);
        const QPointF inBlock
            = QRectF(tile.geometry()).center() - QPointF(m_dashboard->m_btnSpeedTitle.pos());
        return margin + inBlock * f;
    }

    QTemporaryDir m_dir;
    int m_argc = 1;
    char m_name[8] = "verstel";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<XvfbDisplay> m_display;
    std::unique_ptr<QApplication> m_app;
    std::unique_ptr<RecordingDashboard> m_dashboard;
};

TEST_P(FullScreenTest, DashboardAndDialogsAreScaledToFitAndCentred)
{
    const Panel& panel = GetParam();
    MakeOffscreenApp();
    // The largest factor that fits, or a hair below it so that the window covers every pixel.
    const double f = QGuiApplication::primaryScreen()->devicePixelRatio();
    EXPECT_LE(f, FactorFor(panel) + 1e-9);
    EXPECT_GE(f, FactorFor(panel) * 0.995);
    OpenDashboard();

    // The window covers the panel, pixel for pixel.
    const QImage shot = m_dashboard->grab().toImage();
    EXPECT_EQ(shot.size(), QSize(panel.width, panel.height));
    const QRect window = m_dashboard->geometry();
    EXPECT_NEAR(window.x() * f, 0.0, 1.0);
    EXPECT_NEAR(window.y() * f, 0.0, 1.0);
    EXPECT_NEAR(window.width() * f, panel.width, 1.0);
    EXPECT_NEAR(window.height() * f, panel.height, 1.0);

    // The block keeps its 738 x 333 layout; on the panel it spans the width and sits in the middle.
    QRect block;
    for (int id = CVerstelDlg::IDC_SPEED; id < CVerstelDlg::IDC_SPEED + CVerstelDlg::kTileCount; ++id)
        block |= m_dashboard->TileById(id)->geometry();
    const double left = block.left() * f;
    const double right = panel.width - (block.right() + 1) * f;
    const double top = block.top() * f;
    const double bottom = panel.height - (block.bottom() + 1) * f;
    EXPECT_NEAR(left, right, 2.0);
    EXPECT_NEAR(top, bottom, 2.0);
    // Each tile is its size times the factor on the panel: the speed tile is 1.08 or 1.39 times larger.
    CUniButton& speed = m_dashboard->m_btnSpeed;
    const QImage tileShot = speed.grab().toImage();
    EXPECT_NEAR(tileShot.width(), speed.width() * f, 1.0);
    EXPECT_NEAR(tileShot.height(), speed.height() * f, 1.0);

    // A dialog opened from it: the keypad, scaled by the same factor and centred on the panel.
    CNumPadDlg keypad;
    keypad.OnInitDialog();
    keypad.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&keypad));
    EXPECT_EQ(keypad.size(), QSize(403, 363));
    const QImage keypadShot = keypad.grab().toImage();
    EXPECT_NEAR(keypadShot.width(), 403 * f, 1.0);
    EXPECT_NEAR(keypadShot.height(), 363 * f, 1.0);
    EXPECT_NEAR(keypad.geometry().center().x() * f, panel.width / 2.0, 2.0);
    EXPECT_NEAR(keypad.geometry().center().y() * f, panel.height / 2.0, 2.0);
}

// xdotool clicks at a pixel of the panel, as a finger on the touch screen does.
bool TapPanel(QPointF at)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QString::number(std::lround(at.x())),
                QString::number(std::lround(at.y())), QStringLiteral("click"), QStringLiteral("1")});
    return tool.waitForStarted() && WaitFor([&] { return tool.state() == QProcess::NotRunning; })
        && tool.exitCode() == 0;
}

TEST_P(FullScreenTest, TapsAtScaledPositionsReachTheirTilesAndKeys)
{
    const Panel& panel = GetParam();
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";
    m_display = std::make_unique<XvfbDisplay>(QStringLiteral("%1x%2x24").arg(panel.width).arg(panel.height));
    if (!m_display->IsRunning())
        GTEST_SKIP() << "no X server for this test: " << m_display->Error().toStdString();
    qputenv("DISPLAY", m_display->Name().toLatin1());
    // No window manager runs: the dashboard must take the screen by itself.
    MakeScaledApp("xcb");
    EXPECT_GE(QGuiApplication::primaryScreen()->devicePixelRatio(), FactorFor(panel) * 0.995);
    OpenDashboard();

    for (int id = CVerstelDlg::IDC_SPEED; id < CVerstelDlg::IDC_SPEED + CVerstelDlg::kTileCount; ++id) {
        SCOPED_TRACE(id);
        const std::size_t before = m_dashboard->commands.size();
        ASSERT_TRUE(TapPanel(PanelCentre(*m_dashboard->TileById(id))));
        ASSERT_TRUE(WaitFor([&] { return m_dashboard->commands.size() == before + 1; }));
        EXPECT_EQ(m_dashboard->commands.back(), id);
    }

    RecordingNumPad keypad;
    keypad.OnInitDialog();
    keypad.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&keypad));
    const double f = QGuiApplication::primaryScreen()->devicePixelRatio();
    const QPointF corner((panel.width - 403 * f) / 2.0, (panel.height - 363 * f) / 2.0);
    for (const CUniButton& key : keypad.m_btnKeys) {
        SCOPED_TRACE(key.GetDlgCtrlID());
        const std::size_t before = keypad.commands.size();
        ASSERT_TRUE(TapPanel(corner + QRectF(key.geometry()).center() * f));
        ASSERT_TRUE(WaitFor([&] { return keypad.commands.size() == before + 1; }));
        EXPECT_EQ(keypad.commands.back(), key.GetDlgCtrlID());
    }
}

INSTANTIATE_TEST_SUITE_P(Panels, FullScreenTest, ::testing::ValuesIn(kPanels),
                         [](const ::testing::TestParamInfo<Panel>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

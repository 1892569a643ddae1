// On a real X server, a tap on a tile must leave no pointer grab behind: another program's
// window receives the next click. Runs under a private Xvfb with xev as the other program and
// xdotool as the finger; skipped with a message when those are missing.
#include "UiTestSupport.h"
#include "XvfbDisplay.h"
#include "WaitFor.h"

#include "ui/ButtonRegion.h"
#include "ui/UniButton.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace uitest;

namespace {

constexpr int kRounds = 10;

XvfbDisplay* g_display = nullptr;
QString g_missing;

class XEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        for (const char* tool : {"xev", "xdotool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                g_missing += QStringLiteral("%1 is not installed (Debian packages x11-utils, xdotool); ")
                                 .arg(QString::fromLatin1(tool));
        if (!g_missing.isEmpty())
            return;
        m_display = std::make_unique<XvfbDisplay>();
        if (!m_display->IsRunning()) {
            g_missing = m_display->Error();
            return;
        }
        g_display = m_display.get();
        qputenv("DISPLAY", m_display->Name().toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    void TearDown() override
    {
        m_app.reset();
        m_display.reset();
    }

private:
    int m_argc = 1;
    char m_name[8] = "uitest";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<XvfbDisplay> m_display;
    std::unique_ptr<QApplication> m_app;
};

const ::testing::Environment* const kXEnvironment = ::testing::AddGlobalTestEnvironment(new XEnvironment);

// Runs xdotool on the test's display; Qt keeps handling its events meanwhile.
bool XDoTool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForStarted())
        return false;
    if (!WaitFor([&] { return tool.state() == QProcess::NotRunning; }))
        return false;
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// The other program: xev's window at (400, 100), 200 x 200, printing its button events.
class OtherClient
{
public:
    OtherClient()
    {
        m_xev.start(QStringLiteral("xev"),
                    {QStringLiteral("-geometry"), QStringLiteral("200x200+400+100"), QStringLiteral("-event"),
                     QStringLiteral("button")});
    }
    ~OtherClient()
    {
        m_xev.kill();
        m_xev.waitForFinished();
    }
    bool WaitShown()
    {
        return m_xev.waitForStarted()
            && XDoTool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--name"), QStringLiteral("Event Tester")});
    }
    int Presses()
    {
        m_output += m_xev.readAllStandardOutput();
        return static_cast<int>(m_output.count("ButtonPress event"));
    }

private:
    QProcess m_xev;
    QByteArray m_output;
};

QStringList MoveTo(int x, int y)
{
    return {QStringLiteral("mousemove"), QString::number(x), QString::number(y)};
}

const QStringList kClick = {QStringLiteral("click"), QStringLiteral("1")};

TEST(PointerGrabTest, AfterATapTheOtherProgramGetsTheNextClickEveryRound)
{
    if (g_display == nullptr)
        GTEST_SKIP() << "no X server for this test: " << g_missing.toStdString();
    RecordingDialog dialog;
    dialog.onCommand = [](int) {};
    dialog.setGeometry(0, 0, 200, 120);
    auto* tile = new CUniButton;
    ASSERT_TRUE(
        tile->CreateButton(QStringLiteral("Ввод"), MakeButtonRegion(10, 60, 100, 15), &dialog, 1024, 20, 30));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    OtherClient other;
    ASSERT_TRUE(other.WaitShown()) << "xev's window did not appear";
    const QPoint onTile = tile->mapToGlobal(QPoint(50, 30));

    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE(round);
        const std::size_t commands = dialog.commands.size();
        // The tap, then the pointer rests on the tile: it is hovered, as before.
        ASSERT_TRUE(XDoTool(MoveTo(onTile.x(), onTile.y()) + kClick));
        ASSERT_TRUE(WaitFor([&] { return dialog.commands.size() == commands + 1; }));
        ASSERT_TRUE(XDoTool(MoveTo(onTile.x() + 5, onTile.y() + 2)));
        ASSERT_TRUE(WaitFor([&] { return tile->m_bHover; }));
        // Whether anything holds the pointer shows in where the next click goes (Qt's own grabber
        // stays empty either way).
        // Onto the other program's window and a click there at once, as a finger does: no
        // time for Verstel to see the pointer leave first.
        const int presses = other.Presses();
        ASSERT_TRUE(XDoTool(MoveTo(500, 200) + kClick));
        EXPECT_TRUE(WaitFor([&] { return other.Presses() == presses + 1; }))
            << "the other program did not receive the click";
        EXPECT_TRUE(WaitFor([&] { return !tile->m_bHover; }));
        EXPECT_EQ(dialog.commands.size(), commands + 1);
    }
}

}  // namespace

// CScreenAwake on a private Xvfb whose screen saver starts after one idle second: while it
// lives the saver stays off, and after it the saver comes on again, the server's settings
// untouched by it.
#include "XvfbDisplay.h"

#include "program/ScreenAwake.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {

// The saver's timeout on the test's server, and how long a test stays idle to see it start.
constexpr int kTimeoutS = 1;
constexpr int kIdleMs = 2500;

class ScreenAwakeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_display = std::make_unique<XvfbDisplay>();
        if (!m_display->IsRunning())
            GTEST_SKIP() << "no X server for this test: " << m_display->Error().toStdString();
        qputenv("DISPLAY", m_display->Name().toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
        m_x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
        XSetScreenSaver(m_x, kTimeoutS, 0, DontPreferBlanking, AllowExposures);
    }
    void TearDown() override
    {
        m_app.reset();
        m_display.reset();
    }

    // Whether the saver is on after the server has been idle a while.
    bool SaverOnAfterIdle()
    {
        XResetScreenSaver(m_x);
        XFlush(m_x);
        QTest::qWait(kIdleMs);
        XScreenSaverInfo* info = XScreenSaverAllocInfo();
        XScreenSaverQueryInfo(m_x, DefaultRootWindow(m_x), info);
        const bool on = info->state == ScreenSaverOn;
        XFree(info);
        return on;
    }

    int m_argc = 1;
    char m_name[8] = "verstel";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<XvfbDisplay> m_display;
    std::unique_ptr<QApplication> m_app;
    Display* m_x = nullptr;
};

TEST_F(ScreenAwakeTest, SaverStaysOffWhileItLivesAndComesBackAfter)
{
    ASSERT_TRUE(SaverOnAfterIdle()) << "the test server's screen saver does not start";
    {
        const CScreenAwake awake;
        ASSERT_TRUE(awake.IsActive());
        EXPECT_FALSE(SaverOnAfterIdle());
    }
    EXPECT_TRUE(SaverOnAfterIdle());
    // The server's own settings are as the test set them.
    int timeout = 0;
    int interval = 0;
    int blanking = 0;
    int exposures = 0;
    XGetScreenSaver(m_x, &timeout, &interval, &blanking, &exposures);
    EXPECT_EQ(timeout, kTimeoutS);
}

}  // namespace

/*
 * Suspends the X server's screen saver over Qt's own X connection for the lifetime of one object.
 * The constructor does so only when that connection exists and the extension is recent enough;
 * m_bActive records it, so the destructor lifts only a suspension that was made.
 */
#include "program/ScreenAwake.h"

#include <QGuiApplication>

#ifdef VERSTEL_HAVE_XSS
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#endif

namespace {

#ifdef VERSTEL_HAVE_XSS
// The X connection Qt uses, or null on other platforms.
Display* XDisplay()
{
    const auto* x11
        = qGuiApp == nullptr ? nullptr : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 == nullptr ? nullptr : x11->display();
}

// The server must have the extension at version 1.1, where Suspend came in.
bool CanSuspend(Display* display)
{
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    return XScreenSaverQueryExtension(display, &event, &error) != 0
        && XScreenSaverQueryVersion(display, &major, &minor) != 0
        && (major > 1 || (major == 1 && minor >= 1));
}
#endif

}  // namespace

CScreenAwake::CScreenAwake()
{
#ifdef VERSTEL_HAVE_XSS
    Display* display = XDisplay();
    if (display == nullptr || !CanSuspend(display))
        return;
    XScreenSaverSuspend(display, True);
    XFlush(display);
    m_bActive = true;
#endif
}

CScreenAwake::~CScreenAwake()
{
#ifdef VERSTEL_HAVE_XSS
    if (!m_bActive)
        return;
    // Fetched again, not stored: it is null once the application object is gone, and then there is
    // no connection left to use.
    if (Display* display = XDisplay()) {
        XScreenSaverSuspend(display, False);
        XFlush(display);
    }
#endif
}

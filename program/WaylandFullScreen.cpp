#include "program/WaylandFullScreen.h"

#include "program/FullScreen.h"
#include "program/FullScreenProbe.h"

#include <QGuiApplication>
#include <QScreen>
#include <private/qhighdpiscaling_p.h>

namespace {

// How long the compositor has to give a full-screen size (cage gives it about 0.1 s after the
// window's first picture); after that the output's size stands.
constexpr std::chrono::milliseconds kProbeWait(2000);

}  // namespace

bool OnWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void ScaleForWaylandFullScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr || screen->geometry().isEmpty())
        return;
    // The size the compositor gives a full-screen window (the output's, or all outputs' where
    // it spans them), in the units Qt lays windows out in now: a factor the user gave is
    // already divided out, and is multiplied into the new one as on X11.
    const double factor = FullScreenFactor(ProbeFullScreenSize(*screen, kProbeWait));
    bool given = false;
    const double user = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&given);
    // The factor Qt reads from QT_SCALE_FACTOR at its start, set here in its place; no window
    // exists yet, so every window and dialog is made at the new factor.
    QHighDpiScaling::setGlobalFactor((given && user > 0.0 ? user : 1.0) * factor);
}

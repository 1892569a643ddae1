#include "program/WaylandFullScreen.h"

#include "program/FullScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <private/qhighdpiscaling_p.h>

bool OnWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void ScaleForWaylandFullScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr || screen->geometry().isEmpty())
        return;
    // The screen's size in the units Qt lays windows out in now: a factor the user gave is
    // already divided out, and is multiplied into the new one as on X11.
    const double factor = FullScreenFactor(screen->geometry().size());
    bool given = false;
    const double user = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&given);
    // The factor Qt reads from QT_SCALE_FACTOR at its start, set here in its place; no window
    // exists yet, so every window and dialog is made at the new factor.
    QHighDpiScaling::setGlobalFactor((given && user > 0.0 ? user : 1.0) * factor);
}

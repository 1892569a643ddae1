#include "program/FullScreen.h"

#include "program/WaylandFullScreen.h"

#include <QApplication>
#include <QInputDevice>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// The dashboard's client area at factor 1.
constexpr QSizeF kDashboard(738.0, 333.0);

// Qt keeps sizes in whole logical pixels and rounds on the way to and from the screen's
// pixels: a side that is not a whole number of logical pixels can come back a pixel short,
// a stripe the window does not cover.
bool SideRoundTrips(int pixels, double factor)
{
    return qRound(qRound(pixels / factor) * factor) == pixels;
}

// The largest factor not above fit at which both sides of the screen survive that rounding:
// one side a whole number of logical pixels, the other close enough to one.
double WholePixelScale(QSize screen, double fit)
{
    double best = 0.0;
    for (const int side : {screen.width(), screen.height()}) {
        const int first = static_cast<int>(std::ceil(side / fit - 1e-9));
        for (int logical = first; logical < first + 64; ++logical) {
            const double factor = static_cast<double>(side) / logical;
            if (factor <= fit && factor > best && SideRoundTrips(screen.width(), factor)
                && SideRoundTrips(screen.height(), factor)) {
                best = factor;
                break;
            }
        }
    }
    return best > 0.0 ? best : fit;
}

}  // namespace

double FullScreenScale(QSizeF screen)
{
    if (screen.isEmpty())
        return 1.0;
    return std::min(screen.width() / kDashboard.width(), screen.height() / kDashboard.height());
}

double FullScreenFactor(QSize screen)
{
    return WholePixelScale(screen, FullScreenScale(screen.toSizeF()));
}

std::unique_ptr<QApplication> RemakeScaledForFullScreen(std::unique_ptr<QApplication> app, int& argc,
                                                        char** argv)
{
    // A second application shows no window on Wayland: the one there is scaled in place.
    if (OnWayland()) {
        ScaleForWaylandFullScreen();
        return app;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return app;
    // The screen's size in the units Qt lays windows out in now, so that a factor the user
    // gave already is part of the new one.
    const double factor = FullScreenFactor(screen->geometry().size());
    bool given = false;
    const double user = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&given);
    app.reset();
    qputenv("QT_SCALE_FACTOR", QByteArray::number((given && user > 0.0 ? user : 1.0) * factor, 'g', 10));
    // Any factor as it is: rounded, the dashboard would no longer fit the screen exactly.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    return std::make_unique<QApplication>(argc, argv);
}

void ShowFullScreen(QWidget& window)
{
    window.setWindowFlag(Qt::FramelessWindowHint);
    if (const QScreen* screen = window.screen())
        window.setGeometry(screen->geometry());
    // A window manager keeps it above its panels only when it is asked for full screen.
    window.setWindowState(window.windowState() | Qt::WindowFullScreen);
}

bool HasTouchScreen()
{
    const auto devices = QInputDevice::devices();
    return std::any_of(devices.begin(), devices.end(), [](const QInputDevice* device) {
        return device->type() == QInputDevice::DeviceType::TouchScreen;
    });
}

#include "app/FullScreen.h"

#include <QApplication>
#include <QInputDevice>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The dashboard's client area at factor 1.
constexpr QSizeF kDashboard(738.0, 333.0);

}  // namespace

double FullScreenScale(QSizeF screen)
{
    if (screen.isEmpty())
        return 1.0;
    return std::min(screen.width() / kDashboard.width(), screen.height() / kDashboard.height());
}

std::unique_ptr<QApplication> RemakeScaledForFullScreen(std::unique_ptr<QApplication> app, int& argc,
                                                        char** argv)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return app;
    // The screen's size in the units Qt lays windows out in now, so that a factor the user
    // gave already is part of the new one.
    const double factor = FullScreenScale(screen->geometry().size().toSizeF());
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

#include "program/FullScreenProbe.h"

#include <QEventLoop>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QTimer>

namespace {

// A size no compositor gives a full-screen window: until the window has another, the
// compositor has not said. A configure of 0 x 0 (size of the client's choosing) leaves it.
constexpr QSize kAsked(64, 64);

// Shows black: the picture the compositor may wait for before it gives the size.
class CProbeWindow : public QRasterWindow
{
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), Qt::black); }
};

}  // namespace

QSize ProbeFullScreenSize(QScreen& screen, std::chrono::milliseconds wait)
{
    QSize given;
    {
        CProbeWindow probe;
        probe.setScreen(&screen);
        probe.setFlag(Qt::FramelessWindowHint);
        probe.resize(kAsked);
        QEventLoop loop;
        const auto sized = [&probe, &loop] {
            if (probe.size() != kAsked && !probe.size().isEmpty())
                loop.quit();
        };
        QObject::connect(&probe, &QWindow::widthChanged, &loop, sized);
        QObject::connect(&probe, &QWindow::heightChanged, &loop, sized);
        QTimer::singleShot(wait, &loop, &QEventLoop::quit);
        probe.showFullScreen();
        loop.exec();
        if (probe.size() != kAsked && !probe.size().isEmpty())
            given = probe.size();
        probe.destroy();
    }
    return given.isValid() ? given : screen.geometry().size();
}

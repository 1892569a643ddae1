// Draws the speed-camera pictogram of the new-camera dialog: a white road-sign plate with a
// black camera on a bracket and its radar waves. Usage: verstel-make-picture <output.png>
#include "Version.h"

#include <QCommandLineParser>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {
constexpr int kWidth = 200;
constexpr int kHeight = 150;

void DrawPlate(QPainter& painter)
{
    painter.save();
    painter.setPen(QPen(Qt::black, 6));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(4, 4, kWidth - 8, kHeight - 8), 14, 14);
    painter.restore();
}

void DrawCamera(QPainter& painter)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // Post and bracket holding the camera from below.
    painter.drawRect(QRectF(128, 86, 10, 46));
    painter.drawRect(QRectF(104, 80, 40, 10));
    // Body, tilted a little towards the road.
    painter.translate(112, 62);
    painter.rotate(-8);
    painter.drawRoundedRect(QRectF(-40, -22, 88, 44), 8, 8);
    // Sun visor over the front.
    QPainterPath visor;
    visor.moveTo(-48, -30);
    visor.lineTo(40, -30);
    visor.lineTo(40, -22);
    visor.lineTo(-40, -22);
    visor.closeSubpath();
    painter.drawPath(visor);
    // Lens hood and lens with a white ring so it reads at a small size.
    painter.drawRect(QRectF(-60, -14, 22, 28));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(-60, 0), 12, 12);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(-60, 0), 7, 7);
    painter.restore();
}

void DrawWaves(QPainter& painter)
{
    painter.save();
    painter.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    const QPointF lens(50, 71);
    for (int i = 1; i <= 3; ++i) {
        const double r = 9.0 * i;
        // Qt angles are in sixteenths of a degree; the waves open towards the lower left.
        painter.drawArc(QRectF(lens.x() - r, lens.y() - r, 2 * r, 2 * r), 16 * 150, 16 * 70);
    }
    painter.restore();
}
constexpr const char kUsage[]
    = "Usage: verstel-make-picture OUTPUT.png\n"
      "Draws the new-camera dialog's picture into OUTPUT.png.\n"
      "  --version   show the version\n"
      "  --help      show this help\n"
      "Exit status: 0 written, 1 the file could not be written, 2 wrong arguments.\n";
}  // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption version("version");
    parser.addOptions({help, version});
    const bool parsed = parser.parse(arguments);
    if (parsed && parser.isSet(help)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (parsed && parser.isSet(version)) {
        std::printf("verstel-make-picture %s\n", kVerstelVersion);
        return 0;
    }
    if (!parsed || parser.positionalArguments().size() != 1) {
        const QString error = parsed ? QStringLiteral("one OUTPUT.png is needed") : parser.errorText();
        std::fprintf(stderr, "verstel-make-picture: %s\n%s", error.toLocal8Bit().constData(), kUsage);
        return 2;
    }
    // Shapes only, no text: painting on a QImage needs no application object.
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawPlate(painter);
    DrawWaves(painter);
    DrawCamera(painter);
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "verstel-make-picture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

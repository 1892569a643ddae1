// verstel-gallery OUT_DIR: pictures of the touch controls, to look at them without a car.
#include "tools/verstel-gallery/Gallery.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kOk = 0;
constexpr int kFailure = 1;
constexpr int kUsage = 2;

void PrintUsage(std::FILE* out)
{
    std::fputs(
        "Usage: verstel-gallery OUT_DIR\n"
        "Writes PNG pictures of Verstel's touch controls into OUT_DIR (made if missing):\n"
        "  tile-{normal,pressed,hover,disabled}.png  the dashboard's \"Максимум\" tile\n"
        "  region-00.png .. region-15.png            tile shapes for each corner set\n"
        "  edge{1,2}-{raised,sunken}.png             one- and two-pixel bevels\n"
        "  label-{plain,display,framed}.png          the three kinds of label\n"
        "  dialog-background.png                     the tiled dialog background\n"
        "Exit status: 0 written, 1 a file could not be written, 2 wrong arguments.\n",
        out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        PrintUsage(stdout);
        return kOk;
    }
    if (argc != 2 || argv[1][0] == '\0' || argv[1][0] == '-') {
        PrintUsage(stderr);
        return kUsage;
    }
    // Only pictures are made: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const QString outDir = QString::fromLocal8Bit(argv[1]);
    QDir dir;
    if (!dir.mkpath(outDir)) {
        std::fprintf(stderr, "verstel-gallery: cannot make the folder %s\n", argv[1]);
        return kFailure;
    }
    Gallery gallery{QDir(outDir)};
    if (!gallery.WriteAll()) {
        std::fprintf(stderr, "verstel-gallery: cannot write %s\n",
                     gallery.Failed().toLocal8Bit().constData());
        return kFailure;
    }
    std::printf("%lld pictures written to %s\n", static_cast<long long>(gallery.Written().size()),
                argv[1]);
    return kOk;
}

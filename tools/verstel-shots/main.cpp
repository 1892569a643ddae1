// verstel-shots OUT_DIR: pictures of the dashboard and of every dialog, for the README and
// for looking at the program without a car.
#include "tools/verstel-shots/Shots.h"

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
        "Usage: verstel-shots OUT_DIR\n"
        "Renders Verstel's windows off screen into PNG files in OUT_DIR (made if missing):\n"
        "  dashboard.png             the dashboard after a short drive from a simulated receiver\n"
        "  keypad.png                the numeric keypad\n"
        "  speed-settings.png        speed control thresholds and sounds\n"
        "  accel-settings.png        acceleration run targets\n"
        "  gps-settings.png          the receiver's port and speed\n"
        "  odometer-calibration.png  odometer calibration while measuring\n"
        "  run-results.png           the results of an acceleration run\n"
        "  new-camera.png            the new camera dialog with Image00151.png of the\n"
        "                            current directory (nothing drawn if it is missing)\n"
        "Settings files and serial ports are not touched: the dashboard uses the default\n"
        "settings and a pseudo-terminal in a temporary directory.\n"
        "Exit status: 0 written, 1 something failed, 2 wrong arguments.\n",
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
    // The same pixels with or without a desktop.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const QString outDir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "verstel-shots: cannot make the folder %s\n", argv[1]);
        return kFailure;
    }
    CShots shots{QDir(outDir)};
    if (!shots.WriteAll()) {
        std::fprintf(stderr, "verstel-shots: %s\n", shots.Error().toLocal8Bit().constData());
        return kFailure;
    }
    std::printf("%lld pictures written to %s\n", static_cast<long long>(shots.Written().size()), argv[1]);
    return kOk;
}

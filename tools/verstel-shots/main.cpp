// verstel-shots OUT_DIR: pictures of the dashboard and of every dialog, for the README and
// for looking at the program without a car.
#include "tools/common/PictureToolMain.h"
#include "tools/verstel-shots/Shots.h"

// The work is described first and run afterwards: the tool's name, its help text and the callback
// that makes the pictures go into one constant object, and the value RunPictureTool returns for it
// becomes the exit status of the process.
int main(int argc, char** argv)
{
    const PictureTool tool{
        "verstel-shots",
        "Usage: verstel-shots OUT_DIR\n"
        "Renders Verstel's windows off screen into PNG files in OUT_DIR (made if missing):\n"
        "  dashboard.png             the dashboard after a short drive from a simulated receiver\n"
        "  keypad.png                the numeric keypad\n"
        "  speed-settings.png        speed control thresholds and sounds\n"
        "  accel-settings.png        acceleration run targets\n"
        "  gps-settings.png          the receiver's port and speed\n"
        "  odometer-calibration.png  odometer calibration while measuring\n"
        "  run-results.png           the results of an acceleration run\n"
        "  braking-results.png       the results of a braking run\n"
        "  new-camera.png            the new camera dialog with Image00151.png of the\n"
        "                            current directory (nothing drawn if it is missing:\n"
        "                            run it in res/)\n"
        "  dashboard-night.png, keypad-night.png, ... new-camera-night.png: the same\n"
        "                            in the night's colours (verstel --colours night)\n"
        "  fullscreen-800x480-dashboard.png, fullscreen-800x480-keypad.png,\n"
        "  fullscreen-800x480-speed-settings.png and the same for 1024x600: the whole\n"
        "                            screen of such a panel under verstel --fullscreen, the\n"
        "                            dashboard alone and with two of its dialogs open\n"
        "  --version                 show the version\n"
        "  --help                    show this help\n"
        "Settings files and serial ports are not touched: the dashboard uses the default\n"
        "settings and a pseudo-terminal in a temporary directory.\n"
        "Exit status: 0 written, 1 something failed, 2 wrong arguments.\n",
        true,
        [](const QDir& outDir, QStringList& written, QString& error) {
            // The variable is unset in an ordinary run, and qEnvironmentVariable then gives an
            // empty string as the panel. A value such as 800x480 marks this process as the one
            // that draws that panel's full-screen pictures.
            CShots shots{outDir, qEnvironmentVariable(CShots::kPanelVariable)};
            const bool ok = shots.WriteAll();
            // Both are handed over whatever WriteAll returned, so after a failure the caller still
            // gets the names recorded before it along with the reason. They must be read after
            // WriteAll has run and before the callback ends, because the accessors return
            // references into shots, which is destroyed there.
            written = shots.Written();
            error = shots.Error();
            return ok;
        },
    };
    return RunPictureTool(argc, argv, tool);
}

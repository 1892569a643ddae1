// verstel-gallery OUT_DIR: pictures of the touch controls, to look at them without a car.
#include "tools/common/PictureToolMain.h"
#include "tools/verstel-gallery/Gallery.h"

// Hands a filled-in tool description to RunPictureTool, which gets the raw arguments; the drawing
// itself sits in the callback.
int main(int argc, char** argv)
{
    const PictureTool tool{
        "verstel-gallery",
        "Usage: verstel-gallery OUT_DIR\n"
        "Writes PNG pictures of Verstel's touch controls into OUT_DIR (made if missing):\n"
        "  tile-{normal,pressed,hover,disabled}.png  the dashboard's \"Максимум\" tile\n"
        "  region-00.png .. region-15.png            tile shapes for each corner set\n"
        "  edge{1,2}-{raised,sunken}.png             one- and two-pixel bevels\n"
        "  label-{plain,display,framed}.png          the three kinds of label\n"
        "  dialog-background.png                     the tiled dialog background\n"
        "  --version                                 show the version\n"
        "  --help                                    show this help\n"
        "Exit status: 0 written, 1 a file could not be written, 2 wrong arguments.\n",
        false,
        [](const QDir& outDir, QStringList& written, QString& error) {
            // The gallery lives only for this call, so whatever the caller needs is copied into
            // written and error before it ends.
            Gallery gallery{outDir};
            const bool ok = gallery.WriteAll();
            // Copied before ok is looked at: after a failure the caller still gets the names of
            // the files that were finished.
            written = gallery.Written();
            // On success error is left as it came in.
            if (!ok)
                error = QStringLiteral("cannot write ") + gallery.Failed();
            return ok;
        },
    };
    return RunPictureTool(argc, argv, tool);
}

// Writes the program's icon as the PNG that desktops look up: verstel-xpm-to-png IN.xpm OUT.png SIZE
// (the 32 x 32 drawing scaled up by whole pixels, so that it stays sharp).
#include <QImage>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: verstel-xpm-to-png IN.xpm OUT.png SIZE\n", stderr);
        return 2;
    }
    const QImage icon(QString::fromLocal8Bit(argv[1]), "XPM");
    const int size = std::atoi(argv[3]);
    if (icon.isNull() || size <= 0 || size % icon.width() != 0) {
        std::fprintf(stderr, "verstel-xpm-to-png: cannot make a %s px icon from %s\n", argv[3], argv[1]);
        return 1;
    }
    const QImage scaled = icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!scaled.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "verstel-xpm-to-png: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

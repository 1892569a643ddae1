/*
 * Hands out pictures from Qt's built-in resources (the ":/" paths) by number; other numbers give a
 * null object.
 */
#include "res/Resources.h"

QImage LoadBitmapResource(int id)
{
    if (id != IDB_BACKGROUND)
        return {};
    return QImage(QStringLiteral(":/res/bitmap129.ppm")).convertToFormat(QImage::Format_RGB32);
}

QIcon LoadIconResource(int id)
{
    if (id != IDR_MAINFRAME)
        return {};
    return QIcon(QStringLiteral(":/res/icon128.xpm"));
}

#pragma once
#include <QIcon>
#include <QImage>

// Numbers of the program's own pictures.
constexpr int IDB_BACKGROUND = 129;
constexpr int IDR_MAINFRAME = 128;

// Bitmap resource by number (129: the 6 x 8 background tile); a null image if unknown.
QImage LoadBitmapResource(int id);

// Icon resource by number (128: the application icon); a null icon if unknown.
QIcon LoadIconResource(int id);

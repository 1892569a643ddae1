#pragma once
#include <QRegion>

// Corner flags of MakeButtonRegion.
constexpr int CORNER_TOPLEFT = 1;
constexpr int CORNER_TOPRIGHT = 2;
constexpr int CORNER_BOTTOMRIGHT = 4;
constexpr int CORNER_BOTTOMLEFT = 8;

// The shape of a tile: the rectangle (0, 0)-(nWidth, nHeight), right and bottom exclusive,
// with every corner whose flag is set in nCorners rounded by a quarter ellipse of diameter
// 2 x nRadius and the others square. 15 rounds all four, 0 gives a plain rectangle.
QRegion MakeButtonRegion(int nRadius, int nHeight, int nWidth, int nCorners);

// A rounded rectangle (left, top)-(right, bottom) whose corners are quarters of an
// ellipse nEllipseW wide and nEllipseH high; square when either is 0 or less.
QRegion RoundRectRegion(int left, int top, int right, int bottom, int nEllipseW, int nEllipseH);

/*
 * Builds tile outlines by uniting rectangles with ellipses placed in the corners. Both functions
 * lay a full-height bar and a full-width bar across each other, then fill the corners left open.
 * Coordinates are edges with right and bottom exclusive, and a piece whose edges cross adds
 * nothing.
 */
#include "ui/ButtonRegion.h"

#include <algorithm>

namespace {

// A rectangle region from edges; empty when the edges cross.
QRegion Box(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top)
        return {};
    return QRegion(left, top, right - left, bottom - top);
}

QRegion Ellipse(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top)
        return {};
    return QRegion(left, top, right - left, bottom - top, QRegion::Ellipse);
}

}  // namespace

QRegion MakeButtonRegion(int nRadius, int nHeight, int nWidth, int nCorners)
{
    const int r = nRadius;
    const int w = nWidth;
    const int h = nHeight;
    // With w = 100, h = 60 and r = 10 the bars cover x 10 to 90 and y 10 to 50, leaving four 10 x
    // 10 corners.
    QRegion rgn = Box(r, 0, w - r, h);
    rgn += Box(0, r, w, h - r);
    rgn += (nCorners & CORNER_TOPLEFT) ? Ellipse(0, 0, 2 * r, 2 * r) : Box(0, 0, r, r);
    rgn += (nCorners & CORNER_TOPRIGHT) ? Ellipse(w - 2 * r, 0, w, 2 * r) : Box(w - r, 0, w, r);
    rgn += (nCorners & CORNER_BOTTOMRIGHT) ? Ellipse(w - 2 * r, h - 2 * r, w, h) : Box(w - r, h - r, w, h);
    rgn += (nCorners & CORNER_BOTTOMLEFT) ? Ellipse(0, h - 2 * r, 2 * r, h) : Box(0, h - r, r, h);
    // Corner pieces of a radius larger than the box must not reach outside it.
    return rgn & Box(0, 0, w, h);
}

QRegion RoundRectRegion(int left, int top, int right, int bottom, int nEllipseW, int nEllipseH)
{
    const int w = right - left;
    const int h = bottom - top;
    if (w <= 0 || h <= 0)
        return {};
    if (nEllipseW <= 0 || nEllipseH <= 0)
        return Box(left, top, right, bottom);
    // An ellipse larger than the rectangle is cut to its size: 40 x 40 in a 100 x 20 rectangle
    // becomes 40 x 20.
    const int ew = std::min(nEllipseW, w);
    const int eh = std::min(nEllipseH, h);
    QRegion rgn = Box(left + ew / 2, top, right - ew / 2, bottom);
    rgn += Box(left, top + eh / 2, right, bottom - eh / 2);
    rgn += Ellipse(left, top, left + ew, top + eh);
    rgn += Ellipse(right - ew, top, right, top + eh);
    rgn += Ellipse(right - ew, bottom - eh, right, bottom);
    rgn += Ellipse(left, bottom - eh, left + ew, bottom);
    return rgn;
}

#include "ui/TilePaint.h"

#include <QPainter>

namespace {

// Rows of the picture copied by one drawImage in an unscaled paint.
constexpr int kPaintBand = 48;

}  // namespace

void PaintTilePicture(QPainter& painter, const QImage& picture, const QRegion& shape, bool bClip)
{
    // A scaled window is drawn in one piece, as scaling samples across band edges, and
    // clipped to the scaled shape.
    if (painter.deviceTransform().type() > QTransform::TxTranslate) {
        painter.save();
        painter.setClipRegion(shape);
        // Qt's raster engine scales a picture by one of two methods, chosen by whether the clip
        // comes to one rectangle, and at a fractional scale they can pick different rows of
        // the picture for a screen row. A shaped tile's whole paint (clipped to its shape)
        // takes the general one; a repaint of a part of it, clipped to a rectangle, must take
        // it too, or its rows would not meet the rows around them. SourceAtop keeps to the
        // general method and, over the opaque window, gives the pixels SourceOver gives.
        // (A rectangular tile keeps the rectangle method: it is repainted whole, see
        // ScaledRepaintPart.)
        if (shape.rectCount() > 1)
            painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.drawImage(QPoint(0, 0), picture);
        painter.restore();
        return;
    }
    if (bClip) {
        painter.save();
        painter.setClipRegion(shape);
    }
    // Qt's raster engine hands a copy through a shaped clip to its thread pool once the copy
    // covers about 96 rows; in bands of fewer rows it stays on this thread (same pixels).
    for (int y = 0; y < picture.height(); y += kPaintBand)
        painter.drawImage(QPoint(0, y), picture, QRect(0, y, picture.width(), kPaintBand));
    if (bClip)
        painter.restore();
}

QRegion ScaledRepaintPart(const QRegion& shape, const QRegion& changed, int width)
{
    // Scaled, a screen row or column can take its pixels from either of two rows or columns of
    // the picture, and which one Qt's raster engine picks depends on where the clip lets a run
    // of pixels start. So a part is repainted only where that comes out as in a repaint of the
    // whole shape: on a shaped tile (drawn by the general method, see PaintTilePicture), the
    // rows of the change and one more above and below, from the shape's left edge, where the
    // shape is one rectangle across (its rounded corners are not), so that each screen row's
    // run starts where it starts in the whole repaint. A rectangular tile, whose picture Qt
    // scales from the clip's corner, and a change near the corners are repainted whole.
    if (shape.rectCount() <= 1)
        return shape;
    const QRect box = changed.boundingRect();
    const QRect rows(0, box.top() - 1, width, box.height() + 2);
    if (shape.intersected(rows.adjusted(0, -1, 0, 1)).rectCount() != 1)
        return shape;
    // A row's pixels depend on where its run starts, not on where it ends.
    return shape.intersected(rows.adjusted(0, 0, box.right() + 2 - width, 0));
}

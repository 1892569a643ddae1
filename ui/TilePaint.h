#pragma once
#include <QImage>
#include <QRegion>

class QPainter;

// How a tile's picture reaches the window, unscaled and in a window scaled by a fractional
// factor (the full-screen dashboard).

// Copies the tile's picture at (0, 0) of the painter, within shape. Unscaled, the painter is
// clipped to the shape only when bClip is set (a widget's own paint is already clipped to its
// mask); scaled, it always is.
void PaintTilePicture(QPainter& painter, const QImage& picture, const QRegion& shape, bool bClip);

// In a scaled window, the part of a tile (shape, its box width wide) to repaint so that the
// pixels that changed (changed, not empty) come out as a repaint of the whole shape gives them.
QRegion ScaledRepaintPart(const QRegion& shape, const QRegion& changed, int width);

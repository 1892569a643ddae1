#pragma once
#include "platform/ColorRef.h"

#include <QPoint>
#include <QRegion>
#include <QSize>

// The four looks of a tile, each a picture of its own.
enum class TileLook {
    Normal,
    Pressed,
    Hover,
    Disabled
};

constexpr int kTileLooks = 4;

// Everything a tile's pictures show but its text: the face of each look, the bevel, where the
// text starts, the shape and the picture's size. A change of text alone keeps the frame.
struct TileFrame
{
    COLORREF faces[kTileLooks] = {};  // by TileLook
    // Bevel: 1 or 2 pixels (any other value draws 1); also the pressed text's shift.
    int edge = 1;
    // -1: rows centred; otherwise the x at which every row starts.
    int textX = -1;
    // Pixels inside it are the tile's; its box starts at (0, 0).
    QRegion shape;
    QSize size;
    // The text block is centred on it (across only when textX is -1).
    QPoint centre;

    bool operator==(const TileFrame&) const = default;
};

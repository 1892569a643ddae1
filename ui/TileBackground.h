#pragma once
#include "platform/ColorRef.h"
#include "ui/ColourScheme.h"

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <cstddef>

class QPainter;

// What a tile's pictures have before any text is drawn on them, for one shape and size: black
// outside the shape (never shown), the face inside it; and the bevel's rims, drawn over the
// text last. The background of a face is the same for every text, so each is made once and
// copied; the last four faces are kept while the shape and size stay. Faces and bevel are in
// the colours of one scheme: the face asked for is the day's.
class TileBackground
{
public:
    explicit TileBackground(ColourScheme scheme = ColourScheme::Day)
        : m_scheme(scheme)
    {}

    // Takes shape (its box starting at (0, 0)) in pictures of size; what was made for another
    // shape or size is dropped.
    void Fit(const QRegion& shape, QSize size);

    // A picture of the size: black outside the shape, face (in the scheme) inside it.
    QImage Face(COLORREF face);

    // Draws the bevel on the shape's rims: 2 pixels deep when edge is 2, else 1; sunken for a
    // tile held down. With a non-null `within`, only the rims' pixels in it are drawn (text
    // drawn over a part of a picture leaves the rest of its bevel as it was).
    void DrawBevel(QPainter& painter, int edge, bool bSunken, const QRect& within = QRect()) const;

private:
    struct Made
    {
        COLORREF face = 0;
        QImage picture;
    };

    ColourScheme m_scheme;
    QRegion m_shape;
    QSize m_size;
    QRegion m_outside;
    // The rims one and two pixels deep: up-left 1, down-right 1, up-left 2, down-right 2.
    QRegion m_rims[4];
    Made m_made[4];
    std::size_t m_next = 0;
};

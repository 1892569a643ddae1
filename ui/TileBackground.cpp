/*
 * Prepares the parts of a tile's picture that don't depend on its text. Fit must come first: it
 * sets the shape, size and rims that Face and DrawBevel work from. Face looks in a ring of four
 * pictures before painting a new one.
 */
#include "ui/TileBackground.h"

#include "platform/ColorQt.h"
#include "platform/SysColors.h"

#include <QPainter>

#include <iterator>

namespace {

void FillRegion(QPainter& painter, const QRegion& region, COLORREF colour)
{
    const QColor c = ToQColor(colour);
    for (const QRect& r : region)
        painter.fillRect(r, c);
}

}  // namespace

void TileBackground::Fit(const QRegion& shape, QSize size)
{
    const bool sameShape = shape == m_shape;
    if (sameShape && size == m_size)
        return;
    m_outside = QRegion(QRect(QPoint(0, 0), size)).subtracted(shape);
    for (Made& made : m_made)
        made = {};
    m_size = size;
    if (sameShape)
        return;
    m_shape = shape;
    // The shape less itself moved by d: for a 10 x 10 square, 1 leaves row 0 and column 0, and -1
    // leaves row 9 and column 9.
    const auto rim = [&shape](int d) { return shape.subtracted(shape.translated(d, d)); };
    m_rims[0] = rim(1);
    m_rims[1] = rim(-1);
    m_rims[2] = rim(2);
    m_rims[3] = rim(-2);
}

QImage TileBackground::Face(COLORREF face)
{
    for (const Made& made : m_made) {
        // An empty slot has face 0, which is also black, so the picture must be checked too.
        if (made.face == face && !made.picture.isNull())
            return made.picture;
    }
    QImage picture(m_size, QImage::Format_RGB32);
    QPainter painter(&picture);
    FillRegion(painter, m_outside, RGB(0, 0, 0));
    FillRegion(painter, m_shape, SchemeFace(m_scheme, face));
    painter.end();
    // QImage shares pixels until written to, so a caller painting on its picture leaves this one
    // unchanged.
    m_made[m_next] = {face, picture};
    m_next = (m_next + 1) % std::size(m_made);
    return picture;
}

void TileBackground::DrawBevel(QPainter& painter, int edge, bool bSunken, const QRect& within) const
{
    // Filled in the same order either way: where two rims overlap, the later one's colour shows.
    const auto rim = [&](int i) { return within.isNull() ? m_rims[i] : m_rims[i].intersected(within); };
    const COLORREF highlight = SchemeSysColor(m_scheme, COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = SchemeSysColor(m_scheme, COLOR_BTNSHADOW);
    const COLORREF dark = SchemeSysColor(m_scheme, COLOR_3DDKSHADOW);
    const COLORREF light = SchemeSysColor(m_scheme, COLOR_3DLIGHT);
    if (edge == 2) {
        // The two-pixel rims go first; the one-pixel rims then cover their outer pixel, leaving
        // the first colours on the inner one.
        FillRegion(painter, rim(2), bSunken ? dark : highlight);
        FillRegion(painter, rim(3), bSunken ? light : shadow);
        FillRegion(painter, rim(0), bSunken ? shadow : light);
        FillRegion(painter, rim(1), bSunken ? highlight : dark);
    } else {
        FillRegion(painter, rim(0), bSunken ? dark : highlight);
        FillRegion(painter, rim(1), bSunken ? highlight : dark);
    }
}

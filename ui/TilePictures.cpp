#include "ui/TilePictures.h"

#include "platform/SysColors.h"

#include <QPainter>

#include <algorithm>

namespace {

bool SameLines(const std::vector<TextLine>& a, const std::vector<TextLine>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TextLine& x, const TextLine& y) {
        return x.colour == y.colour && x.text == y.text && SameFont(x.font, y.font);
    });
}

// The box around the pixels of after, from at on, that differ from before (of before's size).
QRect DifferingPixels(const QImage& before, const QImage& after, QPoint at)
{
    int top = -1;
    int bottom = -1;
    int left = before.width();
    int right = -1;
    for (int y = 0; y < before.height(); ++y) {
        const auto* old = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* now = reinterpret_cast<const QRgb*>(after.constScanLine(at.y() + y)) + at.x();
        if (std::equal(old, old + before.width(), now))
            continue;
        if (top < 0)
            top = y;
        bottom = y;
        int x = 0;
        while (old[x] == now[x])
            ++x;
        left = std::min(left, x);
        x = before.width() - 1;
        while (old[x] == now[x])
            --x;
        right = std::max(right, x);
    }
    if (top < 0)
        return {};
    return QRect(QPoint(left, top) + at, QPoint(right, bottom) + at);
}

// The runs in the scheme's ink.
std::vector<TextLine> InScheme(ColourScheme scheme, const std::vector<TextLine>& lines)
{
    std::vector<TextLine> inked = lines;
    for (TextLine& line : inked)
        line.colour = SchemeInk(scheme, line.colour);
    return inked;
}

constexpr int Index(TileLook look)
{
    return static_cast<int>(look);
}

}  // namespace

TilePictures::Change TilePictures::Take(const std::vector<TextLine>& dayLines, const TileFrame& frame)
{
    std::vector<TextLine> nightLines;
    if (m_scheme != ColourScheme::Day)
        nightLines = InScheme(m_scheme, dayLines);
    const std::vector<TextLine>& lines = m_scheme == ColourScheme::Day ? dayLines : nightLines;
    const bool sameFrame = frame == m_frame;
    if (sameFrame && SameLines(m_lines, lines))
        return Change::None;
    if (!sameFrame) {
        // The normal picture's text can be drawn over only on the same face, bevel and shape.
        m_normalText.valid = false;
        m_leading.valid = false;
        m_background.Fit(frame.shape, frame.size);
        m_frame = frame;
    }
    m_lines = lines;
    m_laidOut = false;
    for (bool& rendered : m_rendered)
        rendered = false;
    return sameFrame ? Change::Text : Change::Frame;
}

TilePictures::NormalChange TilePictures::Render(TileLook look)
{
    const int index = Index(look);
    if (m_rendered[index])
        return {};
    NormalChange change;
    // Hover differs from normal only by its face: with the same face it is the same picture.
    if (look == TileLook::Hover && ShowsNormal(look)) {
        change = Render(TileLook::Normal);
        m_pictures[index] = m_pictures[Index(TileLook::Normal)];
    } else {
        LayOut();
        QImage& picture = m_pictures[index];
        if (look == TileLook::Normal && m_normalText.valid && picture.size() == m_frame.size) {
            change.changed = DrawChangedText();
        } else {
            picture = RenderAnew(look);
            change.renderedAnew = look == TileLook::Normal;
        }
        if (look == TileLook::Normal)
            m_normalText = {true, m_lines, m_layout};
    }
    m_rendered[index] = true;
    return change;
}

void TilePictures::RenderAll()
{
    for (TileLook look : {TileLook::Normal, TileLook::Pressed, TileLook::Hover, TileLook::Disabled})
        Render(look);
}

bool TilePictures::ShowsNormal(TileLook look) const
{
    return look == TileLook::Normal
        || (look == TileLook::Hover
            && m_frame.faces[Index(TileLook::Hover)] == m_frame.faces[Index(TileLook::Normal)]);
}

void TilePictures::LayOut()
{
    if (m_laidOut)
        return;
    m_layout = LayOutTextLines(m_lines, m_frame.size.width(), m_frame.centre, m_frame.textX, m_layoutLines,
                               m_layout);
    m_layoutLines = m_lines;
    m_laidOut = true;
}

QImage TilePictures::RenderAnew(TileLook look)
{
    if (m_frame.size.width() <= 0 || m_frame.size.height() <= 0)
        return {};
    const bool bSunken = look == TileLook::Pressed;
    QImage picture = m_background.Face(m_frame.faces[Index(look)]);
    QPainter painter(&picture);
    const EmbossColours emboss{SchemeSysColor(m_scheme, COLOR_BTNHIGHLIGHT),
                               SchemeInk(m_scheme, SchemeSysColor(ColourScheme::Day, COLOR_BTNSHADOW))};
    DrawTextLines(painter, m_lines, m_layout, look == TileLook::Disabled ? &emboss : nullptr,
                  bSunken ? m_frame.edge : 0);
    m_background.DrawBevel(painter, m_frame.edge, bSunken);
    return picture;
}

QRect TilePictures::DrawChangedText()
{
    // Only the runs whose text, font, colour or place changed are drawn anew, over the face;
    // outside their ink boxes the old and new pictures are the same.
    const QRect box = ChangedTextBox(m_normalText.lines, m_normalText.layout, m_lines, m_layout)
        & QRect(QPoint(0, 0), m_frame.size);
    if (box.isEmpty())
        return {};
    QImage& normal = m_pictures[Index(TileLook::Normal)];
    QImage& hover = m_pictures[Index(TileLook::Hover)];
    // A hover picture sharing the normal one's pixels is stale now (it is rendered when next
    // asked for); dropping it keeps the painter below from copying the whole picture first.
    if (hover.cacheKey() == normal.cacheKey())
        hover = QImage();
    std::size_t first = 0;
    const QImage& under
        = TextUnder(SameLeadingRuns(m_normalText.lines, m_normalText.layout, m_lines, m_layout), &first);
    const QImage before = normal.copy(box);
    QPainter painter(&normal);
    painter.setClipRect(box);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(box.topLeft(), under, box);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The runs before `first` are on the picture drawn from already, in the same order.
    DrawTextLines(painter, m_lines, m_layout, nullptr, 0, box, first);
    m_background.DrawBevel(painter, m_frame.edge, false, box);
    painter.end();
    return DifferingPixels(before, normal, box.topLeft());
}

const QImage& TilePictures::TextUnder(std::size_t sameRuns, std::size_t* nFirst)
{
    const COLORREF face = m_frame.faces[Index(TileLook::Normal)];
    if (m_leading.valid
        && SameLeadingRuns(m_leading.lines, m_leading.layout, m_lines, m_layout) == m_leading.runs) {
        *nFirst = m_leading.runs;
        return m_leading.picture;
    }
    // Kept only for text that changes after the same leading runs twice in a row: a tile whose
    // first runs change as often would pay for a picture each time and draw no less.
    const bool steady = sameRuns == m_leading.lastSameRuns;
    m_leading.lastSameRuns = sameRuns;
    if (sameRuns == 0 || !steady) {
        m_leading.valid = false;
        *nFirst = 0;
        m_leading.picture = m_background.Face(face);
        return m_leading.picture;
    }
    // Drawn whole, as a fresh render draws them; the text drawn over it is clipped to the
    // changed box, where the pixels are those the runs give there.
    m_leading.valid = true;
    m_leading.runs = sameRuns;
    m_leading.lines.assign(m_lines.begin(), m_lines.begin() + static_cast<std::ptrdiff_t>(sameRuns));
    m_leading.layout = m_layout;
    m_leading.picture = m_background.Face(face);
    QPainter painter(&m_leading.picture);
    DrawTextLines(painter, m_leading.lines, m_leading.layout, nullptr, 0);
    painter.end();
    *nFirst = sameRuns;
    return m_leading.picture;
}

#include "ui/TileText.h"

#include "platform/ColorQt.h"
#include "platform/QtFont.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

// The share of a row's height from its top to its baseline.
int BaselineStep(std::uint16_t height)
{
    return static_cast<int>(0.8 * height);
}

// Calls visit(index, origin) for each run the layout places, in order, with the left end of
// its baseline: its row's start, moved on by the runs before it in the row.
template <class Visit>
void ForEachPlacedRun(const std::vector<TextLine>& lines, const TileLayout& layout, Visit visit)
{
    int current = -1;
    QPoint origin;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (IsRowBreak(lines[i].text))
            continue;
        if (i >= layout.lineRow.size())
            break;
        const int row = layout.lineRow[i];
        if (row != current) {
            current = row;
            const TileRow& r = layout.rows[static_cast<std::size_t>(row)];
            origin = QPoint(r.left, r.baseline);
        }
        visit(i, origin);
        origin.rx() += layout.lineAdvance[i];
    }
}

// Each run's ink box by its index; a run not placed (a row break, or past the layout) has a
// null one.
std::vector<QRect> RunInkBoxes(const std::vector<TextLine>& lines, const TileLayout& layout)
{
    std::vector<QRect> boxes(std::min(lines.size(), layout.lineRow.size()));
    ForEachPlacedRun(lines, layout, [&](std::size_t i, QPoint origin) {
        boxes[i] = RunInkBox(lines[i].text, origin, layout.lineAdvance[i], layout.lineAscent[i],
                             layout.lineHeight[i]);
    });
    return boxes;
}

}  // namespace

TileLayout LayOutTextLines(const std::vector<TextLine>& lines, int nWidth, QPoint ptCenter, int nTextX,
                           const std::vector<TextLine>& previousLines, const TileLayout& previous)
{
    TileLayout layout;
    layout.rows.emplace_back();
    layout.lineRow.reserve(lines.size());
    layout.lineFont.reserve(lines.size());
    layout.lineAdvance.reserve(lines.size());
    layout.lineHeight.reserve(lines.size());
    layout.lineAscent.reserve(lines.size());
    const double wrapAt = 0.8 * nWidth;
    int x = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TextLine& line = lines[i];
        const bool sameFont = i < previousLines.size() && i < previous.lineHeight.size()
            && SameFont(previousLines[i].font, line.font);
        if (sameFont && previousLines[i].text == line.text) {
            layout.lineFont.push_back(previous.lineFont[i]);
            layout.lineAdvance.push_back(previous.lineAdvance[i]);
            layout.lineHeight.push_back(previous.lineHeight[i]);
            layout.lineAscent.push_back(previous.lineAscent[i]);
        } else {
            // The same font keeps its QFont, which has already found its glyph engine.
            layout.lineFont.push_back(sameFont ? previous.lineFont[i] : FontFromLogFont(line.font));
            const QFontMetrics metrics(layout.lineFont.back());
            layout.lineAdvance.push_back(metrics.horizontalAdvance(line.text));
            layout.lineHeight.push_back(sameFont ? previous.lineHeight[i] : metrics.height());
            layout.lineAscent.push_back(sameFont ? previous.lineAscent[i] : metrics.ascent());
        }
        const int cx = layout.lineAdvance.back();
        const int cy = layout.lineHeight.back();
        if (IsRowBreak(line.text)) {
            layout.rows.emplace_back();
            x = 0;
        } else {
            x += cx;
            layout.rows.back().width = static_cast<std::uint16_t>(x);
            if (x > wrapAt && x != cx) {
                layout.rows.back().width = static_cast<std::uint16_t>(x - cx);
                layout.rows.emplace_back();
                x = cx;
                layout.rows.back().width = static_cast<std::uint16_t>(cx);
            }
        }
        TileRow& row = layout.rows.back();
        layout.lineRow.push_back(static_cast<int>(layout.rows.size()) - 1);
        if (cy > row.height)
            row.height = static_cast<std::uint16_t>(cy);
    }

    for (const TileRow& row : layout.rows)
        layout.blockHeight = static_cast<std::uint16_t>(layout.blockHeight + BaselineStep(row.height));
    layout.firstBase = ptCenter.y() - layout.blockHeight / 2;

    // Baselines step down only for rows that are entered by a drawn run.
    int y = layout.firstBase;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TileRow& row = layout.rows[static_cast<std::size_t>(layout.lineRow[i])];
        if (IsRowBreak(lines[i].text) || row.drawn)
            continue;
        row.drawn = true;
        row.left = nTextX != -1 ? nTextX : ptCenter.x() - row.width / 2;
        y += BaselineStep(row.height);
        row.baseline = y;
    }
    return layout;
}

void DrawTextLines(QPainter& painter, const std::vector<TextLine>& lines, const TileLayout& layout,
                   const EmbossColours* emboss, int nOffset, const QRect& only, std::size_t nFirst)
{
    painter.save();
    const QPoint offset(nOffset, nOffset);
    ForEachPlacedRun(lines, layout, [&](std::size_t i, QPoint origin) {
        if (i < nFirst)
            return;
        if (!only.isNull()
            && !RunInkBox(lines[i].text, origin, layout.lineAdvance[i], layout.lineAscent[i],
                          layout.lineHeight[i])
                    .intersects(only))
            return;
        const TextLine& line = lines[i];
        const QPoint pos = origin + offset;
        painter.setFont(layout.lineFont[i]);
        if (emboss != nullptr) {
            painter.setPen(ToQColor(emboss->under));
            painter.drawText(pos + QPoint(1, 1), line.text);
            painter.setPen(ToQColor(emboss->text));
        } else {
            painter.setPen(ToQColor(line.colour));
        }
        painter.drawText(pos, line.text);
    });
    painter.restore();
}

QRect RunInkBox(const QString& text, QPoint origin, int nAdvance, int nAscent, int nHeight)
{
    // Spacing letters, digits and signs up to the end of Cyrillic reach at most a sixth of the
    // font's height past their advance, ascent or descent (measured on the tiles' serif face
    // from 8 to 72 pixels). Combining marks and other scripts may be drawn far from their
    // place, or from another face: their box is everywhere.
    const bool plain = std::all_of(text.begin(), text.end(), [](QChar ch) {
        return ch.unicode() >= 0x20 && ch.unicode() < 0x500 && ch.category() > QChar::Mark_Enclosing;
    });
    if (!plain) {
        constexpr int kEverywhere = 1 << 20;
        return QRect(-kEverywhere, -kEverywhere, 2 * kEverywhere, 2 * kEverywhere);
    }
    const int margin = std::max(3, nHeight / 4);
    return QRect(origin.x() - margin, origin.y() - nAscent - margin, nAdvance + 2 * margin,
                 nHeight + 2 * margin);
}

QRect ChangedTextBox(const std::vector<TextLine>& a, const TileLayout& la, const std::vector<TextLine>& b,
                     const TileLayout& lb)
{
    const std::vector<QRect> boxesA = RunInkBoxes(a, la);
    const std::vector<QRect> boxesB = RunInkBoxes(b, lb);
    QRect changed;
    for (std::size_t i = 0; i < std::max(boxesA.size(), boxesB.size()); ++i) {
        const QRect x = i < boxesA.size() ? boxesA[i] : QRect();
        const QRect y = i < boxesB.size() ? boxesB[i] : QRect();
        if (i < boxesA.size() && i < boxesB.size() && x == y && a[i].colour == b[i].colour
            && a[i].text == b[i].text && SameFont(a[i].font, b[i].font))
            continue;
        // A null box (a run not placed) adds nothing.
        changed |= x;
        changed |= y;
    }
    return changed;
}

std::size_t SameLeadingRuns(const std::vector<TextLine>& a, const TileLayout& la,
                            const std::vector<TextLine>& b, const TileLayout& lb)
{
    const std::vector<QRect> boxesA = RunInkBoxes(a, la);
    const std::vector<QRect> boxesB = RunInkBoxes(b, lb);
    std::size_t i = 0;
    // Equal ink boxes of the same text and font: the same origin, advance and size.
    while (i < boxesA.size() && i < boxesB.size() && boxesA[i] == boxesB[i] && a[i].colour == b[i].colour
           && a[i].text == b[i].text && SameFont(a[i].font, b[i].font))
        ++i;
    return i;
}

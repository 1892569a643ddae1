#pragma once
#include "ui/TextLine.h"

#include <QFont>
#include <QPoint>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <vector>

class QPainter;

// One row of a tile's text block.
struct TileRow
{
    // trunc(0.8 x height) is the row's share of the block and its baseline step.
    std::uint16_t height = 0;
    // Width of the runs that stayed in the row (a run moved on by wrapping is not counted).
    std::uint16_t width = 0;
    // Whether a drawn run lies in the row; only then are left and baseline meaningful.
    bool drawn = false;
    int left = 0;
    int baseline = 0;
};

// Where the runs of a tile go: rows, the row of each text line, the block height.
struct TileLayout
{
    std::vector<TileRow> rows;
    // Row of each text line, row breaks included.
    std::vector<int> lineRow;
    // Font and measured width of each text line, kept so that drawing measures nothing.
    std::vector<QFont> lineFont;
    std::vector<int> lineAdvance;
    std::vector<int> lineHeight;
    std::vector<int> lineAscent;
    // Sum of trunc(0.8 x row height), in 16 bits.
    std::uint16_t blockHeight = 0;
    // The base from which the first row's baseline is stepped down.
    int firstBase = 0;
};

// The two colours of an embossed (disabled) text.
struct EmbossColours
{
    COLORREF under;  // the copy one pixel right and down
    COLORREF text;
};

// Lays out the runs of a tile nWidth wide, centring rows on ptCenter.x (or starting them
// at nTextX unless it is -1) and the block on ptCenter.y. A run that would take its row
// past 0.8 x nWidth moves to a new row unless it is alone in its row.
// A line equal in text and font to the same line of previousLines takes its font and
// measurements from previous, the layout made from them, instead of measuring anew (a tile
// whose value changes keeps its titles).
TileLayout LayOutTextLines(const std::vector<TextLine>& lines, int nWidth, QPoint ptCenter, int nTextX,
                           const std::vector<TextLine>& previousLines = {}, const TileLayout& previous = {});

// Draws the runs where the layout puts them, each on its row's baseline and after the
// previous run of its row, moved right and down by nOffset. The fonts and widths are the
// layout's: lines must be the ones it was made from. Embossed (emboss not null): a copy in
// emboss->under one pixel right and down under the run in emboss->text; else each run in its
// own colour.
// With a non-null `only`, runs whose ink box (RunInkBox) misses it are left out: for a
// painter clipped to it, the pixels are the same as with every run drawn.
// Runs before nFirst are left out too (drawn already, as on a kept picture).
void DrawTextLines(QPainter& painter, const std::vector<TextLine>& lines, const TileLayout& layout,
                   const EmbossColours* emboss, int nOffset, const QRect& only = QRect(),
                   std::size_t nFirst = 0);

// Where the ink of a run of text drawn unmoved at origin (the left end of its baseline) can
// lie: its advance across, the font's ascent and descent around the baseline, and a margin of a
// quarter of the font's height (at least 3 pixels) on every side for glyphs that reach past
// their advance, ascent or descent. A run with a combining mark, a character below U+0020 or
// one from U+0500 on gets a box that covers everything.
QRect RunInkBox(const QString& text, QPoint origin, int nAdvance, int nAscent, int nHeight);

// The part of a tile in which the normal look of text a (laid out as la) and of text b (laid
// out as lb, in the same tile) can differ: the ink boxes, in both texts, of the runs that
// differ in text, font, colour, place or size. Empty when every run is the same.
QRect ChangedTextBox(const std::vector<TextLine>& a, const TileLayout& la, const std::vector<TextLine>& b,
                     const TileLayout& lb);

// How many runs, from the first on, text a (laid out as la) and text b (laid out as lb, in the
// same tile) draw alike: the same text, font and colour in the same place. Only the runs a has
// are compared, so a part of a text finds how much of another begins like it.
std::size_t SameLeadingRuns(const std::vector<TextLine>& a, const TileLayout& la,
                            const std::vector<TextLine>& b, const TileLayout& lb);

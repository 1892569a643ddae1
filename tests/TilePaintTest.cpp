// Which part of a tile is repainted in a window scaled by a fractional factor (worked out
// without a window: the pixels it gives are UniButtonScaledTest's).
#include "ui/ButtonRegion.h"
#include "ui/TilePaint.h"

#include <gtest/gtest.h>

namespace {

TEST(TilePaintTest, ScaledRepaintCoversTheChangedRowsFromTheShapesLeftEdge)
{
    constexpr int kWidth = 170;
    constexpr int kHeight = 126;
    const QRegion rounded = MakeButtonRegion(10, kHeight, kWidth, 15);
    const QRegion roundedBottomRight = MakeButtonRegion(10, kHeight, kWidth, CORNER_BOTTOMRIGHT);
    const QRegion rectangle = MakeButtonRegion(10, kHeight, kWidth, 0);
    struct Case
    {
        const char* name;
        QRegion shape;
        QRect changed;
        QRegion expected;
    };
    const Case cases[] = {
        // One row more above and below, and one column more right (the runs end anywhere).
        {"a change in the middle", rounded, QRect(50, 50, 31, 11), QRect(0, 49, 82, 13)},
        {"a change reaching the right edge", rounded, QRect(120, 60, 50, 20), QRect(0, 59, 170, 22)},
        {"one changed pixel", roundedBottomRight, QRect(100, 100, 1, 1), QRect(0, 99, 102, 3)},
        // Rows that the rounded corners cut (two rows around the change checked) go whole.
        {"a change near the top corners", rounded, QRect(50, 10, 20, 10), rounded},
        {"a change near the bottom corners", rounded, QRect(50, 118, 20, 4), rounded},
        {"square top, rows reaching the top", roundedBottomRight, QRect(50, 0, 20, 10), QRect(0, 0, 71, 11)},
        // Qt scales a rectangle's picture from the clip's corner: a part would not match.
        {"a rectangular tile", rectangle, QRect(50, 50, 31, 11), rectangle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScaledRepaintPart(c.shape, QRegion(c.changed), kWidth), c.expected);
    }
}

}  // namespace

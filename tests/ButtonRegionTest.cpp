/*
 * Probes single pixels of the regions that give buttons their shape: corners rounded or square by
 * flag, the outer bounds, and sizes that leave no room for a shape. MakeButtonRegion takes the
 * radius, then height before width, while RoundRectRegion takes the four edges of a box.
 */
#include "ui/ButtonRegion.h"

#include <gtest/gtest.h>

namespace {

TEST(ButtonRegionTest, EachCornerFollowsItsFlag)
{
    const int w = 90;
    const int h = 55;
    const int r = 10;
    struct Corner
    {
        const char* name;
        int flag;
        QPoint tip;    // the very corner pixel: in only when square
        QPoint inner;  // well inside the rounding: in either way
    };
    const Corner corners[] = {
        {"top-left", CORNER_TOPLEFT, {0, 0}, {r, r}},
        {"top-right", CORNER_TOPRIGHT, {w - 1, 0}, {w - 1 - r, r}},
        {"bottom-right", CORNER_BOTTOMRIGHT, {w - 1, h - 1}, {w - 1 - r, h - 1 - r}},
        {"bottom-left", CORNER_BOTTOMLEFT, {0, h - 1}, {r, h - 1 - r}},
    };
    // Each corner is judged by its own flag under all 16 values, so a corner that reacts to a
    // neighbour's flag fails.
    for (int flags = 0; flags < 16; ++flags) {
        const QRegion rgn = MakeButtonRegion(r, h, w, flags);
        EXPECT_EQ(rgn.boundingRect(), QRect(0, 0, w, h)) << "flags " << flags;
        for (const Corner& c : corners) {
            SCOPED_TRACE(testing::Message() << "flags " << flags << ", " << c.name);
            // A set flag means rounded, a clear one square.
            const bool rounded = (flags & c.flag) != 0;
            EXPECT_EQ(rgn.contains(c.tip), !rounded);
            // One pixel in along the diagonal is still outside a quarter ellipse of radius 10.
            EXPECT_EQ(rgn.contains(c.tip + QPoint(c.tip.x() ? -1 : 1, c.tip.y() ? -1 : 1)), !rounded);
            EXPECT_TRUE(rgn.contains(c.inner));
            // The middle of each edge next to the corner is inside.
            EXPECT_TRUE(rgn.contains(QPoint(c.tip.x(), h / 2)));
            EXPECT_TRUE(rgn.contains(QPoint(w / 2, c.tip.y())));
        }
        // The right and bottom edges are exclusive: with a width of 90 the last column is 89.
        EXPECT_FALSE(rgn.contains(QPoint(w, h / 2)));
        EXPECT_FALSE(rgn.contains(QPoint(w / 2, h)));
    }
}

TEST(ButtonRegionTest, AllSquareIsThePlainRectangle)
{
    EXPECT_EQ(MakeButtonRegion(10, 45, 309, 0), QRegion(0, 0, 309, 45));
}

TEST(ButtonRegionTest, RadiusLargerThanTheBoxStaysInsideIt)
{
    // Two radii of 40 exceed both sides of the 50 x 30 box, so the corners overlap.
    const QRegion rgn = MakeButtonRegion(40, 30, 50, 15);
    EXPECT_TRUE(QRegion(0, 0, 50, 30).contains(rgn.boundingRect()));
    EXPECT_FALSE(rgn.isEmpty());
}

TEST(ButtonRegionTest, DegenerateSizesGiveNoRegionAndNoCrash)
{
    EXPECT_TRUE(MakeButtonRegion(10, 0, 0, 15).isEmpty());
    EXPECT_TRUE(MakeButtonRegion(10, -5, 20, 15).isEmpty());
    EXPECT_TRUE(RoundRectRegion(0, 0, 0, 10, 6, 6).isEmpty());
}

TEST(ButtonRegionTest, RoundRectWithoutEllipseIsSquare)
{
    // Left 2, top 3, right 12 and bottom 9 make a box 10 wide and 6 high, as QRegion counts it.
    EXPECT_EQ(RoundRectRegion(2, 3, 12, 9, 0, 0), QRegion(2, 3, 10, 6));
    const QRegion round = RoundRectRegion(0, 0, 40, 20, 6, 6);
    EXPECT_FALSE(round.contains(QPoint(0, 0)));
    EXPECT_TRUE(round.contains(QPoint(3, 3)));
    EXPECT_EQ(round.boundingRect(), QRect(0, 0, 40, 20));
}

}  // namespace

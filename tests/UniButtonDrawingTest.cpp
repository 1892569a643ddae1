#include "UiTestSupport.h"

#include "platform/QtFont.h"
#include "platform/SysColors.h"
#include "ui/ButtonRegion.h"
#include "ui/UniButton.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace uitest;

namespace {

using Look = CUniButton::Look;

const COLORREF kHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
const COLORREF kShadow = GetSysColor(COLOR_BTNSHADOW);
const COLORREF kDark = GetSysColor(COLOR_3DDKSHADOW);
const COLORREF kLight = GetSysColor(COLOR_3DLIGHT);

int Height(const LogFont& font)
{
    return QFontMetrics(FontFromLogFont(font)).height();
}

int Width(const LogFont& font, const QString& text)
{
    return QFontMetrics(FontFromLogFont(font)).horizontalAdvance(text);
}

// A tile on a dialog with the program's colours, pressed face distinct.
struct TileOnDialog
{
    explicit TileOnDialog(int w = 154, int h = 80, int corners = CORNER_BOTTOMRIGHT, int edge = 1)
        : dialog(IDD_MYDIALOG)
    {
        dialog.resize(w + 40, h + 40);
        tile.m_nEdge = edge;
        tile.m_clrNormal = kTileFace;
        tile.m_clrHover = RGB(150, 160, 170);
        tile.m_clrDisabled = RGB(190, 190, 190);
        tile.m_clrPressed = kTilePressed;
        tile.CreateButton(QString(), MakeButtonRegion(10, h, w, corners), &dialog, 1010, 20, 20);
    }

    void Maximum()
    {
        const LogFont times8 = Times(-8);
        const LogFont times18 = Times(-18);
        const LogFont times32 = Times(-32);
        tile.SetCaption(QStringLiteral("Максимум \n  \n 0.0"), &times8);
        tile.SetTextLine(0, QStringLiteral("Максимум"), &times18);
        tile.SetTextLine(4, QStringLiteral("0.0"), &times32);
    }

    CMyDialog dialog;
    CUniButton tile;
};

TEST(UniButtonDrawingTest, MaximumTileHasThreeCentredRows)
{
    TileOnDialog t;
    t.Maximum();
    const TileLayout layout = t.tile.LayOut();
    ASSERT_EQ(layout.rows.size(), 3u);
    EXPECT_EQ(layout.lineRow, (std::vector<int>{0, 1, 1, 2, 2}));
    EXPECT_EQ(layout.rows[0].height, Height(Times(-18)));
    EXPECT_EQ(layout.rows[1].height, Height(Times(-8)));
    EXPECT_EQ(layout.rows[2].height, Height(Times(-32)));
    EXPECT_EQ(layout.rows[0].width, Width(Times(-18), QStringLiteral("Максимум")));
    EXPECT_EQ(layout.rows[1].width, Width(Times(-8), QStringLiteral(" ")));
    EXPECT_EQ(layout.rows[2].width, Width(Times(-32), QStringLiteral("0.0")));
    const int h = static_cast<int>(0.8 * layout.rows[0].height)
        + static_cast<int>(0.8 * layout.rows[1].height) + static_cast<int>(0.8 * layout.rows[2].height);
    EXPECT_EQ(layout.blockHeight, h);
    EXPECT_EQ(layout.firstBase, 40 - h / 2);
    int y = layout.firstBase;
    for (std::size_t r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_TRUE(layout.rows[r].drawn);
        EXPECT_EQ(layout.rows[r].left, 77 - layout.rows[r].width / 2);
        y += static_cast<int>(0.8 * layout.rows[r].height);
        EXPECT_EQ(layout.rows[r].baseline, y);
    }
}

TEST(UniButtonDrawingTest, WrapsBeforeTheRunThatCrossesFourFifths)
{
    TileOnDialog t(200, 60, 15);
    const LogFont font = Times(-18);
    t.tile.SetCaption(QStringLiteral("Скорость, км/ч (выкл) и ещё"), &font);
    const TileLayout layout = t.tile.LayOut();
    // Expected rows from the measured runs, breaking where the running width passes 160.
    std::vector<int> expectedRow;
    std::vector<int> widths{0};
    int x = 0;
    for (const TextLine& line : t.tile.m_lines) {
        const int cx = Width(font, line.text);
        x += cx;
        if (x > 0.8 * 200 && x != cx) {
            widths.push_back(0);
            x = cx;
        }
        widths.back() = x;
        expectedRow.push_back(static_cast<int>(widths.size()) - 1);
    }
    ASSERT_GT(widths.size(), 1u) << "the caption must be wider than 0.8 x W for this case";
    EXPECT_EQ(layout.lineRow, expectedRow);
    ASSERT_EQ(layout.rows.size(), widths.size());
    for (std::size_t r = 0; r < widths.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(layout.rows[r].width, widths[r]);
        EXPECT_LE(layout.rows[r].width, 160) << "a wrapped row holds no run past 0.8 x W";
    }
}

TEST(UniButtonDrawingTest, SingleOverWideRunStaysOnItsRow)
{
    TileOnDialog t(100, 60, 15);
    const LogFont font = Times(-32);
    t.tile.SetCaption(QStringLiteral("0123456789"), &font);
    const TileLayout layout = t.tile.LayOut();
    ASSERT_EQ(layout.rows.size(), 1u);
    EXPECT_GT(layout.rows[0].width, 100);
    EXPECT_LT(layout.rows[0].left, 0);
    // It is cut off by the shape: nothing of it outside.
    const QImage image = t.dialog.grab().toImage();
    for (int y = 20; y < 80; ++y) {
        EXPECT_EQ(PixelAt(image, 19, y), Background(19, y));
        EXPECT_EQ(PixelAt(image, 120, y), Background(120, y));
    }
}

TEST(UniButtonDrawingTest, EmptyRowCountsInTheBlockButNotInTheSteps)
{
    TileOnDialog t(154, 80, 15);
    const LogFont font = Times(-18);
    t.tile.SetCaption(QStringLiteral("a \n \n b"), &font);
    const TileLayout layout = t.tile.LayOut();
    ASSERT_EQ(layout.rows.size(), 3u);
    EXPECT_FALSE(layout.rows[1].drawn);
    const int step = static_cast<int>(0.8 * Height(font));
    EXPECT_EQ(layout.blockHeight, 3 * step);
    EXPECT_EQ(layout.rows[2].baseline, layout.rows[0].baseline + step);
}

TEST(UniButtonDrawingTest, EmptyCaptionDrawsNothingButCountsItsHeight)
{
    TileOnDialog t(154, 80, 0);
    const LogFont font = Times(-18);
    t.tile.SetCaption(QString(), &font);
    const TileLayout layout = t.tile.LayOut();
    ASSERT_EQ(layout.rows.size(), 1u);
    EXPECT_EQ(layout.blockHeight, static_cast<int>(0.8 * Height(font)));
    t.tile.RenderLooks();
    const QImage& normal = t.tile.m_bmpNormal;
    for (int y = 2; y < 78; ++y)
        for (int x = 2; x < 150; ++x)
            ASSERT_EQ(PixelAt(normal, x, y), kTileFace) << x << "," << y;
}

TEST(UniButtonDrawingTest, FixedTextXStartsEveryRowThere)
{
    TileOnDialog t;
    t.Maximum();
    t.tile.m_nTextX = 5;
    for (const TileRow& row : t.tile.LayOut().rows)
        EXPECT_EQ(row.left, 5);
}

TEST(UniButtonDrawingTest, FaceInsideNothingOutside)
{
    TileOnDialog t(154, 80, CORNER_BOTTOMRIGHT);
    t.Maximum();
    const QImage image = t.dialog.grab().toImage();
    // Face colour in the middle of the bottom band (below the value row).
    EXPECT_EQ(PixelAt(image, 20 + 10, 20 + 77), kTileFace);
    // Outside the rounded bottom-right corner and around the tile the dialog shows.
    const QPoint outside[]
        = {{20 + 153, 20 + 79}, {20 + 152, 20 + 78}, {19, 30}, {20 + 154, 30}, {30, 19}, {30, 100}};
    for (const QPoint& p : outside)
        EXPECT_EQ(PixelAt(image, p.x(), p.y()), Background(p.x(), p.y())) << p.x() << "," << p.y();
    // The square corners are the tile's; at the top-right one the lower-right rim wins.
    EXPECT_EQ(PixelAt(image, 20, 20), kHighlight);
    EXPECT_EQ(PixelAt(image, 20 + 152, 20), kHighlight);
    EXPECT_EQ(PixelAt(image, 20 + 153, 20), kDark);
}

TEST(UniButtonDrawingTest, BevelColoursOnTheRims)
{
    struct Case
    {
        const char* name;
        int edge;
        Look look;
        // Upper-left and lower-right colours from the outside in.
        std::vector<COLORREF> upperLeft;
        std::vector<COLORREF> lowerRight;
    };
    const Case cases[] = {
        {"edge 1 raised", 1, Look::Normal, {kHighlight}, {kDark}},
        {"edge 1 sunken", 1, Look::Pressed, {kDark}, {kHighlight}},
        {"edge 2 raised", 2, Look::Normal, {kLight, kHighlight}, {kDark, kShadow}},
        {"edge 2 sunken", 2, Look::Pressed, {kShadow, kDark}, {kHighlight, kLight}},
        {"edge 1 hover is raised", 1, Look::Hover, {kHighlight}, {kDark}},
        {"edge 3 draws like 1", 3, Look::Normal, {kHighlight}, {kDark}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TileOnDialog t(130, 70, 0, c.edge);
        t.tile.RenderLooks();
        const QImage& image = t.tile.LookPicture(c.look);
        const std::size_t n = c.upperLeft.size();
        for (std::size_t d = 0; d < n; ++d) {
            const int i = static_cast<int>(d);
            EXPECT_EQ(PixelAt(image, i, 35), c.upperLeft[d]) << "left, depth " << d;
            EXPECT_EQ(PixelAt(image, 65, i), c.upperLeft[d]) << "top, depth " << d;
            EXPECT_EQ(PixelAt(image, 129 - i, 35), c.lowerRight[d]) << "right, depth " << d;
            EXPECT_EQ(PixelAt(image, 65, 69 - i), c.lowerRight[d]) << "bottom, depth " << d;
        }
        const COLORREF face = c.look == Look::Pressed ? kTilePressed
            : c.look == Look::Hover                   ? RGB(150, 160, 170)
                                                      : kTileFace;
        EXPECT_EQ(PixelAt(image, static_cast<int>(n), 35), face);
        EXPECT_EQ(PixelAt(image, 129 - static_cast<int>(n), 35), face);
    }
}

TEST(UniButtonDrawingTest, RoundedCornersGetRoundedBevels)
{
    TileOnDialog t(90, 55, 15);
    t.tile.RenderLooks();
    const QImage& image = t.tile.m_bmpNormal;
    // On the diagonal of the top-left rounding the first shape pixel is rim, black before it.
    int first = 0;
    while (first < 10 && !t.tile.m_hRgn.contains(QPoint(first, first)))
        ++first;
    ASSERT_GT(first, 0);
    EXPECT_EQ(PixelAt(image, first - 1, first - 1), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(image, first, first), kHighlight);
}

TEST(UniButtonDrawingTest, PressedTextMovesByTheEdge)
{
    for (int edge : {1, 2}) {
        SCOPED_TRACE(edge);
        TileOnDialog t(154, 80, 0, edge);
        t.tile.m_clrPressed = t.tile.m_clrNormal;
        t.Maximum();
        t.tile.RenderLooks();
        const QImage& normal = t.tile.m_bmpNormal;
        const QImage& pressed = t.tile.m_bmpPressed;
        int textPixels = 0;
        for (int y = 3; y < 74; ++y)
            for (int x = 3; x < 148; ++x) {
                ASSERT_EQ(PixelAt(pressed, x + edge, y + edge), PixelAt(normal, x, y)) << x << "," << y;
                textPixels += PixelAt(normal, x, y) != kTileFace;
            }
        EXPECT_GT(textPixels, 100);
    }
}

TEST(UniButtonDrawingTest, DisabledTextIsEmbossed)
{
    TileOnDialog t(154, 80, 15);
    const LogFont font = Times(-44);
    t.tile.SetCaption(QStringLiteral("0.0"), &font);
    t.tile.RenderLooks();
    const QImage& image = t.tile.m_bmpDisabled;
    int shadow = 0;
    int highlightBelowRight = 0;
    for (int y = 3; y < 77; ++y)
        for (int x = 3; x < 151; ++x) {
            const COLORREF c = PixelAt(image, x, y);
            EXPECT_NE(c, RGB(0, 0, 0)) << "no black text when disabled, at " << x << "," << y;
            if (c == kShadow) {
                ++shadow;
                if (PixelAt(image, x + 1, y + 1) == kHighlight || PixelAt(image, x + 1, y + 1) == kShadow)
                    ++highlightBelowRight;
            }
        }
    EXPECT_GT(shadow, 50);
    // Some edge pixels of the shadow copy have the highlight copy one pixel right and down.
    int highlight = 0;
    for (int y = 3; y < 77; ++y)
        for (int x = 3; x < 151; ++x)
            highlight += PixelAt(image, x, y) == kHighlight;
    EXPECT_GT(highlight, 10);
    EXPECT_GT(highlightBelowRight, shadow / 2);
}

TEST(UniButtonDrawingTest, DisabledWinsOverPressedAndHover)
{
    CUniButton tile;
    struct Case
    {
        const char* name;
        bool selected;
        bool disabled;
        bool hover;
        Look look;
    };
    const Case cases[] = {
        {"disabled over selected and hover", true, true, true, Look::Disabled},
        {"disabled over hover", false, true, true, Look::Disabled},
        {"selected over hover", true, false, true, Look::Pressed},
        {"hover", false, false, true, Look::Hover},
        {"normal", false, false, false, Look::Normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tile.m_bHover = c.hover;
        EXPECT_EQ(tile.ChooseLook(c.selected, c.disabled), c.look);
    }
}

TEST(UniButtonDrawingTest, DisabledTileOnScreenShowsTheDisabledPicture)
{
    TileOnDialog t(130, 70, 0);
    t.tile.m_bHover = true;
    t.tile.setDown(true);
    t.tile.setEnabled(false);
    const QImage image = t.dialog.grab().toImage();
    EXPECT_EQ(PixelAt(image, 20 + 5, 20 + 5), RGB(190, 190, 190));
    t.tile.setEnabled(true);
    EXPECT_EQ(PixelAt(t.dialog.grab().toImage(), 20 + 5, 20 + 5), RGB(150, 160, 170));
    t.tile.setDown(true);
    EXPECT_EQ(PixelAt(t.dialog.grab().toImage(), 20 + 5, 20 + 5), kTilePressed);
}

TEST(UniButtonDrawingTest, FaceColoursPaintThreeLooksInTheFaceAndThePressedOneBlue)
{
    TileOnDialog t(130, 70, 0);
    const COLORREF green = RGB(0, 255, 0);
    t.tile.SetFaceColours(green);
    t.tile.RenderLooks();
    using Look = CUniButton::Look;
    for (Look look : {Look::Normal, Look::Hover, Look::Disabled})
        EXPECT_EQ(PixelAt(t.tile.LookPicture(look), 5, 5), green) << static_cast<int>(look);
    EXPECT_EQ(PixelAt(t.tile.LookPicture(Look::Pressed), 5, 5), kTilePressed);
}

TEST(UniButtonDrawingTest, RendersOnlyWhenDirty)
{
    TileOnDialog t(130, 70, 0);
    const LogFont font = Times(-32);
    t.tile.SetCaption(QStringLiteral("0.000"), &font);
    t.dialog.grab();
    EXPECT_FALSE(t.tile.m_bDirty);
    // A colour alone does not render again: the old face is still painted.
    t.tile.m_clrNormal = RGB(255, 0, 0);
    EXPECT_EQ(PixelAt(t.dialog.grab().toImage(), 25, 25), kTileFace);
    t.tile.SetTextLine(0, QStringLiteral("1.000"), &font);
    EXPECT_TRUE(t.tile.m_bDirty);
    EXPECT_EQ(PixelAt(t.dialog.grab().toImage(), 25, 25), RGB(255, 0, 0));
    EXPECT_FALSE(t.tile.m_bDirty);
}

// A paint renders the look it shows, and only that one; each other look is rendered when it
// is first shown, from the same content as the first, so it is the picture RenderLooks makes.
TEST(UniButtonDrawingTest, LooksAreRenderedWhenFirstShownFromTheSameContent)
{
    TileOnDialog t;
    t.Maximum();
    TileOnDialog reference;
    reference.Maximum();
    reference.tile.RenderLooks();
    const CUniButton& all = reference.tile;

    t.dialog.grab();
    EXPECT_FALSE(t.tile.m_bmpNormal.isNull());
    EXPECT_TRUE(t.tile.m_bmpPressed.isNull());
    EXPECT_TRUE(t.tile.m_bmpHover.isNull());
    EXPECT_TRUE(t.tile.m_bmpDisabled.isNull());
    EXPECT_EQ(t.tile.m_bmpNormal, all.m_bmpNormal);

    // Colours changed without a content change show nowhere, also not in a look rendered later.
    t.tile.m_clrPressed = RGB(255, 0, 0);
    t.tile.m_clrHover = RGB(0, 255, 0);
    t.tile.m_clrDisabled = RGB(0, 0, 255);
    t.tile.setDown(true);
    t.dialog.grab();
    EXPECT_EQ(t.tile.m_bmpPressed, all.m_bmpPressed);
    t.tile.setDown(false);
    t.tile.m_bHover = true;
    t.dialog.grab();
    EXPECT_EQ(t.tile.m_bmpHover, all.m_bmpHover);
    EXPECT_TRUE(t.tile.m_bmpDisabled.isNull());
    t.tile.setEnabled(false);
    t.dialog.grab();
    EXPECT_EQ(t.tile.m_bmpDisabled, all.m_bmpDisabled);

    // A content change takes the colours of that moment; a hover face equal to the normal one
    // shares the normal picture.
    t.tile.setEnabled(true);
    t.tile.SetFaceColours(RGB(0, 255, 0));
    const LogFont font = Times(-32);
    t.tile.SetTextLine(4, QStringLiteral("1.0"), &font);
    t.dialog.grab();
    EXPECT_EQ(PixelAt(t.tile.m_bmpHover, 5, 40), RGB(0, 255, 0));
    EXPECT_EQ(t.tile.m_bmpHover.cacheKey(), t.tile.m_bmpNormal.cacheKey());
    t.tile.setDown(true);
    EXPECT_EQ(PixelAt(t.dialog.grab().toImage(), 20 + 5, 20 + 40), kTilePressed);
}

TEST(UniButtonDrawingTest, PaintIsOneCopyClippedToTheShape)
{
    TileOnDialog t(90, 55, 15);
    t.tile.RenderLooks();
    QImage target(90, 55, QImage::Format_RGB32);
    target.fill(qRgb(1, 2, 3));
    QPainter painter(&target);
    t.tile.DrawItem(painter, false, false);
    painter.end();
    EXPECT_EQ(PixelAt(target, 0, 0), RGB(1, 2, 3));
    EXPECT_EQ(PixelAt(target, 45, 27), PixelAt(t.tile.m_bmpNormal, 45, 27));
    EXPECT_EQ(PixelAt(target, 0, 27), kHighlight);
}

// Text alone changed is drawn over the old normal picture, only where the two texts can
// differ; every look is then the picture the same content renders from scratch.
struct TextChange
{
    const char* name;
    int width;
    int height;
    std::function<void(CUniButton&)> before;
    std::function<void(CUniButton&)> after;
    bool drawnOver;  // the normal picture keeps its pixels' memory: drawn over, not rendered anew
};

TEST(UniButtonDrawingTest, ChangedTextIsDrawnOverTheOldPictureAsAFreshRenderWouldDrawIt)
{
    const LogFont t8 = Times(-8);
    const LogFont t18 = Times(-18);
    const LogFont t32 = Times(-32);
    const LogFont t44 = Times(-44);
    const auto caption = [](const char* text, const LogFont& font) {
        return [text, &font](CUniButton& tile) { tile.SetCaption(QString::fromUtf8(text), &font); };
    };
    const auto maximum = [&](CUniButton& tile) {
        tile.SetCaption(QStringLiteral("Максимум \n  \n 0.0"), &t8);
        tile.SetTextLine(0, QStringLiteral("Максимум"), &t18);
        tile.SetTextLine(4, QStringLiteral("0.0"), &t32);
    };
    const TextChange cases[] = {
        {"speed value", 154, 80, caption("13.3", t44), caption("14.0", t44), true},
        {"status to a shorter sentence", 715, 45,
         caption("$GPRMC,120000.10,A,5545.0010,N,03737.0000,E,20.500,45.0,150624,,,A*6C", t18),
         caption("$GPVTG,45.0,T,,M,20.500,N,37.966,K,A*0D", t18), true},
        {"one row of three", 154, 80, maximum,
         [&](CUniButton& tile) { tile.SetTextLine(4, QStringLiteral("188.8"), &t32); }, true},
        {"runs wrapped onto another row", 154, 80, caption("Разгон до 100 км/ч", t18),
         caption("Разгон до 100 км/ч: 12.85 с", t18), true},
        {"to no text", 154, 80, caption("Максимум", t32), caption("", t32), true},
        {"a run in another font", 130, 70, caption("0.000", t18), caption("0.000", t32), true},
        {"a run in another colour", 130, 70, caption("0.000", t32),
         [](CUniButton& tile) {
             tile.m_lines[0].colour = RGB(200, 0, 0);
             tile.m_bDirty = true;
         },
         true},
        {"glyphs above the capitals, below the line and past the tile", 130, 70, caption("ЙЁ щру", t44),
         caption("ЁЙ Щд jgy", t44), true},
        {"a glyph reaching back over the run before", 154, 80, caption("Щ ay", t44), caption("Щ jy", t44),
         true},
        // The glyphs of the face that reach farthest past their advance, ascent and descent,
        // next to runs that stay.
        {"farthest reaching glyphs, large", 256, 126, caption("Щ a a a Щ", t44), caption("Щ ʆ ƴ Ǻ Ķ", t44),
         true},
        {"farthest reaching glyphs, small", 154, 80, caption("Щ a a a Ш a Щ", t8),
         caption("Щ ʆ ƴ Ǻ Ш Ģ Щ", t8), true},
        {"a combining mark", 154, 80, caption("Щ a Щ", t32), caption("Щ \u0488a Щ", t32), true},
        {"rows from a fixed x", 154, 80,
         [&](CUniButton& tile) {
             tile.m_nTextX = 4;
             tile.SetCaption(QStringLiteral("12.5 км"), &t32);
         },
         caption("9.5 км", t32), true},
        {"hover sharing the normal picture", 154, 80,
         [&](CUniButton& tile) {
             tile.SetFaceColours(kTileFace);
             tile.SetCaption(QStringLiteral("0.0"), &t44);
         },
         caption("1.0", t44), true},
        {"a new face with the text", 154, 80, caption("0.0", t44),
         [&](CUniButton& tile) {
             tile.SetFaceColours(RGB(0, 128, 0));
             tile.SetCaption(QStringLiteral("1.0"), &t44);
         },
         false},
    };
    for (const TextChange& c : cases) {
        SCOPED_TRACE(c.name);
        TileOnDialog t(c.width, c.height);
        c.before(t.tile);
        t.tile.RenderLooks();
        const uchar* const bits = t.tile.m_bmpNormal.constBits();
        c.after(t.tile);
        t.tile.RenderLooks();

        TileOnDialog fresh(c.width, c.height);
        c.before(fresh.tile);
        c.after(fresh.tile);
        fresh.tile.RenderLooks();
        for (Look look : {Look::Normal, Look::Pressed, Look::Hover, Look::Disabled})
            EXPECT_EQ(t.tile.LookPicture(look), fresh.tile.LookPicture(look)) << static_cast<int>(look);
        EXPECT_EQ(t.tile.m_bmpNormal.constBits() == bits, c.drawnOver);
    }
}

// Records the regions the tile's paints cover.
class PaintRegions : public QObject
{
public:
    explicit PaintRegions(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
    std::vector<QRegion> regions;
};

// On screen, text alone changed on the normal look repaints the box around the pixels that
// change; anything else repaints the whole shape. Either way the screen then shows what a
// whole repaint shows.
TEST(UniButtonDrawingTest, ChangedTextRepaintsOnScreenOnlyWhatItChanges)
{
    TileOnDialog t(154, 80);
    t.tile.SetFaceColours(kTileFace);
    const LogFont font = Times(-44);
    t.tile.SetCaption(QStringLiteral("13.3"), &font);
    t.dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.dialog));
    const auto settle = [] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    settle();
    const auto screen = [&] {
        return t.dialog.screen()
            ->grabWindow(t.dialog.winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto whole = [&] { return t.dialog.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const auto set = [&](const char* text) {
        t.tile.SetCaption(QString::fromUtf8(text), &font);
        return t.tile.RedrawIfChanged();
    };

    enum class Paint {
        None,
        Digit,
        WithoutRim,
        Whole
    };
    struct Step
    {
        const char* name;
        std::function<void()> act;
        Paint expected;
    };
    const Step steps[] = {
        {"text alone", [&] { EXPECT_TRUE(set("14.0")); }, Paint::WithoutRim},
        {"the same text", [&] { EXPECT_FALSE(set("14.0")); }, Paint::None},
        // Digits share one advance: only the last one's pixels change.
        {"the last digit", [&] { EXPECT_TRUE(set("14.1")); }, Paint::Digit},
        {"held down", [&] { t.tile.setDown(true); }, Paint::Whole},
        {"text while held down", [&] { set("15.0"); }, Paint::Whole},
        {"released", [&] { t.tile.setDown(false); }, Paint::Whole},
        {"text after the release", [&] { set("16.0"); }, Paint::WithoutRim},
        {"text while hovered on the same face",
         [&] {
             t.tile.m_bHover = true;
             set("17.0");
         },
         Paint::WithoutRim},
        {"disabled", [&] { t.tile.setEnabled(false); }, Paint::Whole},
        {"text while disabled", [&] { set("18.0"); }, Paint::Whole},
        {"enabled", [&] { t.tile.setEnabled(true); }, Paint::Whole},
        {"another hover face",
         [&] {
             t.tile.m_bHover = false;
             t.tile.m_clrHover = RGB(150, 160, 170);
             set("20.0");
         },
         Paint::Whole},
        // The hover look, on its own face, shows with the text's next paint.
        {"text while hovered on another face",
         [&] {
             t.tile.m_bHover = true;
             set("21.0");
         },
         Paint::Whole},
        // Text set with no repaint asked for, found by a paint of a corner.
        {"text taken by another paint",
         [&] {
             t.tile.SetCaption(QStringLiteral("19.9"), &font);
             t.tile.update(QRect(0, 0, 4, 4));
         },
         Paint::Whole},
    };
    PaintRegions spy(t.tile);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        spy.regions.clear();
        step.act();
        settle();
        QRegion painted;
        for (const QRegion& region : spy.regions)
            painted += region;
        switch (step.expected) {
        case Paint::None: EXPECT_TRUE(painted.isEmpty()); break;
        case Paint::Digit:
            EXPECT_FALSE(painted.isEmpty());
            EXPECT_LE(painted.boundingRect().width(), Width(font, QStringLiteral("0")));
            break;
        case Paint::WithoutRim:
            EXPECT_FALSE(painted.isEmpty());
            EXPECT_FALSE(painted.contains(QRect(0, 0, 154, 1))) << "the top rim is not repainted";
            break;
        case Paint::Whole: EXPECT_TRUE(t.tile.m_hRgn.subtracted(painted).isEmpty()); break;
        }
        EXPECT_EQ(screen(), whole());
    }
}

}  // namespace

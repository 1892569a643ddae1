/*
 * Checks how a tile lays out its caption, renders a picture for each look and repaints after a
 * change. Setting text marks the tile dirty; the next paint renders the look it needs from the
 * content and colours of that moment, and later paints copy that picture, clipped to the tile's
 * shape. Colours assigned directly therefore show only after a change of content, and the order of
 * the calls in these tests matters. Expected layouts are computed from measured fonts, and
 * expected pixels from the face, the rim or the dialog's background. The tests that read the
 * screen need an exposed window and their events processed first.
 */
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

// The two rim colours: the highlight runs along the top and the left, the dark one along the lower
// right side.
const COLORREF kHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
const COLORREF kDark = GetSysColor(COLOR_3DDKSHADOW);

// Measured with the font the platform really supplies, so the expected layouts hold on a machine
// with other fonts too.
int Height(const LogFont& font)
{
    return QFontMetrics(FontFromLogFont(font)).height();
}

// The advance, not the width of the ink, so a lone space has a width as well.
int Width(const LogFont& font, const QString& text)
{
    return QFontMetrics(FontFromLogFont(font)).horizontalAdvance(text);
}

// A tile on a dialog with the program's colours, pressed face distinct.
struct TileOnDialog
{
    // The dialog is 40 larger than the tile each way and the tile sits at (20, 20), which leaves a
    // margin of 20 all round. Tile pixel (x, y) is therefore dialog pixel (20 + x, 20 + y), the
    // sum seen in the checks below.
    explicit TileOnDialog(int w = 154, int h = 80, int corners = CORNER_BOTTOMRIGHT, int edge = 1)
        : dialog(IDD_MYDIALOG)
    {
        dialog.resize(w + 40, h + 40);
        tile.m_nEdge = edge;
        // The four faces differ, so one pixel of the face tells which look was painted. They are
        // set before anything is rendered, because a picture keeps the colours it was made with.
        tile.m_clrNormal = kTileFace;
        tile.m_clrHover = RGB(150, 160, 170);
        tile.m_clrDisabled = RGB(190, 190, 190);
        tile.m_clrPressed = kTilePressed;
        // MakeButtonRegion takes the height before the width.
        tile.CreateButton(QString(), MakeButtonRegion(10, h, w, corners), &dialog, 1010, 20, 20);
    }

    void Maximum()
    {
        const LogFont times8 = Times(-8);
        const LogFont times18 = Times(-18);
        const LogFont times32 = Times(-32);
        // Splits into five runs, of which 0 is the word and 4 the value. This has to come first,
        // because SetTextLine addresses those runs by index; the runs between them keep the small
        // font, which makes the middle row low.
        tile.SetCaption(QStringLiteral("Максимум \n  \n 0.0"), &times8);
        tile.SetTextLine(0, QStringLiteral("Максимум"), &times18);
        tile.SetTextLine(4, QStringLiteral("0.0"), &times32);
    }

    // Declared before the tile, so the tile is destroyed first and leaves its parent; in the other
    // order the dialog would delete a child that is a member.
    CMyDialog dialog;
    CUniButton tile;
};

TEST(UniButtonDrawingTest, MaximumTileHasThreeCentredRows)
{
    TileOnDialog t;
    t.Maximum();
    const TileLayout layout = t.tile.LayOut();
    ASSERT_EQ(layout.rows.size(), 3u);
    // One entry for each run, giving its row: run 0 is in row 0, runs 1 and 2 in row 1, runs 3 and
    // 4 in row 2.
    EXPECT_EQ(layout.lineRow, (std::vector<int>{0, 1, 1, 2, 2}));
    EXPECT_EQ(layout.rows[0].height, Height(Times(-18)));
    EXPECT_EQ(layout.rows[1].height, Height(Times(-8)));
    EXPECT_EQ(layout.rows[2].height, Height(Times(-32)));
    EXPECT_EQ(layout.rows[0].width, Width(Times(-18), QStringLiteral("Максимум")));
    EXPECT_EQ(layout.rows[1].width, Width(Times(-8), QStringLiteral(" ")));
    EXPECT_EQ(layout.rows[2].width, Width(Times(-32), QStringLiteral("0.0")));
    // Each step is cut to a whole number before adding. With heights of 21, 9 and 36 that gives 16
    // + 7 + 28 = 51, while 0.8 of the sum 66 would give 52.
    const int h = static_cast<int>(0.8 * layout.rows[0].height)
        + static_cast<int>(0.8 * layout.rows[1].height) + static_cast<int>(0.8 * layout.rows[2].height);
    EXPECT_EQ(layout.blockHeight, h);
    // 40 is half the tile's height. With the block of 51 above, the first base is 40 - 25 = 15 and
    // the baselines are 31, 38 and 66.
    EXPECT_EQ(layout.firstBase, 40 - h / 2);
    int y = layout.firstBase;
    for (std::size_t r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_TRUE(layout.rows[r].drawn);
        EXPECT_EQ(layout.rows[r].left, 77 - layout.rows[r].width / 2);
        // A row's step is added before the comparison, since a baseline lies at the lower end of
        // its step.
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
        // The running width already includes this run. With runs of 70, 60 and 50 it reaches 70,
        // 130 and 180; 180 passes 160, so the third run opens a new row at 50. The test x != cx
        // keeps a run that is first on its row there, however wide it is.
        if (x > 0.8 * 200 && x != cx) {
            widths.push_back(0);
            x = cx;
        }
        widths.back() = x;
        expectedRow.push_back(static_cast<int>(widths.size()) - 1);
    }
    // With a narrow enough font nothing would wrap and the comparison would prove nothing, so the
    // test stops here.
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
    // The row is centred even when it is too wide: in a tile of 100, a row of 120 starts at 50 -
    // 60 = -10.
    EXPECT_LT(layout.rows[0].left, 0);
    // It is cut off by the shape: nothing of it outside.
    const QImage image = t.dialog.grab().toImage();
    // The tile covers columns 20 to 119, so 19 and 120 are the columns right beside it.
    for (int y = 20; y < 80; ++y) {
        EXPECT_EQ(PixelAt(image, 19, y), Background(19, y));
        EXPECT_EQ(PixelAt(image, 120, y), Background(120, y));
    }
}

TEST(UniButtonDrawingTest, EmptyRowCountsInTheBlockButNotInTheSteps)
{
    TileOnDialog t(154, 80, 15);
    const LogFont font = Times(-18);
    // A single space between the breaks leaves a row with nothing to draw. Maximum() has two
    // there, which leaves one space and a row that does count as drawn.
    t.tile.SetCaption(QStringLiteral("a \n \n b"), &font);
    const TileLayout layout = t.tile.LayOut();
    ASSERT_EQ(layout.rows.size(), 3u);
    EXPECT_FALSE(layout.rows[1].drawn);
    const int step = static_cast<int>(0.8 * Height(font));
    EXPECT_EQ(layout.blockHeight, 3 * step);
    // With a step of 16 the block is 48 high and starts at 40 - 24 = 16, so the baselines are 32
    // and 48: b follows directly below a, and the spare step stays at the bottom.
    EXPECT_EQ(layout.rows[2].baseline, layout.rows[0].baseline + step);
}

TEST(UniButtonDrawingTest, EmptyCaptionDrawsNothingButCountsItsHeight)
{
    TileOnDialog t(154, 80, 0);
    const LogFont font = Times(-18);
    t.tile.SetCaption(QString(), &font);
    const TileLayout layout = t.tile.LayOut();
    // An empty caption still makes one row, in the height of the font it was given.
    ASSERT_EQ(layout.rows.size(), 1u);
    EXPECT_EQ(layout.blockHeight, static_cast<int>(0.8 * Height(font)));
    t.tile.RenderLooks();
    const QImage& normal = t.tile.LookPicture(Look::Normal);
    // The bounds stay clear of the rim. ASSERT stops at the first wrong pixel instead of reporting
    // thousands.
    for (int y = 2; y < 78; ++y)
        for (int x = 2; x < 150; ++x)
            ASSERT_EQ(PixelAt(normal, x, y), kTileFace) << x << "," << y;
}

TEST(UniButtonDrawingTest, FixedTextXStartsEveryRowThere)
{
    TileOnDialog t;
    t.Maximum();
    // Set after the caption and still in effect, because LayOut works from the current value. It
    // replaces the centring, so rows of different widths share one left edge.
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
    // The first two points lie in the tile's rectangle but beyond its rounded corner; each of the
    // others is one pixel off one side.
    for (const QPoint& p : outside)
        EXPECT_EQ(PixelAt(image, p.x(), p.y()), Background(p.x(), p.y())) << p.x() << "," << p.y();
    // The square corners are the tile's; at the top-right one the lower-right rim wins.
    EXPECT_EQ(PixelAt(image, 20, 20), kHighlight);
    // The highlight runs along the top up to column 152; the last column, 153, belongs to the dark
    // right side.
    EXPECT_EQ(PixelAt(image, 20 + 152, 20), kHighlight);
    EXPECT_EQ(PixelAt(image, 20 + 153, 20), kDark);
}

TEST(UniButtonDrawingTest, DisabledWinsOverPressedAndHover)
{
    // Needs no dialog or region: the choice rests on the two arguments and on m_bHover.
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
    // Hover, pressed and disabled are all asked for, so the first check shows which one wins on a
    // real paint.
    t.tile.m_bHover = true;
    t.tile.setDown(true);
    t.tile.setEnabled(false);
    const QImage image = t.dialog.grab().toImage();
    EXPECT_EQ(PixelAt(image, 20 + 5, 20 + 5), RGB(190, 190, 190));
    t.tile.setEnabled(true);
    // Hover shows and not pressed, because a Qt button releases itself when it is disabled. That
    // is why setDown(true) has to be repeated for the last check.
    EXPECT_EQ(PixelAt(t.dialog.grab().toImage(), 20 + 5, 20 + 5), RGB(150, 160, 170));
    t.tile.setDown(true);
    EXPECT_EQ(PixelAt(t.dialog.grab().toImage(), 20 + 5, 20 + 5), kTilePressed);
}

TEST(UniButtonDrawingTest, FaceColoursPaintThreeLooksInTheFaceAndThePressedOneBlue)
{
    TileOnDialog t(130, 70, 0);
    const COLORREF green = RGB(0, 255, 0);
    t.tile.SetFaceColours(green);
    // Nothing has been painted yet, and without this call there would be no pictures to look at.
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
    // The grab is what paints and so renders; it leaves the tile clean.
    t.dialog.grab();
    EXPECT_FALSE(t.tile.m_bDirty);
    // A colour alone does not render again: the old face is still painted.
    t.tile.m_clrNormal = RGB(255, 0, 0);
    EXPECT_EQ(PixelAt(t.dialog.grab().toImage(), 25, 25), kTileFace);
    // Only the content marks the tile dirty. The red assigned above is picked up now, as a side
    // effect of the new text.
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
    // A second tile with the same content and all its looks rendered at once, as the yardstick for
    // the looks rendered one by one.
    TileOnDialog reference;
    reference.Maximum();
    reference.tile.RenderLooks();
    const CUniButton& all = reference.tile;

    t.dialog.grab();
    EXPECT_FALSE(t.tile.LookPicture(Look::Normal).isNull());
    // A null picture means that the look has not been rendered since the content last changed.
    EXPECT_TRUE(t.tile.LookPicture(Look::Pressed).isNull());
    EXPECT_TRUE(t.tile.LookPicture(Look::Hover).isNull());
    EXPECT_TRUE(t.tile.LookPicture(Look::Disabled).isNull());
    EXPECT_EQ(t.tile.LookPicture(Look::Normal), all.LookPicture(Look::Normal));

    // Colours changed without a content change show nowhere, also not in a look rendered later.
    t.tile.m_clrPressed = RGB(255, 0, 0);
    t.tile.m_clrHover = RGB(0, 255, 0);
    t.tile.m_clrDisabled = RGB(0, 0, 255);
    t.tile.setDown(true);
    t.dialog.grab();
    // Matches the reference, which never saw the red, so a look rendered late uses the colours
    // taken with the content and not the current ones.
    EXPECT_EQ(t.tile.LookPicture(Look::Pressed), all.LookPicture(Look::Pressed));
    t.tile.setDown(false);
    t.tile.m_bHover = true;
    t.dialog.grab();
    EXPECT_EQ(t.tile.LookPicture(Look::Hover), all.LookPicture(Look::Hover));
    EXPECT_TRUE(t.tile.LookPicture(Look::Disabled).isNull());
    // Hover is still on; disabled wins over it, so this paint is the first to need the disabled
    // look.
    t.tile.setEnabled(false);
    t.dialog.grab();
    EXPECT_EQ(t.tile.LookPicture(Look::Disabled), all.LookPicture(Look::Disabled));

    // A content change takes the colours of that moment; a hover face equal to the normal one
    // shares the normal picture.
    t.tile.setEnabled(true);
    t.tile.SetFaceColours(RGB(0, 255, 0));
    const LogFont font = Times(-32);
    t.tile.SetTextLine(4, QStringLiteral("1.0"), &font);
    t.dialog.grab();
    EXPECT_EQ(PixelAt(t.tile.LookPicture(Look::Hover), 5, 40), RGB(0, 255, 0));
    // Equal cache keys mean that both images share the same pixel data, which is more than looking
    // alike: the hover look was not rendered a second time.
    EXPECT_EQ(t.tile.LookPicture(Look::Hover).cacheKey(), t.tile.LookPicture(Look::Normal).cacheKey());
    t.tile.setDown(true);
    // The pressed colour was red before, so SetFaceColours must have put it back to the program's
    // own.
    EXPECT_EQ(PixelAt(t.dialog.grab().toImage(), 20 + 5, 20 + 40), kTilePressed);
}

TEST(UniButtonDrawingTest, PaintIsOneCopyClippedToTheShape)
{
    TileOnDialog t(90, 55, 15);
    t.tile.RenderLooks();
    QImage target(90, 55, QImage::Format_RGB32);
    // A colour found nowhere in the tile, so that pixels the paint left alone can be told apart.
    target.fill(qRgb(1, 2, 3));
    QPainter painter(&target);
    t.tile.DrawItem(painter, false, false);
    painter.end();
    // The corner pixel is cut off by the rounding and must keep the fill colour.
    EXPECT_EQ(PixelAt(target, 0, 0), RGB(1, 2, 3));
    EXPECT_EQ(PixelAt(target, 45, 27), PixelAt(t.tile.LookPicture(Look::Normal), 45, 27));
    EXPECT_EQ(PixelAt(target, 0, 27), kHighlight);
}

// Records the regions the tile's paints cover.
class PaintRegions : public QObject
{
public:
    // The filter sees each event before the tile does.
    explicit PaintRegions(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        // False passes the event on; true would swallow it and the tile would never paint.
        return false;
    }
    std::vector<QRegion> regions;
};

// On screen, text alone changed on the normal look repaints the box around the pixels that
// change; anything else repaints the whole shape. Either way the screen then shows what a
// whole repaint shows.
TEST(UniButtonDrawingTest, ChangedTextRepaintsOnScreenOnlyWhatItChanges)
{
    // One face colour is used for normal and hover at first, so the two share a picture; the steps
    // below rely on that until they change the hover colour.
    TileOnDialog t(154, 80);
    t.tile.SetFaceColours(kTileFace);
    const LogFont font = Times(-44);
    t.tile.SetCaption(QStringLiteral("13.3"), &font);
    t.dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.dialog));
    // Handling one event can post another, such as the paint that an update leads to, so a single
    // round may not be enough.
    const auto settle = [] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    settle();
    // Reads what the window really shows. Both pictures are converted to one format, because
    // QImage compares formats as well as pixels.
    const auto screen = [&] {
        return t.dialog.screen()
            ->grabWindow(t.dialog.winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    // Grabbing makes the tile paint in full, which the spy records as well; it may therefore run
    // only after a step's regions have been judged.
    const auto whole = [&] { return t.dialog.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const auto set = [&](const char* text) {
        t.tile.SetCaption(QString::fromUtf8(text), &font);
        return t.tile.RedrawIfChanged();
    };

    // From no paint at all, through a box no wider than one digit and a paint that leaves the top
    // rim alone, to one that covers the entire shape.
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
    // The steps share one tile and each starts from the state the previous one left, so they
    // cannot be reordered or run alone.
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
             // Hover has the same face as normal here, so the picture on show does not change and
             // repainting around the text is enough.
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
             // SetCaption alone asks for no paint. The small update then finds the tile dirty, and
             // the rest must follow, or the new text would show in that corner only.
             t.tile.SetCaption(QStringLiteral("19.9"), &font);
             t.tile.update(QRect(0, 0, 4, 4));
         },
         Paint::Whole},
    };
    // Installed after the window has settled, so the first paints are not counted.
    PaintRegions spy(t.tile);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Also drops the paint caused by the grab at the end of the previous step.
        spy.regions.clear();
        step.act();
        settle();
        // A change may arrive in several paints, so their union is what counts.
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
            // QRegion::contains with a rectangle is true for any overlap, so false means that no
            // pixel of the top row was painted.
            EXPECT_FALSE(painted.contains(QRect(0, 0, 154, 1))) << "the top rim is not repainted";
            break;
        // Nothing of the shape is left after taking away what was painted. The paint may cover
        // more than the shape.
        case Paint::Whole: EXPECT_TRUE(t.tile.m_hRgn.subtracted(painted).isEmpty()); break;
        }
        EXPECT_EQ(screen(), whole());
    }
}

// An owner gathering the changes of several events holds each tile's change, asks for the
// parts later and paints them at once, without handing over the window's events.
TEST(UniButtonDrawingTest, HeldChangeIsRepaintedByTheNextRedrawAndPaintNowShowsItAtOnce)
{
    TileOnDialog t(154, 80);
    t.tile.SetFaceColours(kTileFace);
    const LogFont font = Times(-44);
    t.tile.SetCaption(QStringLiteral("13.3"), &font);
    t.dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.dialog));
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    const auto screen = [&] {
        return t.dialog.screen()
            ->grabWindow(t.dialog.winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto whole = [&] { return t.dialog.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const QImage before = screen();
    PaintRegions spy(t.tile);

    t.tile.SetCaption(QStringLiteral("14.0"), &font);
    EXPECT_TRUE(t.tile.HoldChange());
    QCoreApplication::processEvents();
    EXPECT_TRUE(spy.regions.empty()) << "a held change asks for no paint";
    EXPECT_EQ(screen(), before);
    // The answer tells whether a change is waiting, not whether it is new, so asking again does
    // not use it up.
    EXPECT_TRUE(t.tile.HoldChange()) << "still held";

    // Turns the held change into a request for a repaint, which still waits for the event loop or
    // for PaintNow.
    EXPECT_TRUE(t.tile.RedrawIfChanged());
    EXPECT_TRUE(spy.regions.empty()) << "asked for, not painted yet";
    t.tile.PaintNow();
    ASSERT_EQ(spy.regions.size(), 1u) << "painted at once, in one paint";
    EXPECT_FALSE(spy.regions[0].contains(QRect(0, 0, 154, 1))) << "the top rim is not repainted";
    EXPECT_NE(screen(), before);
    EXPECT_EQ(screen(), whole());
    spy.regions.clear();  // whole() paints the tile too

    // Nothing held or set since: nothing to ask for, and nothing waits to be painted.
    EXPECT_FALSE(t.tile.HoldChange());
    EXPECT_FALSE(t.tile.RedrawIfChanged());
    // With no request waiting this must not paint at all.
    t.tile.PaintNow();
    EXPECT_TRUE(spy.regions.empty());

    // The whole tile asked for is painted whole, at once.
    t.tile.RedrawWindow();
    t.tile.PaintNow();
    ASSERT_EQ(spy.regions.size(), 1u);
    EXPECT_TRUE(t.tile.m_hRgn.subtracted(spy.regions[0]).isEmpty());
}

}  // namespace

// The pictures of a tile's looks, rendered from text and a frame alone, without a widget.
#include "UiTestSupport.h"

#include "platform/SysColors.h"
#include "ui/ButtonRegion.h"
#include "ui/TilePictures.h"

#include <gtest/gtest.h>

#include <functional>

using namespace uitest;

namespace {

const COLORREF kHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
const COLORREF kShadow = GetSysColor(COLOR_BTNSHADOW);
const COLORREF kDark = GetSysColor(COLOR_3DDKSHADOW);
const COLORREF kLight = GetSysColor(COLOR_3DLIGHT);
const COLORREF kHoverFace = RGB(150, 160, 170);
const COLORREF kDisabledFace = RGB(190, 190, 190);

constexpr TileLook kLooks[] = {TileLook::Normal, TileLook::Pressed, TileLook::Hover, TileLook::Disabled};

COLORREF& Face(TileFrame& frame, TileLook look)
{
    return frame.faces[static_cast<int>(look)];
}

// The frame of a tile w x h with the program's colours, each look on a face of its own.
TileFrame Frame(int w = 154, int h = 80, int corners = CORNER_BOTTOMRIGHT, int edge = 1)
{
    TileFrame frame;
    Face(frame, TileLook::Normal) = kTileFace;
    Face(frame, TileLook::Pressed) = kTilePressed;
    Face(frame, TileLook::Hover) = kHoverFace;
    Face(frame, TileLook::Disabled) = kDisabledFace;
    frame.edge = edge;
    frame.shape = MakeButtonRegion(10, h, w, corners);
    frame.size = QSize(w, h);
    frame.centre = QPoint(w / 2, h / 2);
    return frame;
}

// The normal, hover and disabled looks on one face, the pressed one in the pressed blue.
void OneFace(TileFrame& frame, COLORREF face)
{
    Face(frame, TileLook::Normal) = face;
    Face(frame, TileLook::Hover) = face;
    Face(frame, TileLook::Disabled) = face;
    Face(frame, TileLook::Pressed) = kTilePressed;
}

TextLine MakeRun(const QString& text, const LogFont& font)
{
    TextLine line;
    line.text = text;
    line.font = font;
    return line;
}

// The runs of a caption as a tile cuts it: after each space; the last piece even when empty.
std::vector<TextLine> Runs(const QString& caption, const LogFont& font)
{
    std::vector<TextLine> lines;
    QString piece;
    for (const QChar ch : caption) {
        piece += ch;
        if (ch == u' ') {
            lines.push_back(MakeRun(piece, font));
            piece.clear();
        }
    }
    lines.push_back(MakeRun(piece, font));
    return lines;
}

// What a tile hands its pictures.
struct Sample
{
    std::vector<TextLine> lines;
    TileFrame frame;
};

// The dashboard's highest-speed tile: a title, an empty row and the value.
void Maximum(Sample& s)
{
    s.lines = Runs(QStringLiteral("Максимум \n  \n 0.0"), Times(-8));
    s.lines[0] = MakeRun(QStringLiteral("Максимум"), Times(-18));
    s.lines[4] = MakeRun(QStringLiteral("0.0"), Times(-32));
}

TilePictures Rendered(const Sample& s)
{
    TilePictures pictures;
    pictures.Take(s.lines, s.frame);
    pictures.RenderAll();
    return pictures;
}

// The box around the pixels in which a and b (of one size) differ.
QRect DifferingBox(const QImage& a, const QImage& b)
{
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(TilePicturesTest, BevelColoursOnTheRims)
{
    struct Case
    {
        const char* name;
        int edge;
        TileLook look;
        // Upper-left and lower-right colours from the outside in.
        std::vector<COLORREF> upperLeft;
        std::vector<COLORREF> lowerRight;
    };
    const Case cases[] = {
        {"edge 1 raised", 1, TileLook::Normal, {kHighlight}, {kDark}},
        {"edge 1 sunken", 1, TileLook::Pressed, {kDark}, {kHighlight}},
        {"edge 2 raised", 2, TileLook::Normal, {kLight, kHighlight}, {kDark, kShadow}},
        {"edge 2 sunken", 2, TileLook::Pressed, {kShadow, kDark}, {kHighlight, kLight}},
        {"edge 1 hover is raised", 1, TileLook::Hover, {kHighlight}, {kDark}},
        {"edge 3 draws like 1", 3, TileLook::Normal, {kHighlight}, {kDark}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TilePictures pictures = Rendered({Runs(QString(), Times(-11)), Frame(130, 70, 0, c.edge)});
        const QImage& image = pictures.Picture(c.look);
        const std::size_t n = c.upperLeft.size();
        for (std::size_t d = 0; d < n; ++d) {
            const int i = static_cast<int>(d);
            EXPECT_EQ(PixelAt(image, i, 35), c.upperLeft[d]) << "left, depth " << d;
            EXPECT_EQ(PixelAt(image, 65, i), c.upperLeft[d]) << "top, depth " << d;
            EXPECT_EQ(PixelAt(image, 129 - i, 35), c.lowerRight[d]) << "right, depth " << d;
            EXPECT_EQ(PixelAt(image, 65, 69 - i), c.lowerRight[d]) << "bottom, depth " << d;
        }
        const COLORREF face = c.look == TileLook::Pressed ? kTilePressed
            : c.look == TileLook::Hover                   ? kHoverFace
                                                          : kTileFace;
        EXPECT_EQ(PixelAt(image, static_cast<int>(n), 35), face);
        EXPECT_EQ(PixelAt(image, 129 - static_cast<int>(n), 35), face);
    }
}

TEST(TilePicturesTest, RoundedCornersGetRoundedBevels)
{
    const TileFrame frame = Frame(90, 55, 15);
    const TilePictures pictures = Rendered({Runs(QString(), Times(-11)), frame});
    const QImage& image = pictures.Picture(TileLook::Normal);
    // On the diagonal of the top-left rounding the first shape pixel is rim, black before it.
    int first = 0;
    while (first < 10 && !frame.shape.contains(QPoint(first, first)))
        ++first;
    ASSERT_GT(first, 0);
    EXPECT_EQ(PixelAt(image, first - 1, first - 1), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(image, first, first), kHighlight);
}

TEST(TilePicturesTest, PressedTextMovesByTheEdge)
{
    for (int edge : {1, 2}) {
        SCOPED_TRACE(edge);
        Sample s{{}, Frame(154, 80, 0, edge)};
        Face(s.frame, TileLook::Pressed) = Face(s.frame, TileLook::Normal);
        Maximum(s);
        const TilePictures pictures = Rendered(s);
        const QImage& normal = pictures.Picture(TileLook::Normal);
        const QImage& pressed = pictures.Picture(TileLook::Pressed);
        int textPixels = 0;
        for (int y = 3; y < 74; ++y)
            for (int x = 3; x < 148; ++x) {
                ASSERT_EQ(PixelAt(pressed, x + edge, y + edge), PixelAt(normal, x, y)) << x << "," << y;
                textPixels += PixelAt(normal, x, y) != kTileFace;
            }
        EXPECT_GT(textPixels, 100);
    }
}

TEST(TilePicturesTest, DisabledTextIsEmbossed)
{
    const TilePictures pictures = Rendered({Runs(QStringLiteral("0.0"), Times(-44)), Frame(154, 80, 15)});
    const QImage& image = pictures.Picture(TileLook::Disabled);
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

// What Take finds changed decides what is rendered again: nothing, the text over the normal
// picture, or every look.
TEST(TilePicturesTest, TakeTellsWhetherTheTextTheFrameOrNothingChanged)
{
    using Change = TilePictures::Change;
    struct Case
    {
        const char* name;
        std::function<void(Sample&)> change;
        Change expected;
    };
    const Case cases[] = {
        {"nothing", [](Sample&) {}, Change::None},
        {"a run's text", [](Sample& s) { s.lines[4].text = QStringLiteral("1.0"); }, Change::Text},
        {"a run's colour", [](Sample& s) { s.lines[0].colour = RGB(200, 0, 0); }, Change::Text},
        {"a run's font", [](Sample& s) { s.lines[4].font = Times(-44); }, Change::Text},
        {"a run more", [](Sample& s) { s.lines.push_back(MakeRun(QStringLiteral("x"), Times(-8))); },
         Change::Text},
        {"the normal face", [](Sample& s) { Face(s.frame, TileLook::Normal) = RGB(0, 128, 0); },
         Change::Frame},
        {"the pressed face", [](Sample& s) { Face(s.frame, TileLook::Pressed) = RGB(0, 128, 0); },
         Change::Frame},
        {"the bevel", [](Sample& s) { s.frame.edge = 2; }, Change::Frame},
        {"a fixed text x", [](Sample& s) { s.frame.textX = 4; }, Change::Frame},
        {"the shape", [](Sample& s) { s.frame.shape = MakeButtonRegion(10, 80, 154, 15); }, Change::Frame},
        {"the size", [](Sample& s) { s.frame.size = QSize(154, 81); }, Change::Frame},
        {"the text and the face",
         [](Sample& s) {
             s.lines[4].text = QStringLiteral("1.0");
             OneFace(s.frame, RGB(0, 128, 0));
         },
         Change::Frame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sample s{{}, Frame()};
        Maximum(s);
        TilePictures pictures = Rendered(s);
        const qint64 keys[]
            = {pictures.Picture(TileLook::Normal).cacheKey(), pictures.Picture(TileLook::Pressed).cacheKey()};
        c.change(s);
        EXPECT_EQ(pictures.Take(s.lines, s.frame), c.expected);
        // Taken once, the same again is nothing new.
        EXPECT_EQ(pictures.Take(s.lines, s.frame), TilePictures::Change::None);
        const TilePictures::NormalChange normal = pictures.Render(TileLook::Normal);
        pictures.RenderAll();
        EXPECT_EQ(normal.renderedAnew, c.expected == Change::Frame);
        if (c.expected == Change::None) {
            EXPECT_TRUE(normal.changed.isEmpty());
            EXPECT_EQ(pictures.Picture(TileLook::Normal).cacheKey(), keys[0]) << "the pictures are kept";
            EXPECT_EQ(pictures.Picture(TileLook::Pressed).cacheKey(), keys[1]) << "the pictures are kept";
        }
        const TilePictures fresh = Rendered(s);
        for (TileLook look : kLooks)
            EXPECT_EQ(pictures.Picture(look), fresh.Picture(look)) << static_cast<int>(look);
    }
}

TEST(TilePicturesTest, HoverOnTheNormalFaceSharesTheNormalPicture)
{
    Sample s{Runs(QStringLiteral("0.0"), Times(-44)), Frame()};
    OneFace(s.frame, kTileFace);
    TilePictures pictures = Rendered(s);
    EXPECT_TRUE(pictures.ShowsNormal(TileLook::Hover));
    EXPECT_EQ(pictures.Picture(TileLook::Hover).cacheKey(), pictures.Picture(TileLook::Normal).cacheKey());
    // After a text change the hover look is the new normal picture, not the old one.
    s.lines = Runs(QStringLiteral("1.0"), Times(-44));
    pictures.Take(s.lines, s.frame);
    pictures.Render(TileLook::Hover);
    EXPECT_EQ(pictures.Picture(TileLook::Hover).cacheKey(), pictures.Picture(TileLook::Normal).cacheKey());
    EXPECT_EQ(pictures.Picture(TileLook::Hover), Rendered(s).Picture(TileLook::Normal));

    Face(s.frame, TileLook::Hover) = kHoverFace;
    pictures.Take(s.lines, s.frame);
    pictures.RenderAll();
    EXPECT_FALSE(pictures.ShowsNormal(TileLook::Hover));
    EXPECT_EQ(PixelAt(pictures.Picture(TileLook::Hover), 5, 40), kHoverFace);
    EXPECT_EQ(PixelAt(pictures.Picture(TileLook::Normal), 5, 40), kTileFace);
}

// Text changes for the normal picture: drawn over the old one (or, with a new face, rendered
// anew); every look is then the picture the same content renders from scratch.
struct TextChange
{
    const char* name;
    int width;
    int height;
    std::function<void(Sample&)> before;
    std::function<void(Sample&)> after;
    bool drawnOver;  // the normal picture keeps its pixels' memory: drawn over, not rendered anew
};

std::vector<TextChange> TextChanges()
{
    const auto caption = [](const char* text, int height) {
        return [text, height](Sample& s) { s.lines = Runs(QString::fromUtf8(text), Times(height)); };
    };
    return {
        {"speed value", 154, 80, caption("13.3", -44), caption("14.0", -44), true},
        {"status to a shorter sentence", 715, 45,
         caption("$GPRMC,120000.10,A,5545.0010,N,03737.0000,E,20.500,45.0,150624,,,A*6C", -18),
         caption("$GPVTG,45.0,T,,M,20.500,N,37.966,K,A*0D", -18), true},
        {"one row of three", 154, 80, Maximum,
         [](Sample& s) { s.lines[4] = MakeRun(QStringLiteral("188.8"), Times(-32)); }, true},
        {"runs wrapped onto another row", 154, 80, caption("Разгон до 100 км/ч", -18),
         caption("Разгон до 100 км/ч: 12.85 с", -18), true},
        {"to no text", 154, 80, caption("Максимум", -32), caption("", -32), true},
        {"a run in another font", 130, 70, caption("0.000", -18), caption("0.000", -32), true},
        {"a run in another colour", 130, 70, caption("0.000", -32),
         [](Sample& s) { s.lines[0].colour = RGB(200, 0, 0); }, true},
        {"a run without ink in another colour", 130, 70, caption("0.000 ", -32),
         [](Sample& s) { s.lines[1].colour = RGB(200, 0, 0); }, true},
        {"glyphs above the capitals, below the line and past the tile", 130, 70, caption("ЙЁ щру", -44),
         caption("ЁЙ Щд jgy", -44), true},
        {"glyphs past the tile, over a bevel two pixels deep", 130, 70,
         [](Sample& s) {
             s.frame.edge = 2;
             s.lines = Runs(QStringLiteral("ЙЁ щру"), Times(-44));
         },
         caption("ЁЙ Щд jgy", -44), true},
        {"a glyph reaching back over the run before", 154, 80, caption("Щ ay", -44), caption("Щ jy", -44),
         true},
        // The glyphs of the face that reach farthest past their advance, ascent and descent,
        // next to runs that stay.
        {"farthest reaching glyphs, large", 256, 126, caption("Щ a a a Щ", -44), caption("Щ ʆ ƴ Ǻ Ķ", -44),
         true},
        {"farthest reaching glyphs, small", 154, 80, caption("Щ a a a Ш a Щ", -8),
         caption("Щ ʆ ƴ Ǻ Ш Ģ Щ", -8), true},
        {"a combining mark", 154, 80, caption("Щ a Щ", -32), caption("Щ \u0488a Щ", -32), true},
        {"rows from a fixed x", 154, 80,
         [](Sample& s) {
             s.frame.textX = 4;
             s.lines = Runs(QStringLiteral("12.5 км"), Times(-32));
         },
         caption("9.5 км", -32), true},
        {"hover sharing the normal picture", 154, 80,
         [](Sample& s) {
             OneFace(s.frame, kTileFace);
             s.lines = Runs(QStringLiteral("0.0"), Times(-44));
         },
         caption("1.0", -44), true},
        {"a new face with the text", 154, 80, caption("0.0", -44),
         [](Sample& s) {
             OneFace(s.frame, RGB(0, 128, 0));
             s.lines = Runs(QStringLiteral("1.0"), Times(-44));
         },
         false},
    };
}

TEST(TilePicturesTest, ChangedTextIsDrawnOverTheOldPictureAsAFreshRenderWouldDrawIt)
{
    for (const TextChange& c : TextChanges()) {
        SCOPED_TRACE(c.name);
        Sample s{{}, Frame(c.width, c.height)};
        c.before(s);
        TilePictures pictures = Rendered(s);
        const uchar* const bits = pictures.Picture(TileLook::Normal).constBits();
        c.after(s);
        pictures.Take(s.lines, s.frame);
        pictures.RenderAll();

        const TilePictures fresh = Rendered(s);
        for (TileLook look : kLooks)
            EXPECT_EQ(pictures.Picture(look), fresh.Picture(look)) << static_cast<int>(look);
        EXPECT_EQ(pictures.Picture(TileLook::Normal).constBits() == bits, c.drawnOver);
    }
}

// Changes one after another on one tile, each drawn over the picture the last one left: the
// runs before the changed one, kept drawn on the face from one change to the next, are taken
// afresh once one of them changes or moves.
TEST(TilePicturesTest, ChangesInARowLookAsFreshRendersDo)
{
    const auto run = [](int index, const char* text, int height) {
        return [index, text, height](Sample& s) {
            s.lines[static_cast<std::size_t>(index)] = MakeRun(QString::fromUtf8(text), Times(height));
        };
    };
    const struct
    {
        const char* name;
        std::function<void(Sample&)> change;
    } steps[] = {
        {"the value", run(4, "12.5", -32)},
        {"the value again", run(4, "13.0", -32)},
        {"the value a third time", run(4, "14.5", -32)},
        {"the title", run(0, "Минимум ", -18)},
        {"the value under the new title", run(4, "0.5", -32)},
        {"the empty row's run, moving nothing", run(2, "  ", -8)},
        {"the value once more", run(4, "188.8", -32)},
        {"the title in another colour", [](Sample& s) { s.lines[0].colour = RGB(200, 0, 0); }},
        {"the value last", run(4, "7.0", -32)},
    };
    Sample s{{}, Frame()};
    Maximum(s);
    TilePictures pictures = Rendered(s);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(s);
        pictures.Take(s.lines, s.frame);
        pictures.RenderAll();
        EXPECT_EQ(pictures.Picture(TileLook::Normal), Rendered(s).Picture(TileLook::Normal));
    }
}

// The box a text change reports is the one around the pixels in which the fresh renders of
// the old and the new text differ: nothing outside it needs copying to the screen again.
TEST(TilePicturesTest, ChangedTextTellsTheBoxAroundThePixelsItChanged)
{
    for (const TextChange& c : TextChanges()) {
        SCOPED_TRACE(c.name);
        Sample s{{}, Frame(c.width, c.height)};
        c.before(s);
        TilePictures pictures = Rendered(s);
        const QImage old = Rendered(s).Picture(TileLook::Normal);
        c.after(s);
        pictures.Take(s.lines, s.frame);
        const TilePictures::NormalChange change = pictures.Render(TileLook::Normal);
        EXPECT_EQ(change.renderedAnew, !c.drawnOver);
        if (change.renderedAnew)
            continue;
        EXPECT_EQ(change.changed, DifferingBox(old, Rendered(s).Picture(TileLook::Normal)));
        // Asked again with nothing taken since, nothing more changes.
        const TilePictures::NormalChange again = pictures.Render(TileLook::Normal);
        EXPECT_FALSE(again.renderedAnew);
        EXPECT_TRUE(again.changed.isEmpty());
    }
}

}  // namespace

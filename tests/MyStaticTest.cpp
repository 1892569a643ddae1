/*
 * Checks the label's drawing from the arithmetic up to the pixels. LabelTextOrigin is tested with
 * plain numbers first, and the placement test then uses it to say where text should appear on
 * screen. The drawing tests grab the dialog over the label's rectangle, not the label alone, so
 * that the background shows through. They then look at single pixels or at the box around the
 * text. Radius and frame colour, where a test needs them, are set between creation and grab.
 */
#include "UiTestSupport.h"

#include "platform/QtFont.h"
#include "ui/MyStatic.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <climits>

using namespace uitest;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Each channel may differ by up to 59, so for white a pixel with 196 or more in all three counts
// and one with 195 does not.
bool IsTextPixel(COLORREF c, COLORREF text)
{
    // Antialiased edges blend; the text colour's own channel dominance is enough here.
    return std::abs(GetRValue(c) - GetRValue(text)) < 60 && std::abs(GetGValue(c) - GetGValue(text)) < 60
        && std::abs(GetBValue(c) - GetBValue(text)) < 60;
}

// Columns in which the label's text colour appears, within the given rows.
QRect TextBox(const QImage& image, const QRect& area, COLORREF text)
{
    // A null QRect united with a pixel gives that pixel, and later ones widen it, so a null result
    // means that no text was found.
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (IsTextPixel(PixelAt(image, x, y), text))
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

TEST(MyStaticTest, TextOriginFollowsAlignmentAndFrame)
{
    struct Case
    {
        const char* name;
        int align;
        int r;
        // Text keeps twice the frame radius from its side: 2 * 3 = 6 on the left, 100 - 40 - 6 =
        // 54 on the right. Centring ignores the frame, (100 - 40) / 2 = 30, and y is (30 - 20) / 2
        // = 5 throughout. Nothing is clamped, so a text 150 wide gets 100 - 150 - 6 = -56.
        QPoint expected;
    };
    // A text 40 x 20 in a label 100 x 30.
    const Case cases[] = {
        {"left, no frame", LABEL_LEFT, 0, {0, 5}},    {"left, frame 3", LABEL_LEFT, 3, {6, 5}},
        {"right, no frame", LABEL_RIGHT, 0, {60, 5}}, {"right, frame 3", LABEL_RIGHT, 3, {54, 5}},
        {"centre 6", LABEL_CENTER, 3, {30, 5}},       {"any other value centres", 1, 0, {30, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LabelTextOrigin(c.align, c.r, 100, 30, 40, 20), c.expected);
    }
    // Taller than the label: the top goes up, halved toward zero.
    EXPECT_EQ(LabelTextOrigin(LABEL_LEFT, 0, 100, 30, 40, 33).y(), -1);
    // Wider than the label: starts left of it.
    EXPECT_EQ(LabelTextOrigin(LABEL_RIGHT, 3, 100, 30, 150, 20).x(), -56);
}

TEST(MyStaticTest, PlacementOnScreenMatchesTheOrigin)
{
    const LogFont font = MakeLogFont(u"Impact", -24, 400);
    const QFontMetrics metrics(FontFromLogFont(font));
    const QString text = QStringLiteral("Ввод");
    const int cx = metrics.horizontalAdvance(text);
    struct Case
    {
        const char* name;
        int align;
        int r;
    };
    const Case cases[] = {
        {"left r0", LABEL_LEFT, 0},   {"left r3", LABEL_LEFT, 3},     {"right r0", LABEL_RIGHT, 0},
        {"right r3", LABEL_RIGHT, 3}, {"centre r0", LABEL_CENTER, 0}, {"centre r3", LABEL_CENTER, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMyDialog dialog(IDD_MYDIALOG);
        dialog.resize(220, 60);
        CMyStatic label;
        // The rectangle is given by its corners, so the label is 200 x 40, the size used below.
        ASSERT_TRUE(label.CreateLabel({10, 10, 210, 50}, kWhite, c.align, text, &dialog, &font));
        label.m_nRadius = c.r;
        // CreateLabel sets the frame colour itself, so it is changed afterwards. Blue is far
        // enough from white not to be taken for text.
        label.m_clrFrame = RGB(0, 0, 255);
        const QImage image = dialog.grab(label.geometry()).toImage();
        const QRect box = TextBox(image, QRect(c.r, c.r, 200 - 2 * c.r, 40 - 2 * c.r), kWhite);
        ASSERT_FALSE(box.isNull());
        // The width comes from the metrics of the same font, so left and left + cx are where the
        // pen starts and ends. The tolerances cover the gap between pen and ink.
        const int left = LabelTextOrigin(c.align, c.r, 200, 40, cx, metrics.height()).x();
        // Glyph ink starts within a couple of pixels of the pen position.
        EXPECT_NEAR(box.left(), left, 3);
        EXPECT_NEAR(box.right() + 1, left + cx, 4);
    }
}

TEST(MyStaticTest, FrameIsARingRadiusPixelsWide)
{
    for (int r : {1, 3, 5}) {
        SCOPED_TRACE(r);
        CMyDialog dialog(IDD_MYDIALOG);
        CMyStatic label;
        ASSERT_TRUE(label.CreateLabel({0, 0, 80, 40}, kTileFace, LABEL_CENTER, QString(), &dialog, nullptr));
        label.m_nRadius = r;
        label.m_clrFrame = RGB(200, 10, 10);
        const QImage image = dialog.grab(label.geometry()).toImage();
        // The frame lies inside the label, so depth d counts inward from all four edges: in 80 x
        // 40 that is 79 - d from the right and 39 - d from the bottom.
        for (int d = 0; d < r; ++d) {
            EXPECT_EQ(PixelAt(image, d, 20), RGB(200, 10, 10)) << "left edge, depth " << d;
            EXPECT_EQ(PixelAt(image, 79 - d, 20), RGB(200, 10, 10)) << "right edge, depth " << d;
            EXPECT_EQ(PixelAt(image, 40, d), RGB(200, 10, 10)) << "top edge, depth " << d;
            EXPECT_EQ(PixelAt(image, 40, 39 - d), RGB(200, 10, 10)) << "bottom edge, depth " << d;
        }
        // Inside the ring and outside the rounded corner the dialog shows.
        EXPECT_EQ(PixelAt(image, r, 20), Background(r, 20));
        // Depth r is the first line inside the frame. The label stands at the dialog's origin, so
        // label and dialog coordinates agree here.
        EXPECT_EQ(PixelAt(image, 40, r), Background(40, r));
        if (r >= 3) {
            EXPECT_EQ(PixelAt(image, 0, 0), Background(0, 0));
        }
    }
}

TEST(MyStaticTest, NoRadiusMeansNoFrameAndSquareFill)
{
    CMyDialog dialog(IDD_MYDIALOG);
    CMyStatic display;
    ASSERT_TRUE(display.CreateOnBlack(nullptr, QString(), 0, 0, 60, 30, &dialog));
    const QImage image = dialog.grab(display.geometry()).toImage();
    // The radius is left as created, so the corner pixels are black, where a rounded box would
    // show the dialog.
    for (const QPoint p : {QPoint(0, 0), QPoint(59, 0), QPoint(0, 29), QPoint(59, 29), QPoint(30, 15)})
        EXPECT_EQ(PixelAt(image, p.x(), p.y()), RGB(0, 0, 0)) << p.x() << "," << p.y();
}

TEST(MyStaticTest, BlackDisplayIsWhiteRightAlignedOnBlack)
{
    CMyDialog dialog(IDD_MYDIALOG);
    CMyStatic display;
    const LogFont font = MakeLogFont(u"Impact", -40, 400);
    ASSERT_TRUE(display.CreateOnBlack(&font, QStringLiteral("100.000"), 10, 50, 290, 105, &dialog));
    EXPECT_EQ(display.geometry(), QRect(10, 50, 280, 55));
    EXPECT_EQ(display.m_clrText, kWhite);
    EXPECT_EQ(display.m_nAlign, LABEL_RIGHT);
    display.m_nRadius = 3;
    display.m_clrFrame = kTileFace;
    const QImage image = dialog.grab(display.geometry()).toImage();
    // With radius 3 the columns 0 to 2 are frame and column 3 is the first black one.
    EXPECT_EQ(PixelAt(image, 1, 27), kTileFace);
    EXPECT_EQ(PixelAt(image, 3, 27), RGB(0, 0, 0));
    // The cut corner shows the dialog, whose pattern must be taken at the label's position, (10,
    // 50).
    EXPECT_EQ(PixelAt(image, 0, 0), Background(10, 50));
    const QRect box = TextBox(image, QRect(3, 3, 274, 49), kWhite);
    ASSERT_FALSE(box.isNull());
    // The text ends 2 * 3 = 6 pixels before the right edge, at 274, and starts its own width
    // earlier.
    const int cx = QFontMetrics(FontFromLogFont(font)).horizontalAdvance(QStringLiteral("100.000"));
    // The digit one has a wide left side bearing.
    EXPECT_NEAR(box.left(), 280 - 6 - cx, 6);
    EXPECT_NEAR(box.right() + 1, 280 - 6, 4);
}

TEST(MyStaticTest, WideRightAlignedTextIsCutAtTheLeftEdge)
{
    CMyDialog dialog(IDD_MYDIALOG);
    CMyStatic display;
    const LogFont font = MakeLogFont(u"Impact", -40, 400);
    const QString text = QStringLiteral("1234567890.1234567890");
    ASSERT_TRUE(display.CreateOnBlack(&font, text, 0, 0, 120, 55, &dialog));
    display.m_nRadius = 3;
    display.m_clrFrame = kTileFace;
    const QImage image = dialog.grab(display.geometry()).toImage();
    // The text's end stays in view at the right and its start runs over the left frame.
    const QRect box = TextBox(image, QRect(0, 3, 120, 49), kWhite);
    ASSERT_FALSE(box.isNull());
    // Columns 0 to 2 belong to the frame, so white there shows that the text is painted over it
    // and not clipped to the inside.
    EXPECT_LE(box.left(), 2);
    EXPECT_NEAR(box.right(), 120 - 6, 4);
}

TEST(MyStaticTest, EmptyTextDrawsOnlyFillAndFrame)
{
    CMyDialog dialog(IDD_MYDIALOG);
    CMyStatic display;
    ASSERT_TRUE(display.CreateOnBlack(nullptr, QString(), 0, 0, 50, 30, &dialog));
    display.m_nRadius = 2;
    display.m_clrFrame = kTileFace;
    const QImage image = dialog.grab(display.geometry()).toImage();
    for (int y = 2; y < 28; ++y)
        for (int x = 2; x < 48; ++x)
            ASSERT_EQ(PixelAt(image, x, y), RGB(0, 0, 0)) << x << "," << y;
}

TEST(MyStaticTest, FailedCreationStillSetsAlignmentAndColours)
{
    CMyStatic label;
    EXPECT_FALSE(
        label.CreateLabel({0, 0, 10, 10}, kTileFace, LABEL_RIGHT, QStringLiteral("x"), nullptr, nullptr));
    // Without a parent the creation fails, yet these fields are set; text and frame get the same
    // colour.
    EXPECT_EQ(label.m_nAlign, LABEL_RIGHT);
    EXPECT_EQ(label.m_clrText, kTileFace);
    EXPECT_EQ(label.m_clrFrame, kTileFace);
    EXPECT_FALSE(label.m_bHasFont);
}

TEST(MyStaticTest, FontComesFromArgumentParentOrFallback)
{
    CMyDialog dialog(IDD_MYDIALOG);
    QWidget plain;
    const LogFont impact = MakeLogFont(u"Impact", -24, 400);
    struct Case
    {
        const char* name;
        QWidget* parent;
        const LogFont* font;
        int pixelSize;
    };
    // The font argument wins, then the dialog's template font of height -11. A plain widget has no
    // template font, which leaves the fallback.
    const Case cases[] = {
        {"given font", &dialog, &impact, 24},
        {"dialog's font", &dialog, nullptr, 11},
        {"fallback Times -18 bold", &plain, nullptr, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMyStatic label;
        ASSERT_TRUE(label.CreateLabel({0, 0, 10, 10}, kTileFace, LABEL_LEFT, QString(), c.parent, c.font));
        EXPECT_TRUE(label.m_bHasFont);
        EXPECT_EQ(label.m_font.pixelSize(), c.pixelSize);
    }
    CMyStatic fallback;
    fallback.CreateLabel({0, 0, 10, 10}, kTileFace, LABEL_LEFT, QString(), &plain, nullptr);
    EXPECT_TRUE(fallback.m_font.bold());
}

TEST(MyStaticTest, NewWindowTextIsDrawnOnTheNextPaint)
{
    CMyDialog dialog(IDD_MYDIALOG);
    CMyStatic display;
    const LogFont font = MakeLogFont(u"Impact", -40, 400);
    ASSERT_TRUE(display.CreateOnBlack(&font, QString(), 0, 0, 120, 55, &dialog));
    // No white pixel may be there before the text is set, so those found afterwards come from the
    // new text.
    EXPECT_TRUE(TextBox(dialog.grab(display.geometry()).toImage(), QRect(0, 0, 120, 55), kWhite).isNull());
    display.SetWindowText(QStringLiteral("7"));
    EXPECT_EQ(display.GetWindowText(), QStringLiteral("7"));
    EXPECT_FALSE(TextBox(dialog.grab(display.geometry()).toImage(), QRect(0, 0, 120, 55), kWhite).isNull());
}

}  // namespace

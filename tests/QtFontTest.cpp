/*
 * Checks the mapping from LOGFONT-style font descriptions and COLORREF values to Qt fonts and
 * colours. The font tests build a description with MakeLogFont, pass it through FontFromLogFont
 * and measure the result with QFontInfo or QFontMetrics. They therefore depend on the fonts
 * installed on the machine and on a running QApplication. The colour tests compare exact numbers
 * and need neither.
 */
#include "platform/ColorQt.h"
#include "platform/QtFont.h"
#include "platform/SysColors.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

TEST(QtFontTest, FacesResolveToInstalledFreeFonts)
{
    struct Case
    {
        const char* name;
        const char16_t* face;
        int weight;
        const char* family;
        // Impact is asked for at weight 400 and still has to come out bold, so this is not simply
        // weight >= 700.
        bool bold;
    };
    const Case cases[] = {
        {"times bold", u"Times New Roman", 700, "Liberation Serif", true},
        {"times regular", u"Times New Roman", 400, "Liberation Serif", false},
        {"impact is heavy at weight 400", u"Impact", 400, "DejaVu Sans", true},
        {"microsoft sans serif", u"Microsoft Sans Serif", 400, "Liberation Sans", false},
        {"ms sans serif weight 0", u"MS Sans Serif", 0, "Liberation Sans", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // QFontInfo describes the font Qt actually matched, while QFont would just repeat the
        // request.
        const QFontInfo info(FontFromLogFont(MakeLogFont(c.face, -20, c.weight)));
        // A prefix match lets a longer family name through, such as one ending in Condensed.
        EXPECT_TRUE(info.family().startsWith(QString::fromLatin1(c.family))) << info.family().toStdString();
        EXPECT_EQ(info.bold(), c.bold);
    }
}

TEST(QtFontTest, ImpactIsCondensed)
{
    const QFont impact = FontFromLogFont(MakeLogFont(u"Impact", -24, 400));
    // Weight 700 at the same em size, so the comparison is between two heavy faces and the
    // difference comes from the condensed shape.
    const QFont wide = FontFromLogFont(MakeLogFont(u"DejaVu Sans", -24, 700));
    const QString text = QStringLiteral("Разгон до 100");
    EXPECT_LT(QFontMetrics(impact).horizontalAdvance(text), QFontMetrics(wide).horizontalAdvance(text));
    EXPECT_TRUE(QFontInfo(impact).styleName().contains(u"Condensed"))
        << QFontInfo(impact).styleName().toStdString();
}

// The settings dialogs leave 285 pixels for their longest label in Impact -24.
TEST(QtFontTest, LongestDialogLabelFitsInItsPlace)
{
    const QFont impact = FontFromLogFont(MakeLogFont(u"Impact", -24, 400));
    EXPECT_LE(QFontMetrics(impact).horizontalAdvance(QStringLiteral("Автопоказ результатов, мс")), 285);
}

TEST(QtFontTest, NegativeHeightIsTheEmInPixels)
{
    for (int h : {8, 18, 32, 44}) {
        SCOPED_TRACE(h);
        EXPECT_EQ(FontFromLogFont(MakeLogFont(u"Times New Roman", -h, 700)).pixelSize(), h);
    }
}

TEST(QtFontTest, PositiveHeightIsTheCellHeight)
{
    for (int h : {13, 20, 40}) {
        SCOPED_TRACE(h);
        const QFontMetrics metrics(FontFromLogFont(MakeLogFont(u"Times New Roman", h, 400)));
        // QFontMetrics::height is ascent plus descent, each rounded to whole pixels, hence the
        // tolerance of one.
        EXPECT_NEAR(metrics.height(), h, 1);
    }
}

TEST(QtFontTest, StyleFlagsCarryOver)
{
    LogFont lf = MakeLogFont(u"Times New Roman", -12, 400);
    lf.lfItalic = 1;
    lf.lfUnderline = 1;
    lf.lfStrikeOut = 1;
    const QFont font = FontFromLogFont(lf);
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline());
    EXPECT_TRUE(font.strikeOut());
    EXPECT_FALSE(FontFromLogFont(MakeLogFont(u"Times New Roman", -12, 400)).italic());
}

TEST(QtFontTest, FaceNameStopsAtTheTerminatorOrTheEnd)
{
    LogFont lf;
    SetFaceName(lf, u"Impact");
    EXPECT_EQ(FaceName(lf), QStringLiteral("Impact"));
    for (char16_t& c : lf.lfFaceName)
        c = u'x';
    // All 32 characters are now x with no terminator, so FaceName has to stop at the array's end.
    EXPECT_EQ(FaceName(lf).size(), 32);
}

TEST(QtFontTest, SystemColoursAreTheFixedClassicScheme)
{
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_3DDKSHADOW), RGB(64, 64, 64));
    EXPECT_EQ(GetSysColor(COLOR_3DLIGHT), RGB(212, 208, 200));
    // An index outside the scheme gives black.
    EXPECT_EQ(GetSysColor(999), RGB(0, 0, 0));
}

TEST(QtFontTest, ColourConversionKeepsChannelOrder)
{
    const COLORREF c = RGB(175, 183, 187);
    // Red is the low byte: 175 + 183 * 256 + 187 * 65536 = 12302255.
    EXPECT_EQ(c, 12302255u);
    const QColor q = ToQColor(c);
    EXPECT_EQ(q.red(), 175);
    EXPECT_EQ(q.green(), 183);
    EXPECT_EQ(q.blue(), 187);
    EXPECT_EQ(FromQColor(q), c);
    // COLORREF has no place for alpha, so the 10 is dropped: 129 + 178 * 256 + 230 * 65536 =
    // 15118977.
    EXPECT_EQ(FromQColor(QColor(129, 178, 230, 10)), 15118977u);
}

}  // namespace

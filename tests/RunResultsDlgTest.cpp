// The results dialogs' fix-quality line, in the acceleration run's results under the close tile
// and in the braking run's results: its text, its weak-fix mark, and the pictures, with every
// text the acceleration run's results had before the line where it was.
#include "DashboardTestSupport.h"

#include "dialogs/InfoAccelDlg.h"
#include "dialogs/InfoBrakeDlg.h"
#include "dialogs/RunQualityLine.h"
#include "platform/ColorQt.h"
#include "platform/SharedFonts.h"
#include "platform/TileColours.h"

#include <QImage>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace dashtest;

namespace {

TEST(RunQualityLineTest, Text)
{
    struct Row
    {
        const char* name;
        RunQualityFigures quality;
        std::optional<double> trap;
        const char* text;
    };
    const Row rows[] = {
        {"satellites and a downhill slope", {7, 1.2, -0.82, false}, std::nullopt, "Спутники 7, уклон -0.8 %"},
        {"with the trap speed", {12, 0.7, 1.26, false}, 142.46, "Спутники 12, уклон 1.3 %, 142.5 км/ч"},
        {"level to a tenth is not downhill", {9, 0.9, -0.04, false}, std::nullopt, "Спутники 9, уклон 0.0 %"},
        {"weak fix is marked", {4, 3.5, 0.5, true}, std::nullopt, "! Спутники 4, уклон 0.5 %"},
        {"nothing known", {}, std::nullopt, "Спутники —, уклон —"},
        {"no altitude: no slope", {8, 1.0, std::nullopt, false}, 98.0, "Спутники 8, уклон —, 98.0 км/ч"},
        {"trap speed that is no number is left out",
         {8, 1.0, 0.0, false},
         std::numeric_limits<double>::quiet_NaN(),
         "Спутники 8, уклон 0.0 %"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RunQualityText(row.quality, row.trap), QString::fromUtf8(row.text));
    }
}

int PixelsOf(const QImage& image, const QRect& area, COLORREF colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += FromQColor(image.pixelColor(x, y)) == colour;
    return count;
}

QImage Picture(CMyDialog& dialog)
{
    dialog.OnInitDialog();
    return dialog.grab().toImage();
}

const QRect kLineArea(10, 266, 300, 28);
const QRect kAboveLine(0, 0, 320, 262);

// The line is drawn in the grey of the labels under the close tile, or marked in its own colour
// for a weak fix; everything above it is the same picture whatever the line says, so the line
// moved none of the texts that were there before it.
TEST(RunResultsDlgTest, StandingStartPictureWithTheNewLine)
{
    const auto picture = [](const RunQualityFigures& quality, std::optional<double> trap) {
        CInfoAccelDlg dialog(MakeSharedFonts());
        dialog.m_dTimeToSpeed = 7.36;
        dialog.m_dTimeToDistance = 15.04;
        dialog.m_nAltMin = -3;
        dialog.m_nAltMax = 12;
        dialog.m_quality = quality;
        dialog.m_trapSpeed = trap;
        const QImage image = Picture(dialog);
        EXPECT_EQ(dialog.m_stQuality.GetWindowText(), RunQualityText(quality, trap));
        return image;
    };
    const QImage good = picture({7, 1.1, -0.82, false}, 142.46);
    const QImage weak = picture({4, 2.6, 0.3, true}, 98.0);
    const QImage none = picture({}, std::nullopt);
    ASSERT_EQ(good.size(), QSize(320, 305));
    EXPECT_GT(PixelsOf(good, kLineArea, kTileFace), 100);
    EXPECT_EQ(PixelsOf(good, kLineArea, kWeakFixColour), 0);
    EXPECT_GT(PixelsOf(weak, kLineArea, kWeakFixColour), 100);
    EXPECT_EQ(PixelsOf(weak, kLineArea, kTileFace), 0);
    EXPECT_EQ(good.copy(kAboveLine), weak.copy(kAboveLine));
    EXPECT_EQ(good.copy(kAboveLine), none.copy(kAboveLine));
    EXPECT_NE(good.copy(kLineArea), none.copy(kLineArea));
    // The line fits: none of its text reaches the dialog's left and right edges.
    EXPECT_EQ(PixelsOf(good, QRect(0, 262, 8, 43), kTileFace), 0);
    EXPECT_EQ(PixelsOf(good, QRect(312, 262, 8, 43), kTileFace), 0);
}

TEST(RunResultsDlgTest, BrakingDialogLaysOutItsRowsAsTheRunResults)
{
    CInfoBrakeDlg dialog(MakeSharedFonts());
    dialog.m_dFromKmh = 100.0;
    dialog.m_dSeconds = 2.8714;
    dialog.m_dMetres = 38.5249;
    dialog.m_quality = {9, 0.8, 0.27, false};
    const QImage image = Picture(dialog);
    EXPECT_EQ(dialog.size(), QSize(320, 305));
    struct Row
    {
        const char* name;
        const CMyStatic* label;
        QRect rect;
        const char* text;
        bool onBlack;
    };
    const Row rows[] = {
        {"title", &dialog.m_stTitle, {10, 10, 300, 30}, "Результаты торможения", false},
        {"speed name", &dialog.m_stSpeedName, {10, 50, 160, 40}, "Скорость", false},
        {"speed value", &dialog.m_stSpeedValue, {180, 45, 120, 50}, "100-0", true},
        {"time name", &dialog.m_stTimeName, {10, 105, 160, 40}, "Время", false},
        {"time value", &dialog.m_stTimeValue, {180, 100, 120, 50}, "2.87", true},
        {"distance name", &dialog.m_stDistanceName, {10, 160, 160, 40}, "Путь, м", false},
        {"distance value", &dialog.m_stDistanceValue, {180, 155, 120, 50}, "38.5", true},
        {"fix quality", &dialog.m_stQuality, {10, 266, 300, 28}, "Спутники 9, уклон 0.3 %", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.label->geometry(), row.rect);
        EXPECT_EQ(row.label->GetWindowText(), QString::fromUtf8(row.text));
        EXPECT_EQ(row.label->m_pBrush != nullptr, row.onBlack);
    }
    EXPECT_EQ(dialog.m_btnClose.geometry(), QRect(85, 215, 150, 45));
    EXPECT_EQ(dialog.m_btnClose.GetDlgCtrlID(), IDCANCEL);

    // The same look as the acceleration run's results: the grey labels, the white values on
    // black in their frames, the close tile; only the texts differ.
    CInfoAccelDlg standing(MakeSharedFonts());
    const QImage other = Picture(standing);
    for (const CMyStatic* display :
         {&dialog.m_stSpeedValue, &dialog.m_stTimeValue, &dialog.m_stDistanceValue}) {
        const QRect r = display->geometry();
        EXPECT_EQ(image.pixelColor(r.left() + 1, r.center().y()),
                  other.pixelColor(r.left() + 1, r.center().y()));
        EXPECT_GT(PixelsOf(image, r, RGB(255, 255, 255)), 50);
    }
    const QRect tile = dialog.m_btnClose.geometry();
    EXPECT_EQ(image.copy(tile), other.copy(tile));
    EXPECT_GT(PixelsOf(image, QRect(10, 10, 300, 30), kTileFace), 100);
    EXPECT_GT(PixelsOf(image, kLineArea, kTileFace), 100);
}

TEST(RunResultsDlgTest, BrakingDialogMarksAWeakFixAndClosesItself)
{
    CInfoBrakeDlg dialog(MakeSharedFonts());
    dialog.m_quality = {3, 4.0, std::nullopt, true};
    dialog.m_nAutoCloseTime = 300;
    int opened = 0;
    dialog.m_onOpen = [&] {
        ++opened;
        EXPECT_EQ(dialog.m_stQuality.GetWindowText(), QStringLiteral("! Спутники 3, уклон —"));
        EXPECT_EQ(dialog.m_stQuality.m_clrText, kWeakFixColour);
    };
    bool rescued = false;
    // Only a safety net: the dialog must end long before it.
    QTimer::singleShot(20000, &dialog, [&] {
        rescued = true;
        dialog.EndDialog(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(rescued);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(dialog.m_nTimerId, 0);
}

}  // namespace

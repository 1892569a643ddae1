// The run results dialog: what it shows and where, its opening hook, and the three ways it
// ends.
#include "DashboardTestSupport.h"

#include "dialogs/InfoAccelDlg.h"
#include "platform/ColorRef.h"
#include "platform/SharedFonts.h"
#include "platform/TileColours.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace dashtest;

namespace {

// Counts how often the dialog is asked to end.
class CountingDlg : public CInfoAccelDlg
{
public:
    CountingDlg()
        : CInfoAccelDlg(MakeSharedFonts())
    {}

    // Goes up for a timed close, a tap on the close tile and a window close alike, so ending the
    // same dialog twice would show as 2.
    int cancels = 0;
    void OnCancel() override
    {
        ++cancels;
        // The base call is what ends the dialog; without it DoModal would not return.
        CInfoAccelDlg::OnCancel();
    }
};

TEST(InfoAccelDlgTest, ShowsTheValuesFormatted)
{
    struct Row
    {
        const char* name;
        double toSpeed, toDistance;
        int altMin, altMax;
        const char* speed;
        const char* distance;
        const char* altitude;
    };
    // Times are shown to one decimal, so 7.36 gives 7.4 and 123.46 gives 123.5. The double nearest
    // to 0.05 lies a little above it, which is why the last row expects 0.1 and not 0.0.
    const Row rows[] = {
        {"typical run", 7.36, 15.04, -3, 12, "7.4", "15.0", "-3 / 12"},
        {"target not met", 99.9, 99.9, 0, 0, "99.9", "99.9", "0 / 0"},
        {"beyond 99.9", 123.46, 250.0, -120, 0, "123.5", "250.0", "-120 / 0"},
        {"tenths rounded as printf rounds", 0.05, 0.04, 5, 7, "0.1", "0.0", "5 / 7"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CInfoAccelDlg dialog(MakeSharedFonts());
        // The fields are set before OnInitDialog, which turns them into the label texts. It is
        // called directly, so no modal loop runs and the auto-close timer it starts cannot fire
        // during the checks.
        dialog.m_dTimeToSpeed = row.toSpeed;
        dialog.m_dTimeToDistance = row.toDistance;
        dialog.m_nAltMin = row.altMin;
        dialog.m_nAltMax = row.altMax;
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.m_stSpeedValue.GetWindowText(), QString::fromUtf8(row.speed));
        EXPECT_EQ(dialog.m_stDistanceValue.GetWindowText(), QString::fromUtf8(row.distance));
        EXPECT_EQ(dialog.m_stAltValue.GetWindowText(), QString::fromUtf8(row.altitude));
    }
}

TEST(InfoAccelDlgTest, LaysOutLabelsAndCloseTile)
{
    CInfoAccelDlg dialog(MakeSharedFonts());
    dialog.OnInitDialog();
    // Taller by the line under the close tile; nothing above it moves.
    EXPECT_EQ(dialog.size(), QSize(320, 305));
    struct Row
    {
        const char* name;
        const CMyStatic* label;
        QRect rect;
        const char* text;  // null: a value
        int align;
        int pixels;
        bool onBlack;
    };
    // The three name and value rows repeat every 55 pixels. A value box reaches 5 pixels above and
    // below its name, so both share a centre line: 50 to 90 and 45 to 95 are both centred on 70.
    const Row rows[] = {
        {"title", &dialog.m_stTitle, {10, 10, 300, 30}, "Результаты заезда", 6, 24, false},
        {"speed name", &dialog.m_stSpeedName, {10, 50, 160, 40}, "Разгон", 0, 24, false},
        {"speed value", &dialog.m_stSpeedValue, {180, 45, 120, 50}, nullptr, 2, 38, true},
        {"distance name", &dialog.m_stDistanceName, {10, 105, 160, 40}, "Прохождение", 0, 24, false},
        {"distance value", &dialog.m_stDistanceValue, {180, 100, 120, 50}, nullptr, 2, 38, true},
        {"altitude name", &dialog.m_stAltName, {10, 160, 160, 40}, "Перепад высот", 0, 24, false},
        {"altitude value", &dialog.m_stAltValue, {180, 155, 120, 50}, nullptr, 2, 38, true},
        {"fix quality", &dialog.m_stQuality, {10, 266, 300, 28}, "Спутники —, уклон —", 6, 18, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.label->geometry(), row.rect);
        // A value's text depends on the fields set by the caller, so it is left to the formatting
        // test.
        if (row.text) {
            EXPECT_EQ(row.label->GetWindowText(), QString::fromUtf8(row.text));
        }
        EXPECT_EQ(row.label->m_nAlign, row.align);
        EXPECT_EQ(row.label->m_font.pixelSize(), row.pixels);
        // A brush marks the black value boxes. They alone get radius 3 and so a frame; 0 draws
        // none.
        EXPECT_EQ(row.label->m_pBrush != nullptr, row.onBlack);
        EXPECT_EQ(row.label->m_nRadius, row.onBlack ? 3 : 0);
        EXPECT_EQ(row.label->m_clrFrame, kTileFace);
        EXPECT_EQ(row.label->m_clrText, row.onBlack ? RGB(255, 255, 255) : kTileFace);
    }
    const CUniButton& close = dialog.m_btnClose;
    EXPECT_EQ(close.geometry(), QRect(85, 215, 150, 45));
    EXPECT_EQ(close.GetDlgCtrlID(), IDCANCEL);
    ASSERT_EQ(close.m_lines.size(), 1u);
    EXPECT_EQ(close.m_lines[0].text, QStringLiteral("Закрыть"));
    // A negative lfHeight gives the character height in pixels, so this is the same 24 as the name
    // labels use.
    EXPECT_EQ(close.m_lines[0].font.lfHeight, -24);
    EXPECT_EQ(close.m_clrNormal, kTileFace);
    EXPECT_EQ(close.m_clrPressed, kTilePressed);
    // All four corners are rounded: the corner pixel lies outside the shape.
    EXPECT_FALSE(close.m_hRgn.contains(QPoint(0, 0)));
    EXPECT_FALSE(close.m_hRgn.contains(QPoint(149, 44)));
    EXPECT_TRUE(close.m_hRgn.contains(QPoint(75, 22)));
}

TEST(InfoAccelDlgTest, RunsItsOpenHookOnceWithTheValuesShownBeforeTheTimerStarts)
{
    CInfoAccelDlg dialog(MakeSharedFonts());
    dialog.m_dTimeToSpeed = 7.36;
    int calls = 0;
    QString shown;
    // Starts at -1, so the 0 expected below proves that the hook ran and read the id.
    int timerAtOpen = -1;
    dialog.m_onOpen = [&] {
        ++calls;
        shown = dialog.m_stSpeedValue.GetWindowText();
        timerAtOpen = dialog.m_nTimerId;
    };
    dialog.OnInitDialog();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(shown, QStringLiteral("7.4"));
    // An id of 0 means that no timer is running. Starting it after the hook keeps the time the
    // hook takes out of the show time.
    EXPECT_EQ(timerAtOpen, 0);
    EXPECT_NE(dialog.m_nTimerId, 0);

    // Without a hook it opens all the same.
    CInfoAccelDlg quiet(MakeSharedFonts());
    quiet.OnInitDialog();
    EXPECT_NE(quiet.m_nTimerId, 0);
}

TEST(InfoAccelDlgTest, ClosesItselfAfterTheShowTime)
{
    CountingDlg dialog;
    dialog.m_nAutoCloseTime = 300;
    bool rescued = false;
    // Only a safety net: the dialog must end long before it.
    QTimer::singleShot(20000, &dialog, [&] {
        rescued = true;
        // IDOK differs from the IDCANCEL expected below, so a rescue fails the result check as
        // well. With the dialog as context, the pending shot is dropped when the dialog is
        // destroyed and cannot touch the captured locals later.
        dialog.EndDialog(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(rescued);
    EXPECT_EQ(dialog.cancels, 1);
    EXPECT_EQ(dialog.m_nTimerId, 0);
}

TEST(InfoAccelDlgTest, EndsOnCloseTileOrCloseRequestAndTheTimerNeverFiresAfter)
{
    struct Row
    {
        const char* name;
        std::function<void(CInfoAccelDlg&)> end;
    };
    const Row rows[] = {
        {"tap on Закрыть",
         [](CInfoAccelDlg& d) {
             QTest::mouseClick(&d.m_btnClose, Qt::LeftButton, Qt::KeyboardModifiers(),
                               d.m_btnClose.m_ptCenter);
         }},
        {"close request", [](CInfoAccelDlg& d) { d.close(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CountingDlg dialog;
        dialog.m_nAutoCloseTime = 400;
        // A zero timer fires once DoModal runs its event loop, so the ending acts on an open
        // dialog, long before the 400 ms are up.
        QTimer::singleShot(0, &dialog, [&] { row.end(dialog); });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(dialog.cancels, 1);
        EXPECT_EQ(dialog.m_nTimerId, 0);
        // Twice the show time: a timer left running would fire in here and bring the count to 2.
        RunEventsFor(800ms);
        EXPECT_EQ(dialog.cancels, 1);
    }
}

TEST(InfoAccelDlgTest, NegativeShowTimeWaitsForTheDriver)
{
    CountingDlg dialog;
    dialog.m_nAutoCloseTime = -5;
    bool stillOpen = false;
    QTimer::singleShot(500, &dialog, [&] {
        // Half a second is far beyond 5 ms, so a show time taken without its sign would have
        // closed the dialog by now and left stillOpen false.
        stillOpen = dialog.isVisible();
        // With no timer, nothing else in this test would end DoModal.
        dialog.close();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(dialog.cancels, 1);
}

}  // namespace

/*
 * Feeds made-up GPS fixes to the odometer calibration dialog: speed times the time between fixes
 * gives metres, and the distance typed at the end divided by the metres counted gives
 * m_dNewFactor. One button carries the whole run: the first tap on m_btnStart moves m_nState from
 * 0 to 1 and starts the count, the second stops it at 2 and opens the keypad, the third saves with
 * IDOK. Fixes count in state 1 only. Two tests set m_nState directly and call OnFix without a
 * window.
 */
#include "DialogTestSupport.h"

#include "dialogs/SetOdomDlg.h"
#include "platform/TileColours.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dlgtest;

namespace {

// 36 km/h is 10 m/s: each fix one second after the last adds 10 m.
SystemTime At(int second, int ms = 0)
{
    SystemTime t;
    t.wYear = 2024;
    t.wMonth = 5;
    t.wDay = 17;
    t.wHour = 12;
    // Only minutes and seconds are carried, so second has to stay below 3600; At(98) is 12:01:38.
    t.wMinute = second / 60;
    t.wSecond = static_cast<std::uint16_t>(second % 60);
    t.wMilliseconds = static_cast<std::uint16_t>(ms);
    return t;
}

QString Display(const CSetOdomDlg& d)
{
    return d.m_stDisplay.GetWindowText();
}

TEST(SetOdomDlgTest, StartCountsWholeMetresFromTheSecondFix)
{
    CSetOdomDlg dlg(MakeSharedFonts());
    const int result = RunModal<CSetOdomDlg>(dlg, [&](CSetOdomDlg& d) {
        EXPECT_EQ(Caption(d.m_btnStart), QStringLiteral("СТАРТ"));
        // Ready: fixes are ignored.
        d.OnFix(36.0, At(0));
        d.OnFix(36.0, At(5));
        EXPECT_EQ(d.m_nMeasured, 0);
        Tap(d.m_btnStart);
        EXPECT_EQ(d.m_nState, 1);
        EXPECT_EQ(Caption(d.m_btnStart), QStringLiteral("СТОП"));
        EXPECT_EQ(Display(d), QStringLiteral("0"));
        // The first fix after the start has no predecessor and adds nothing. The fix at 5 s came
        // before the start and must not serve as one, or 50 m would show here.
        d.OnFix(36.0, At(10));
        EXPECT_EQ(Display(d), QStringLiteral("0"));
        // 1.52 s at 10 m/s is 15.2 m, shown as 15. The fraction is kept in the sum: another 10.4 m
        // must give 25.6 at the next fix.
        d.OnFix(36.0, At(11, 520));
        EXPECT_EQ(Display(d), QStringLiteral("15"));
        d.OnFix(36.0, At(12, 560));
        EXPECT_EQ(Display(d), QStringLiteral("26"));  // 25.6 m, to the nearest metre
        // The sum runs on to 60.2 m and then 100.2 m, so gaps of several seconds count in full.
        d.OnFix(36.0, At(16, 20));
        d.OnFix(36.0, At(20, 20));
        EXPECT_EQ(Display(d), QStringLiteral("100"));
        EXPECT_EQ(d.m_nMeasured, 100);
        Tap(d.m_btnCancel);
    });
    EXPECT_EQ(result, IDCANCEL);
}

struct StopCase
{
    const char* name;
    int seconds;  // driven at 36 km/h, plus 50 ms so that no sum lands on a whole metre
    std::string taps;
    int endKey;
    const char* prefill;
    const char* displayAfter;
    double factor;
};

TEST(SetOdomDlgTest, StopAsksForTheTrueDistanceAndComputesTheFactor)
{
    // The factor is the typed whole metres over the measured ones: 600.9 becomes 600, and 600 /
    // 500 is 1.2. With nothing measured there is nothing to divide by, so the factor is 1 although
    // the display takes the typed 500.
    const StopCase kCases[] = {
        {"1000 typed for 980 measured", 98, "1000", IDOK, "980.000", "1000", 1000.0 / 980.0},
        {"keypad cancelled keeps the factor it had", 98, "1000", IDCANCEL, "980.000", "980", 1.0},
        {"nothing measured gives factor 1", 0, "500", IDOK, "0.000", "500", 1.0},
        {"zero typed is refused like a cancel", 50, "0", IDOK, "500.000", "500", 1.0},
        {"fraction typed is truncated", 50, "600.9", IDOK, "500.000", "600", 600.0 / 500.0},
    };
    for (const StopCase& c : kCases) {
        SCOPED_TRACE(c.name);
        CSetOdomDlg dlg(MakeSharedFonts());
        KeypadSeen seen;
        const int result = RunModal<CSetOdomDlg>(dlg, [&](CSetOdomDlg& d) {
            Tap(d.m_btnStart);
            // The loop stops one fix short and the closing fix comes 20 ms late: 98 seconds become
            // 98.02 s and 980.2 m, measured as 980. With 0 seconds the single fix leaves the
            // distance at 0.
            for (int s = 0; s < c.seconds; ++s)
                d.OnFix(36.0, At(s));
            d.OnFix(36.0, c.seconds > 0 ? At(c.seconds, 20) : At(0));
            // This is the second tap on the button, so it ends the count and opens the keypad; the
            // callback runs while the keypad is up.
            seen = TypeOnKeypad(d.m_btnStart, c.taps, c.endKey, [&](CNumPadDlg&) {
                // Fixes while the keypad is open count nothing any more.
                EXPECT_EQ(d.m_nState, 2);
                d.OnFix(36.0, At(c.seconds + 30));
                d.OnFix(36.0, At(c.seconds + 60));
            });
            EXPECT_EQ(Caption(d.m_btnStart), QStringLiteral("Сохранить"));
            EXPECT_EQ(Display(d), QString::fromUtf8(c.displayAfter));
            Tap(d.m_btnStart);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(seen.title, QStringLiteral("Пройдено, м"));
        EXPECT_EQ(seen.display, QString::fromUtf8(c.prefill));
        EXPECT_DOUBLE_EQ(dlg.m_dNewFactor, c.factor);
    }
}

TEST(SetOdomDlgTest, CancelInEveryStateReturnsTwo)
{
    // The number of taps is also the state expected after them, which is why it is compared with
    // m_nState below.
    for (int taps = 0; taps < 3; ++taps) {
        SCOPED_TRACE(taps);
        CSetOdomDlg dlg(MakeSharedFonts());
        const int result = RunModal<CSetOdomDlg>(dlg, [&](CSetOdomDlg& d) {
            if (taps >= 1)
                Tap(d.m_btnStart);
            d.OnFix(36.0, At(0));
            d.OnFix(36.0, At(4));
            if (taps >= 2)
                TypeOnKeypad(d.m_btnStart, "77");
            EXPECT_EQ(d.m_nState, taps);
            Tap(d.m_btnCancel);
        });
        EXPECT_EQ(result, IDCANCEL);
    }
}

TEST(SetOdomDlgTest, ImplausibleDistanceSaturatesInsteadOfOverflowing)
{
    CSetOdomDlg dlg(MakeSharedFonts());
    RunModal<CSetOdomDlg>(dlg, [&](CSetOdomDlg& d) {
        Tap(d.m_btnStart);
        // This speed held for 10 s makes about 2.8 million million metres, far beyond the largest
        // int, and converting such a double to int is undefined in C++. The count has to stop at
        // the limit first.
        d.OnFix(1.0e12, At(0));
        d.OnFix(1.0e12, At(10));
        EXPECT_EQ(d.m_nMeasured, 2147483647);
        Tap(d.m_btnCancel);
    });
}

TEST(SetOdomDlgTest, MetresAreRoundedNotTruncated)
{
    // Ten steps of 10 m: a sum just under 100 m in binary must still show 100.
    CSetOdomDlg dlg(MakeSharedFonts());
    dlg.m_nState = 1;
    for (int s = 0; s <= 10; ++s)
        dlg.OnFix(36.0, At(s));
    EXPECT_EQ(dlg.m_nMeasured, 100);
    // Another 1.48 s adds 14.8 m; 114.8 rounds to 115, where truncation would give 114.
    dlg.OnFix(36.0, At(11, 480));
    EXPECT_EQ(dlg.m_nMeasured, 115);
}

TEST(SetOdomDlgTest, FixBeforeTheWindowExistsOnlyCounts)
{
    CSetOdomDlg dlg(MakeSharedFonts());
    EXPECT_EQ(dlg.m_nState, 0);
    EXPECT_DOUBLE_EQ(dlg.m_dNewFactor, 1.0);
    EXPECT_DOUBLE_EQ(dlg.m_odometer.m_dFactor, 1.0);
    dlg.m_nState = 1;
    dlg.OnFix(36.0, At(0));
    dlg.OnFix(36.0, At(3));
    EXPECT_EQ(dlg.m_nMeasured, 30);
    // Counting doesn't depend on the controls, and the display has no text before the window is
    // created.
    EXPECT_TRUE(Display(dlg).isEmpty());
}

TEST(SetOdomDlgTest, WindowAndControlsWhereTheyBelong)
{
    CSetOdomDlg dlg(MakeSharedFonts());
    RunModal<CSetOdomDlg>(dlg, [&](CSetOdomDlg& d) {
        EXPECT_EQ(d.size(), QSize(330, 195));
        EXPECT_EQ(d.m_stTitle.GetWindowText(), QStringLiteral("Калибровка одометра"));
        EXPECT_EQ(d.m_stLabel.GetWindowText(), QStringLiteral("Пройдено, м"));
        EXPECT_EQ(d.m_stDisplay.geometry(), QRect(160, 60, 150, 55));
        EXPECT_EQ(d.m_stDisplay.m_nRadius, 3);
        EXPECT_EQ(d.m_stDisplay.m_clrFrame, kTileFace);
        EXPECT_EQ(d.m_stDisplay.m_font.pixelSize(), 38);
        EXPECT_EQ(Display(d), QStringLiteral("0"));
        EXPECT_EQ(d.m_btnStart.geometry(), QRect(12, 130, 145, 45));
        EXPECT_EQ(d.m_btnCancel.geometry(), QRect(167, 130, 145, 45));
        Tap(d.m_btnCancel);
    });
}

}  // namespace

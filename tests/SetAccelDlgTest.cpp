/*
 * Drives the acceleration settings dialog as a user would: it fills m_settings, runs the dialog
 * modally and, from the callback inside that run, taps tiles, types on the keypad and reads what
 * is shown. Values must be set before the run, and each callback ends by tapping Save or Cancel,
 * which closes the dialog and gives the result the test checks. The member and its tile's caption
 * are compared together, so that neither can change without the other.
 */
#include "DialogTestSupport.h"

#include "dialogs/SetAccelDlg.h"

#include <gtest/gtest.h>

#include <string>

using namespace dlgtest;

namespace {

// In the order of the dialog's settings: Fill() passes the three on by position.
struct Values
{
    int speed;
    int distance;
    int showTime;
};

void Fill(CSetAccelDlg& dlg, Values v)
{
    dlg.m_settings = {v.speed, v.distance, v.showTime};
}

// Serves both inside the modal run and after it, when the members and captions must still agree.
void ExpectShown(CSetAccelDlg& dlg, Values v)
{
    EXPECT_EQ(dlg.m_settings.nTargetSpeed, v.speed);
    EXPECT_EQ(dlg.m_settings.nTargetDistance, v.distance);
    EXPECT_EQ(dlg.m_settings.nShowTime, v.showTime);
    EXPECT_EQ(Caption(dlg.m_btnSpeed), QString::number(v.speed));
    EXPECT_EQ(Caption(dlg.m_btnDistance), QString::number(v.distance));
    EXPECT_EQ(Caption(dlg.m_btnShowTime), QString::number(v.showTime));
}

TEST(SetAccelDlgTest, TilesReadTheGivenValues)
{
    // The values are shown as given, without clamping: 0, -1 and the largest int must come out as
    // plain digits.
    const Values kOpened[] = {{100, 402, 3000}, {60, 1000, 0}, {-1, 2147483647, 5}};
    for (const Values& v : kOpened) {
        SCOPED_TRACE(v.speed);
        CSetAccelDlg dlg(MakeSharedFonts());
        Fill(dlg, v);
        const int result = RunModal<CSetAccelDlg>(dlg, [&](CSetAccelDlg& d) {
            ExpectShown(d, v);
            Tap(d.m_btnCancel);
        });
        EXPECT_EQ(result, IDCANCEL);
    }
}

// The tile is a pointer to member, so that a row can name it before there is a dialog; each case
// then builds its own.
struct EditCase
{
    const char* name;
    CUniButton CSetAccelDlg::*tile;
    const char* title;
    const char* prefill;
    std::string taps;
    int endKey;
    Values after;
};

TEST(SetAccelDlgTest, KeypadEditsChangeOneMemberAndItsTile)
{
    using D = CSetAccelDlg;
    // The keypad opens with the current value to three decimals, and the first key replaces it:
    // "60" over "100.000" gives 60. A fraction is cut, not rounded, so "12.9" becomes 12. Closing
    // with IDCANCEL drops what was typed.
    const EditCase kCases[] = {
        {"speed 60", &D::m_btnSpeed, "Разгон до, км/ч", "100.000", "60", IDOK, {60, 402, 3000}},
        {"distance truncated", &D::m_btnDistance, "Прохождение, м", "402.000", "12.9", IDOK, {100, 12, 3000}},
        {"display time zero",
         &D::m_btnShowTime,
         "Автопоказ результатов, мс",
         "3000.000",
         "0",
         IDOK,
         {100, 402, 0}},
        {"reset key keeps the speed",
         &D::m_btnSpeed,
         "Разгон до, км/ч",
         "100.000",
         "75",
         IDCANCEL,
         {100, 402, 3000}},
        {"reset key keeps the time",
         &D::m_btnShowTime,
         "Автопоказ результатов, мс",
         "3000.000",
         "1",
         IDCANCEL,
         {100, 402, 3000}},
    };
    for (const EditCase& c : kCases) {
        SCOPED_TRACE(c.name);
        CSetAccelDlg dlg(MakeSharedFonts());
        Fill(dlg, {100, 402, 3000});
        const int result = RunModal<CSetAccelDlg>(dlg, [&](CSetAccelDlg& d) {
            const KeypadSeen seen = TypeOnKeypad(d.*c.tile, c.taps, c.endKey);
            EXPECT_EQ(seen.title, QString::fromUtf8(c.title));
            EXPECT_EQ(seen.display, QString::fromUtf8(c.prefill));
            // Checked before Save is tapped: the keypad's result goes into the member and its tile
            // at once.
            ExpectShown(d, c.after);
            Tap(d.m_btnSave);
        });
        EXPECT_EQ(result, IDOK);
        ExpectShown(dlg, c.after);
    }
}

// The edit is accepted on the keypad first, so this shows that the dialog still reports IDCANCEL
// with a changed value; what m_settings then holds is not checked here.
TEST(SetAccelDlgTest, CancelReturnsTwoAfterEdits)
{
    CSetAccelDlg dlg(MakeSharedFonts());
    Fill(dlg, {100, 402, 3000});
    const int result = RunModal<CSetAccelDlg>(dlg, [&](CSetAccelDlg& d) {
        TypeOnKeypad(d.m_btnSpeed, "80");
        Tap(d.m_btnCancel);
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST(SetAccelDlgTest, WindowAndControlsWhereTheyBelong)
{
    CSetAccelDlg dlg(MakeSharedFonts());
    RunModal<CSetAccelDlg>(dlg, [&](CSetAccelDlg& d) {
        EXPECT_EQ(d.size(), QSize(480, 320));
        EXPECT_EQ(d.m_stTitle.GetWindowText(), QStringLiteral("Характеристики разгона"));
        EXPECT_EQ(d.m_stTitle.geometry(), QRect(10, 10, 450, 30));
        EXPECT_EQ(d.m_stSpeed.GetWindowText(), QStringLiteral("Разгон до, км/ч"));
        EXPECT_EQ(d.m_stDistance.GetWindowText(), QStringLiteral("Прохождение, м"));
        EXPECT_EQ(d.m_stShowTime.GetWindowText(), QStringLiteral("Автопоказ результатов, мс"));
        EXPECT_EQ(d.m_stShowTime.m_nAlign, LABEL_LEFT);
        // The tiles are 60 high at steps of 70, and end at 460 like the title. Save and Cancel are
        // centred with a gap of 10: 75 is free on the left, and 480 - (245 + 160) = 75 on the
        // right.
        EXPECT_EQ(d.m_btnSpeed.geometry(), QRect(300, 50, 160, 60));
        EXPECT_EQ(d.m_btnDistance.geometry(), QRect(300, 120, 160, 60));
        EXPECT_EQ(d.m_btnShowTime.geometry(), QRect(300, 190, 160, 60));
        EXPECT_EQ(d.m_btnSave.geometry(), QRect(75, 260, 160, 45));
        EXPECT_EQ(d.m_btnCancel.geometry(), QRect(245, 260, 160, 45));
        EXPECT_EQ(Caption(d.m_btnSave), QStringLiteral("Сохранить"));
        EXPECT_EQ(Caption(d.m_btnCancel), QStringLiteral("Отмена"));
        // A negative height asks for the height of the characters, not of the whole line cell.
        EXPECT_EQ(d.m_btnSpeed.m_lines.front().font.lfHeight, -32);
        EXPECT_EQ(d.m_btnSave.m_lines.front().font.lfHeight, -24);
        Tap(d.m_btnCancel);
    });
}

}  // namespace

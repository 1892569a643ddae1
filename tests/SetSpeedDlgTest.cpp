/*
 * Works the speed limit dialog through its six tiles: four thresholds edited on a keypad and two
 * sound switches flipped by a tap. Fill puts six numbers into m_limits before the dialog opens, a
 * lambda taps and compares while RunModal runs it, and Members reads the numbers back. Both
 * helpers keep one order, town 1 and 2, highway 1 and 2, sound 1 and 2, and the tables of expected
 * values rely on it. While the dialog is open its captions must agree with m_limits; the result
 * code tells a save from a cancel.
 */
#include "DialogTestSupport.h"

#include "dialogs/SetSpeedDlg.h"
#include "platform/ColorQt.h"
#include "platform/TileColours.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

using namespace dlgtest;

namespace {

constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

// The braces fill SpeedLimits in the order its fields are declared, while Members reads them by
// name. If a field moves in the struct, the two no longer agree and the order has to be adapted
// here.
void Fill(CSetSpeedDlg& dlg, std::array<int, 6> v)
{
    dlg.m_limits = {v[0], v[1], v[2], v[3], v[4], v[5]};
}

std::array<int, 6> Members(const CSetSpeedDlg& dlg)
{
    const SpeedLimits& l = dlg.m_limits;
    return {l.nCity1, l.nCity2, l.nRoute1, l.nRoute2, l.nSound1, l.nSound2};
}

// Caption, the three face colours, the pressed colour and a painted face pixel agree.
void ExpectSwitch(CUniButton& tile, bool on)
{
    const COLORREF face = on ? kGreen : kRed;
    EXPECT_EQ(Caption(tile), on ? QStringLiteral("Вкл") : QStringLiteral("Выкл"));
    EXPECT_EQ(tile.m_clrNormal, face);
    EXPECT_EQ(tile.m_clrHover, face);
    EXPECT_EQ(tile.m_clrDisabled, face);
    // The pressed colour doesn't follow the switch: a held tile looks the same on and off.
    EXPECT_EQ(tile.m_clrPressed, kTilePressed);
    // grab() paints the tile into an image, so a colour that is set but never painted is caught
    // too. The pixel has to lie on plain face: row 30 is the middle of a 60 px tile and column 12
    // is near its left edge, so a caption wide enough to reach it would break this check.
    const QImage shot = tile.grab().toImage();
    EXPECT_EQ(FromQColor(shot.pixelColor(12, 30)), face);
}

void ExpectThresholds(CSetSpeedDlg& d, const char* c1, const char* c2, const char* r1, const char* r2)
{
    EXPECT_EQ(Caption(d.m_btnCity1), QString::fromUtf8(c1));
    EXPECT_EQ(Caption(d.m_btnCity2), QString::fromUtf8(c2));
    EXPECT_EQ(Caption(d.m_btnRoute1), QString::fromUtf8(r1));
    EXPECT_EQ(Caption(d.m_btnRoute2), QString::fromUtf8(r2));
}

TEST(SetSpeedDlgTest, TilesReadTheGivenValues)
{
    CSetSpeedDlg dlg(MakeSharedFonts());
    Fill(dlg, {60, 120, 90, 150, 1, 1});
    const int result = RunModal<CSetSpeedDlg>(dlg, [&](CSetSpeedDlg& d) {
        ExpectThresholds(d, "60", "120", "90", "150");
        ExpectSwitch(d.m_btnSound1, true);
        ExpectSwitch(d.m_btnSound2, true);
        Tap(d.m_btnCancel);
    });
    EXPECT_EQ(result, IDCANCEL);
}

// One round of taps on the two sound switches, with the stored values before and after. Only 1
// means on, so a value such as 2 is legal input that shows as off.
struct SwitchCase
{
    const char* name;
    int start1;
    int start2;
    std::string taps;  // '1' or '2': the switch tapped
    int end1;
    int end2;
};

TEST(SetSpeedDlgTest, SoundSwitchesFlipCaptionAndColour)
{
    // A tap turns 1 into 0, and 0 or 2 into 1. A 2 that nobody taps is shown as off yet saved as
    // 2: opening and saving the dialog doesn't tidy the stored value.
    const SwitchCase kCases[] = {
        {"switch 2 off", 1, 1, "2", 1, 0},
        {"switch 2 off and on again", 1, 1, "22", 1, 1},
        {"switch 1 off leaves switch 2", 1, 1, "1", 0, 1},
        {"value 2 shows off and one tap turns it on", 2, 1, "", 2, 1},
        {"value 2 tapped becomes 1", 2, 1, "1", 1, 1},
        {"off tapped becomes on", 0, 0, "12", 1, 1},
    };
    for (const SwitchCase& c : kCases) {
        SCOPED_TRACE(c.name);
        CSetSpeedDlg dlg(MakeSharedFonts());
        Fill(dlg, {60, 120, 90, 150, c.start1, c.start2});
        const int result = RunModal<CSetSpeedDlg>(dlg, [&](CSetSpeedDlg& d) {
            ExpectSwitch(d.m_btnSound1, c.start1 == 1);
            ExpectSwitch(d.m_btnSound2, c.start2 == 1);
            // Taps run in the order given, so two taps on switch 2 take it from 1 to 0 and back to
            // 1.
            for (char tap : c.taps)
                Tap(tap == '1' ? d.m_btnSound1 : d.m_btnSound2);
            ExpectSwitch(d.m_btnSound1, c.end1 == 1);
            ExpectSwitch(d.m_btnSound2, c.end2 == 1);
            Tap(d.m_btnSave);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dlg.m_limits.nSound1, c.end1);
        EXPECT_EQ(dlg.m_limits.nSound2, c.end2);
    }
}

struct EditCase
{
    const char* name;
    CUniButton CSetSpeedDlg::*tile;
    const char* title;
    const char* prefill;
    std::string taps;
    int endKey;
    std::array<int, 6> after;
};

TEST(SetSpeedDlgTest, KeypadEditsEachThreshold)
{
    using D = CSetSpeedDlg;
    // Town 2 may be set below town 1: 40 against 60 is taken as typed, with no order enforced.
    // 130.5 is cut to 130, and leaving by IDCANCEL drops the typed 5.
    const EditCase kCases[] = {
        {"town 1", &D::m_btnCity1, "Город, Порог-1, км/ч", "60.000", "50", IDOK, {50, 120, 90, 150, 1, 1}},
        {"town 2 below town 1",
         &D::m_btnCity2,
         "Город, Порог-2, км/ч",
         "120.000",
         "40",
         IDOK,
         {60, 40, 90, 150, 1, 1}},
        {"highway 1",
         &D::m_btnRoute1,
         "Трасса, Порог-1, км/ч",
         "90.000",
         "110",
         IDOK,
         {60, 120, 110, 150, 1, 1}},
        {"highway 2",
         &D::m_btnRoute2,
         "Трасса, Порог-2, км/ч",
         "150.000",
         "130.5",
         IDOK,
         {60, 120, 90, 130, 1, 1}},
        {"reset key keeps town 1",
         &D::m_btnCity1,
         "Город, Порог-1, км/ч",
         "60.000",
         "5",
         IDCANCEL,
         {60, 120, 90, 150, 1, 1}},
    };
    for (const EditCase& c : kCases) {
        SCOPED_TRACE(c.name);
        CSetSpeedDlg dlg(MakeSharedFonts());
        Fill(dlg, {60, 120, 90, 150, 1, 1});
        const int result = RunModal<CSetSpeedDlg>(dlg, [&](CSetSpeedDlg& d) {
            const KeypadSeen seen = TypeOnKeypad(d.*c.tile, c.taps, c.endKey);
            EXPECT_EQ(seen.title, QString::fromUtf8(c.title));
            EXPECT_EQ(seen.display, QString::fromUtf8(c.prefill));
            // Read while the dialog is still open, so the captions are held against m_limits
            // before save is tapped. The temporary strings live until the call returns, which
            // keeps their c_str() pointers valid for as long as ExpectThresholds needs them.
            const std::array<int, 6> v = Members(d);
            ExpectThresholds(d, std::to_string(v[0]).c_str(), std::to_string(v[1]).c_str(),
                             std::to_string(v[2]).c_str(), std::to_string(v[3]).c_str());
            Tap(d.m_btnSave);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(Members(dlg), c.after);
    }
}

TEST(SetSpeedDlgTest, CancelAfterChangesReturnsTwo)
{
    CSetSpeedDlg dlg(MakeSharedFonts());
    Fill(dlg, {60, 120, 90, 150, 1, 1});
    const int result = RunModal<CSetSpeedDlg>(dlg, [&](CSetSpeedDlg& d) {
        // One threshold and one switch are changed first, so that IDCANCEL is also shown to come
        // from a dialog with edits in it.
        TypeOnKeypad(d.m_btnRoute2, "200");
        Tap(d.m_btnSound1);
        Tap(d.m_btnCancel);
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST(SetSpeedDlgTest, WindowAndGrid)
{
    CSetSpeedDlg dlg(MakeSharedFonts());
    // These limits are what a new dialog holds until somebody fills it. The extra brackets keep
    // the macro from taking the commas inside the braces as separators between its arguments.
    EXPECT_EQ(Members(dlg), (std::array<int, 6>{80, 120, 100, 150, 1, 1}));
    RunModal<CSetSpeedDlg>(dlg, [&](CSetSpeedDlg& d) {
        EXPECT_EQ(d.size(), QSize(365, 335));
        EXPECT_EQ(d.m_stTitle.GetWindowText(), QStringLiteral("Контроль скорости, км/ч"));
        EXPECT_EQ(d.m_stTitle.geometry(), QRect(0, 10, 365, 25));
        EXPECT_EQ(d.m_stColumn1.GetWindowText(), QStringLiteral("Порог-1"));
        EXPECT_EQ(d.m_stColumn2.GetWindowText(), QStringLiteral("Порог-2"));
        EXPECT_EQ(d.m_stCity.GetWindowText(), QStringLiteral("Город"));
        EXPECT_EQ(d.m_stRoute.GetWindowText(), QStringLiteral("Трасса"));
        EXPECT_EQ(d.m_stSound.GetWindowText(), QStringLiteral("Звук"));
        // The label is centred on its row of tiles: 218 + 12 and 200 + 30 both give 230.
        EXPECT_EQ(d.m_stSound.geometry(), QRect(10, 218, 75, 24));
        // Columns start at 85 and 220 and rows at 70, 135 and 200: a tile of 130 by 60 plus a gap
        // of 5 each way.
        EXPECT_EQ(d.m_btnCity1.geometry(), QRect(85, 70, 130, 60));
        EXPECT_EQ(d.m_btnCity2.geometry(), QRect(220, 70, 130, 60));
        EXPECT_EQ(d.m_btnRoute1.geometry(), QRect(85, 135, 130, 60));
        EXPECT_EQ(d.m_btnRoute2.geometry(), QRect(220, 135, 130, 60));
        EXPECT_EQ(d.m_btnSound1.geometry(), QRect(85, 200, 130, 60));
        EXPECT_EQ(d.m_btnSound2.geometry(), QRect(220, 200, 130, 60));
        EXPECT_EQ(d.m_btnSave.geometry(), QRect(47, 270, 130, 45));
        EXPECT_EQ(d.m_btnCancel.geometry(), QRect(187, 270, 130, 45));
        Tap(d.m_btnCancel);
    });
}

}  // namespace

/*
 * Lays out the speed control dialog and edits its limits. Two tables drive it: kThresholds links
 * each number tile to its keypad title and SpeedLimits member, and kSwitches links each sound
 * command to the member it flips. OnCommand searches them in turn and hands other commands, such
 * as saving or cancelling, to the base dialog. After a change UpdateTiles redraws all six value
 * tiles from m_limits, which is modified in place before the user has saved.
 */
#include "dialogs/SetSpeedDlg.h"

#include "dialogs/DialogControls.h"
#include "dialogs/KeypadEdit.h"
#include "platform/TextEncoding.h"
#include "ui/NumberText.h"

namespace {

constexpr COLORREF kSoundOn = RGB(0, 255, 0);
constexpr COLORREF kSoundOff = RGB(255, 0, 0);

// value is applied to m_limits and tile to the dialog, so one loop serves all four thresholds.
struct Threshold
{
    int nID;
    const char* title;  // UTF-8; the keypad gets it as Windows-1251
    int SpeedLimits::*value;
    CUniButton CSetSpeedDlg::*tile;
};

constexpr Threshold kThresholds[] = {
    {CSetSpeedDlg::IDC_CITY1, "Город, Порог-1, км/ч", &SpeedLimits::nCity1, &CSetSpeedDlg::m_btnCity1},
    {CSetSpeedDlg::IDC_CITY2, "Город, Порог-2, км/ч", &SpeedLimits::nCity2, &CSetSpeedDlg::m_btnCity2},
    {CSetSpeedDlg::IDC_ROUTE1, "Трасса, Порог-1, км/ч", &SpeedLimits::nRoute1, &CSetSpeedDlg::m_btnRoute1},
    {CSetSpeedDlg::IDC_ROUTE2, "Трасса, Порог-2, км/ч", &SpeedLimits::nRoute2, &CSetSpeedDlg::m_btnRoute2},
};

// There is no tile pointer here: UpdateTiles names the two sound tiles itself, so a new switch
// needs a line there as well as a row.
struct SoundSwitch
{
    int nID;
    int SpeedLimits::*value;
};

constexpr SoundSwitch kSwitches[] = {
    {CSetSpeedDlg::IDC_SOUND1, &SpeedLimits::nSound1},
    {CSetSpeedDlg::IDC_SOUND2, &SpeedLimits::nSound2},
};

}  // namespace

CSetSpeedDlg::CSetSpeedDlg(const SharedFonts& fonts)
    : CMyDialog(IDD_MYDIALOG)
    , m_fonts(fonts)
{}

bool CSetSpeedDlg::OnInitDialog()
{
    using D = CSetSpeedDlg;
    using F = SharedFonts;
    // Both sound tiles are created as switched on; UpdateTiles below then sets their colour and
    // caption from m_limits.
    static constexpr DialogControl<D> kControls[] = {
        Label(&D::m_stTitle, {0, 10, 365, 35}, LABEL_CENTER, &F::m_lfImpact24, "Контроль скорости, км/ч"),
        Tile(&D::m_btnCity1, D::IDC_CITY1, 85, 70, 10, 60, 130, &F::m_lfTimes32, "80"),
        Label(&D::m_stColumn1, {85, 40, 215, 65}, LABEL_CENTER, &F::m_lfImpact24, "Порог-1"),
        Tile(&D::m_btnCity2, D::IDC_CITY2, 220, 70, 10, 60, 130, &F::m_lfTimes32, "120"),
        Label(&D::m_stColumn2, {220, 40, 350, 65}, LABEL_CENTER, &F::m_lfImpact24, "Порог-2"),
        Label(&D::m_stCity, {10, 88, 85, 112}, LABEL_LEFT, &F::m_lfImpact24, "Город"),
        Tile(&D::m_btnRoute1, D::IDC_ROUTE1, 85, 135, 10, 60, 130, &F::m_lfTimes32, "100"),
        Tile(&D::m_btnRoute2, D::IDC_ROUTE2, 220, 135, 10, 60, 130, &F::m_lfTimes32, "150"),
        Label(&D::m_stRoute, {10, 153, 85, 177}, LABEL_LEFT, &F::m_lfImpact24, "Трасса"),
        Tile(&D::m_btnSound1, D::IDC_SOUND1, 85, 200, 10, 60, 130, &F::m_lfTimes32, "Вкл", kSoundOn),
        Tile(&D::m_btnSound2, D::IDC_SOUND2, 220, 200, 10, 60, 130, &F::m_lfTimes32, "Вкл", kSoundOn),
        Label(&D::m_stSound, {10, 218, 85, 242}, LABEL_LEFT, &F::m_lfImpact24, "Звук"),
        Tile(&D::m_btnSave, IDOK, 47, 270, 10, 45, 130, &F::m_lfImpact24, "Сохранить"),
        Tile(&D::m_btnCancel, IDCANCEL, 187, 270, 10, 45, 130, &F::m_lfImpact24, "Отмена"),
    };
    CMyDialog::OnInitDialog();
    MoveWindow(0, 0, 365, 335);
    CenterWindow();
    CreateControls(*this, m_fonts, kControls);
    UpdateTiles();
    return true;
}

void CSetSpeedDlg::OnCommand(int nID)
{
    for (const Threshold& t : kThresholds) {
        if (t.nID == nID) {
            if (EditWithKeypad(Utf8ToCp1251(t.title), m_limits.*t.value, GetColourScheme()))
                UpdateTiles();
            // The command ends here even if the keypad was cancelled and nothing changed.
            return;
        }
    }
    for (const SoundSwitch& s : kSwitches) {
        if (s.nID == nID) {
            int& on = m_limits.*s.value;
            // Any value but 1 counts as off, so a 5 becomes 1 on the first tap and 0 on the next.
            on = on == 1 ? 0 : 1;
            UpdateTiles();
            return;
        }
    }
    CMyDialog::OnCommand(nID);
}

void CSetSpeedDlg::UpdateTiles()
{
    for (const Threshold& t : kThresholds)
        ShowCaption(this->*t.tile, FormatNumber("%d", m_limits.*t.value), m_fonts.m_lfTimes32);
    ShowSwitch(m_btnSound1, m_limits.nSound1);
    ShowSwitch(m_btnSound2, m_limits.nSound2);
}

void CSetSpeedDlg::ShowSwitch(CUniButton& tile, int nSoundOn)
{
    const bool on = nSoundOn == 1;
    // The colour goes first, so that the repaint for the new caption already shows it.
    tile.SetFaceColours(on ? kSoundOn : kSoundOff);
    ShowCaption(tile, on ? QStringLiteral("Вкл") : QStringLiteral("Выкл"), m_fonts.m_lfTimes32);
}

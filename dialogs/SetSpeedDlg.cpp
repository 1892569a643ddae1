#include "dialogs/SetSpeedDlg.h"

#include "dialogs/DialogControls.h"
#include "dialogs/KeypadEdit.h"
#include "ui/AnsiText.h"

namespace {

constexpr COLORREF kSoundOn = RGB(0, 255, 0);
constexpr COLORREF kSoundOff = RGB(255, 0, 0);

struct Threshold
{
    int nID;
    const char* title;   // UTF-8; the keypad gets it as Windows-1251
    int CSetSpeedDlg::*value;
    CUniButton CSetSpeedDlg::*tile;
};

constexpr Threshold kThresholds[] = {
    {1024, "Город, Порог-1, км/ч", &CSetSpeedDlg::m_nCity1, &CSetSpeedDlg::m_btnCity1},
    {1025, "Город, Порог-2, км/ч", &CSetSpeedDlg::m_nCity2, &CSetSpeedDlg::m_btnCity2},
    {1026, "Трасса, Порог-1, км/ч", &CSetSpeedDlg::m_nRoute1, &CSetSpeedDlg::m_btnRoute1},
    {1027, "Трасса, Порог-2, км/ч", &CSetSpeedDlg::m_nRoute2, &CSetSpeedDlg::m_btnRoute2},
};

struct SoundSwitch
{
    int nID;
    int CSetSpeedDlg::*value;
};

constexpr SoundSwitch kSwitches[] = {
    {1028, &CSetSpeedDlg::m_nSoundOn1},
    {1029, &CSetSpeedDlg::m_nSoundOn2},
};

}  // namespace

CSetSpeedDlg::CSetSpeedDlg() : CMyDialog(IDD_MYDIALOG) {}

bool CSetSpeedDlg::OnInitDialog()
{
    using D = CSetSpeedDlg;
    using A = CVerstelApp;
    static constexpr DialogControl<D> kControls[] = {
        Label(&D::m_stTitle, {0, 10, 365, 35}, LABEL_CENTER, &A::m_lfImpact24, "Контроль скорости, км/ч"),
        Tile(&D::m_btnCity1, 1024, 85, 70, 10, 60, 130, &A::m_lfTimes32, "80"),
        Label(&D::m_stColumn1, {85, 40, 215, 65}, LABEL_CENTER, &A::m_lfImpact24, "Порог-1"),
        Tile(&D::m_btnCity2, 1025, 220, 70, 10, 60, 130, &A::m_lfTimes32, "120"),
        Label(&D::m_stColumn2, {220, 40, 350, 65}, LABEL_CENTER, &A::m_lfImpact24, "Порог-2"),
        Label(&D::m_stCity, {10, 88, 85, 112}, LABEL_LEFT, &A::m_lfImpact24, "Город"),
        Tile(&D::m_btnRoute1, 1026, 85, 135, 10, 60, 130, &A::m_lfTimes32, "100"),
        Tile(&D::m_btnRoute2, 1027, 220, 135, 10, 60, 130, &A::m_lfTimes32, "150"),
        Label(&D::m_stRoute, {10, 153, 85, 177}, LABEL_LEFT, &A::m_lfImpact24, "Трасса"),
        Tile(&D::m_btnSound1, 1028, 85, 200, 10, 60, 130, &A::m_lfTimes32, "Вкл", kSoundOn),
        Tile(&D::m_btnSound2, 1029, 220, 200, 10, 60, 130, &A::m_lfTimes32, "Вкл", kSoundOn),
        Label(&D::m_stSound, {10, 218, 85, 242}, LABEL_LEFT, &A::m_lfImpact24, "Звук"),
        Tile(&D::m_btnSave, IDOK, 47, 270, 10, 45, 130, &A::m_lfImpact24, "Сохранить"),
        Tile(&D::m_btnCancel, IDCANCEL, 187, 270, 10, 45, 130, &A::m_lfImpact24, "Отмена"),
    };
    CMyDialog::OnInitDialog();
    MoveWindow(0, 0, 365, 335);
    CenterWindow();
    CreateControls(*this, kControls);
    UpdateTiles();
    return true;
}

void CSetSpeedDlg::OnCommand(int nID)
{
    for (const Threshold& t : kThresholds) {
        if (t.nID == nID) {
            if (EditWithKeypad(Utf8ToCp1251(t.title), this->*t.value))
                UpdateTiles();
            return;
        }
    }
    for (const SoundSwitch& s : kSwitches) {
        if (s.nID == nID) {
            int& on = this->*s.value;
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
        ShowCaption(this->*t.tile, FormatAnsi("%d", this->*t.value), theApp.m_lfTimes32);
    ShowSwitch(m_btnSound1, m_nSoundOn1);
    ShowSwitch(m_btnSound2, m_nSoundOn2);
}

void CSetSpeedDlg::ShowSwitch(CUniButton& tile, int nSoundOn)
{
    const bool on = nSoundOn == 1;
    const COLORREF face = on ? kSoundOn : kSoundOff;
    tile.m_clrNormal = face;
    tile.m_clrHover = face;
    tile.m_clrDisabled = face;
    tile.m_clrPressed = kDialogPressed;
    ShowCaption(tile, on ? QStringLiteral("Вкл") : QStringLiteral("Выкл"), theApp.m_lfTimes32);
}

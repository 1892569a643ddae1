#include "dialogs/SetAccelDlg.h"

#include "ui/AnsiText.h"
#include "dialogs/DialogControls.h"
#include "dialogs/KeypadEdit.h"

namespace {

struct ValueField
{
    int nID;
    const char* title;   // UTF-8; the keypad gets it as Windows-1251
    int CSetAccelDlg::*value;
    CUniButton CSetAccelDlg::*tile;
};

constexpr ValueField kFields[] = {
    {1025, "Разгон до, км/ч", &CSetAccelDlg::m_nTargetSpeed, &CSetAccelDlg::m_btnSpeed},
    {1026, "Прохождение, м", &CSetAccelDlg::m_nTargetDistance, &CSetAccelDlg::m_btnDistance},
    {1027, "Автопоказ результатов, мс", &CSetAccelDlg::m_nShowTime, &CSetAccelDlg::m_btnShowTime},
};

}  // namespace

CSetAccelDlg::CSetAccelDlg() : CMyDialog(IDD_MYDIALOG) {}

bool CSetAccelDlg::OnInitDialog()
{
    using D = CSetAccelDlg;
    using A = CVerstelApp;
    static constexpr DialogControl<D> kControls[] = {
        Label(&D::m_stTitle, {10, 10, 460, 40}, LABEL_CENTER, &A::m_lfImpact24, "Характеристики разгона"),
        Tile(&D::m_btnSpeed, 1025, 300, 50, 10, 60, 160, &A::m_lfTimes32, "100"),
        Label(&D::m_stSpeed, {15, 68, 300, 92}, LABEL_LEFT, &A::m_lfImpact24, "Разгон до, км/ч"),
        Tile(&D::m_btnDistance, 1026, 300, 120, 10, 60, 160, &A::m_lfTimes32, "402"),
        Label(&D::m_stDistance, {15, 138, 300, 162}, LABEL_LEFT, &A::m_lfImpact24, "Прохождение, м"),
        Tile(&D::m_btnShowTime, 1027, 300, 190, 10, 60, 160, &A::m_lfTimes32, "3000"),
        Label(&D::m_stShowTime, {15, 208, 300, 232}, LABEL_LEFT, &A::m_lfImpact24, "Автопоказ результатов, мс"),
        Tile(&D::m_btnSave, IDOK, 75, 260, 10, 45, 160, &A::m_lfImpact24, "Сохранить"),
        Tile(&D::m_btnCancel, IDCANCEL, 245, 260, 10, 45, 160, &A::m_lfImpact24, "Отмена"),
    };
    CMyDialog::OnInitDialog();
    MoveWindow(0, 0, 480, 320);
    CenterWindow();
    CreateControls(*this, kControls);
    UpdateTiles();
    return true;
}

void CSetAccelDlg::OnCommand(int nID)
{
    for (const ValueField& f : kFields) {
        if (f.nID == nID) {
            if (EditWithKeypad(Utf8ToCp1251(f.title), this->*f.value))
                UpdateTiles();
            return;
        }
    }
    CMyDialog::OnCommand(nID);
}

void CSetAccelDlg::UpdateTiles()
{
    for (const ValueField& f : kFields)
        ShowCaption(this->*f.tile, FormatAnsi("%d", this->*f.value), theApp.m_lfTimes32);
}

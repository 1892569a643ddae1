/*
 * Lays out the acceleration settings dialog and routes its taps. kFields ties each value tile to
 * its command, keypad title and RunSettings member; OnCommand looks the tapped command up there,
 * and UpdateTiles walks the same table to show the values. Accepted edits go straight into
 * m_settings and are not undone if the dialog is then cancelled, which is why its contents count
 * only after IDOK.
 */
#include "dialogs/SetAccelDlg.h"

#include "dialogs/DialogControls.h"
#include "dialogs/KeypadEdit.h"
#include "platform/TextEncoding.h"
#include "ui/NumberText.h"

namespace {

// The member pointers name no particular object, so the table can be constant; value is applied to
// m_settings and tile to the dialog when a row is used.
struct ValueField
{
    int nID;
    const char* title;  // UTF-8; the keypad gets it as Windows-1251
    int RunSettings::*value;
    CUniButton CSetAccelDlg::*tile;
};

constexpr ValueField kFields[] = {
    {CSetAccelDlg::IDC_SPEED, "Разгон до, км/ч", &RunSettings::nTargetSpeed, &CSetAccelDlg::m_btnSpeed},
    {CSetAccelDlg::IDC_DISTANCE, "Прохождение, м", &RunSettings::nTargetDistance,
     &CSetAccelDlg::m_btnDistance},
    {CSetAccelDlg::IDC_SHOW_TIME, "Автопоказ результатов, мс", &RunSettings::nShowTime,
     &CSetAccelDlg::m_btnShowTime},
};

}  // namespace

CSetAccelDlg::CSetAccelDlg(const SharedFonts& fonts)
    : CMyDialog(IDD_MYDIALOG)
    , m_fonts(fonts)
{}

bool CSetAccelDlg::OnInitDialog()
{
    using D = CSetAccelDlg;
    using F = SharedFonts;
    // The numbers on the value tiles last only until UpdateTiles runs below.
    static constexpr DialogControl<D> kControls[] = {
        Label(&D::m_stTitle, {10, 10, 460, 40}, LABEL_CENTER, &F::m_lfImpact24, "Характеристики разгона"),
        Tile(&D::m_btnSpeed, D::IDC_SPEED, 300, 50, 10, 60, 160, &F::m_lfTimes32, "100"),
        Label(&D::m_stSpeed, {15, 68, 300, 92}, LABEL_LEFT, &F::m_lfImpact24, "Разгон до, км/ч"),
        Tile(&D::m_btnDistance, D::IDC_DISTANCE, 300, 120, 10, 60, 160, &F::m_lfTimes32, "402"),
        Label(&D::m_stDistance, {15, 138, 300, 162}, LABEL_LEFT, &F::m_lfImpact24, "Прохождение, м"),
        Tile(&D::m_btnShowTime, D::IDC_SHOW_TIME, 300, 190, 10, 60, 160, &F::m_lfTimes32, "3000"),
        Label(&D::m_stShowTime, {15, 208, 300, 232}, LABEL_LEFT, &F::m_lfImpact24,
              "Автопоказ результатов, мс"),
        Tile(&D::m_btnSave, IDOK, 75, 260, 10, 45, 160, &F::m_lfImpact24, "Сохранить"),
        Tile(&D::m_btnCancel, IDCANCEL, 245, 260, 10, 45, 160, &F::m_lfImpact24, "Отмена"),
    };
    CMyDialog::OnInitDialog();
    MoveWindow(0, 0, 480, 320);
    // Centring depends on the window's size, so it follows MoveWindow.
    CenterWindow();
    CreateControls(*this, m_fonts, kControls);
    UpdateTiles();
    return true;
}

void CSetAccelDlg::OnCommand(int nID)
{
    for (const ValueField& f : kFields) {
        if (f.nID == nID) {
            if (EditWithKeypad(Utf8ToCp1251(f.title), m_settings.*f.value, GetColourScheme()))
                UpdateTiles();
            // Returns even when the keypad was cancelled, so a value tile's command does not reach
            // the base dialog.
            return;
        }
    }
    CMyDialog::OnCommand(nID);
}

void CSetAccelDlg::UpdateTiles()
{
    for (const ValueField& f : kFields)
        ShowCaption(this->*f.tile, FormatNumber("%d", m_settings.*f.value), m_fonts.m_lfTimes32);
}

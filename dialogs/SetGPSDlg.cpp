/*
 * Lays out the receiver port dialog and edits its two numbers through the keypad. OnInitDialog
 * creates the controls and then has UpdateTiles write the current members over the starting
 * captions; OnCommand calls it again after an accepted edit. A member changes as soon as its
 * keypad is accepted, and cancelling the dialog does not restore it.
 */
#include "dialogs/SetGPSDlg.h"

#include "dialogs/DialogControls.h"
#include "dialogs/KeypadEdit.h"
#include "platform/TextEncoding.h"
#include "ui/NumberText.h"

CSetGPSDlg::CSetGPSDlg(const SharedFonts& fonts)
    : CMyDialog(IDD_MYDIALOG)
    , m_fonts(fonts)
{}

bool CSetGPSDlg::OnInitDialog()
{
    using D = CSetGPSDlg;
    using F = SharedFonts;
    static constexpr DialogControl<D> kControls[] = {
        Label(&D::m_stTitle, {10, 10, 280, 40}, LABEL_CENTER, &F::m_lfImpact24, "Настройка GPS"),
        Tile(&D::m_btnPort, D::IDC_PORT, 120, 50, 10, 60, 160, &F::m_lfTimes32, "COM1:"),
        Label(&D::m_stPort, {15, 68, 120, 92}, LABEL_LEFT, &F::m_lfImpact24, "Порт"),
        Tile(&D::m_btnSpeed, D::IDC_SPEED, 120, 120, 10, 60, 160, &F::m_lfTimes32, "4800"),
        Label(&D::m_stSpeed, {15, 138, 120, 162}, LABEL_LEFT, &F::m_lfImpact24, "Скорость"),
        Tile(&D::m_btnSave, IDOK, 25, 190, 10, 45, 120, &F::m_lfImpact24, "Сохранить"),
        Tile(&D::m_btnCancel, IDCANCEL, 155, 190, 10, 45, 120, &F::m_lfImpact24, "Отмена"),
    };
    CMyDialog::OnInitDialog();
    MoveWindow(0, 0, 300, 250);
    CenterWindow();
    CreateControls(*this, m_fonts, kControls);
    UpdateTiles();
    return true;
}

void CSetGPSDlg::OnCommand(int nID)
{
    // Stays false for a cancelled keypad and for commands passed to the base dialog, so the tiles
    // are redrawn only after an edit.
    bool changed = false;
    if (nID == IDC_PORT)
        changed = EditWithKeypad(Utf8ToCp1251("Номер COM-порта"), m_nPortNumber, GetColourScheme());
    else if (nID == IDC_SPEED)
        changed = EditWithKeypad(Utf8ToCp1251("Скорость COM-порта"), m_dwPortSpeed, GetColourScheme());
    else
        CMyDialog::OnCommand(nID);
    if (changed)
        UpdateTiles();
}

void CSetGPSDlg::UpdateTiles()
{
    ShowCaption(m_btnPort, FormatNumber("COM%d:", static_cast<int>(m_nPortNumber)), m_fonts.m_lfTimes32);
    // The cast matches %lu, since std::uint32_t need not be unsigned long.
    ShowCaption(m_btnSpeed, FormatNumber("%lu", static_cast<unsigned long>(m_dwPortSpeed)),
                m_fonts.m_lfTimes32);
}

#include "dialogs/SetOdomDlg.h"

#include "dialogs/DialogControls.h"
#include "dialogs/KeypadEdit.h"
#include "dialogs/KeypadNumber.h"
#include "platform/TextEncoding.h"
#include "ui/NumberText.h"

#include <cmath>

CSetOdomDlg::CSetOdomDlg(const SharedFonts& fonts)
    : CMyDialog(IDD_MYDIALOG)
    , m_fonts(fonts)
{}

bool CSetOdomDlg::OnInitDialog()
{
    using D = CSetOdomDlg;
    using F = SharedFonts;
    static constexpr DialogControl<D> kControls[] = {
        Label(&D::m_stTitle, {10, 10, 310, 55}, LABEL_CENTER, &F::m_lfImpact24, "Калибровка одометра"),
        Label(&D::m_stLabel, {10, 65, 200, 110}, LABEL_LEFT, &F::m_lfImpact24, "Пройдено, м"),
        Display(&D::m_stDisplay, {160, 60, 310, 115}, &F::m_lfImpact38, "0"),
        Tile(&D::m_btnStart, D::IDC_START, 12, 130, 10, 45, 145, &F::m_lfImpact24, "СТАРТ"),
        Tile(&D::m_btnCancel, IDCANCEL, 167, 130, 10, 45, 145, &F::m_lfImpact24, "Отмена"),
    };
    CMyDialog::OnInitDialog();
    MoveWindow(0, 0, 330, 195);
    CenterWindow();
    CreateControls(*this, m_fonts, kControls);
    m_odometer.Reset();
    return true;
}

void CSetOdomDlg::OnCommand(int nID)
{
    if (nID != IDC_START) {
        CMyDialog::OnCommand(nID);
        return;
    }
    if (m_nState == Ready)
        StartMeasuring();
    else if (m_nState == Measuring)
        StopMeasuring();
    else if (m_nState == Entered)
        OnOK();
}

void CSetOdomDlg::StartMeasuring()
{
    m_nState = Measuring;
    ShowCaption(m_btnStart, QStringLiteral("СТОП"), m_fonts.m_lfImpact24);
    // The display keeps its 0 until the first fix refreshes it.
    m_nMeasured = 0;
    m_odometer.Reset();
}

void CSetOdomDlg::StopMeasuring()
{
    const double measured = static_cast<double>(m_nMeasured);
    // From here on fixes are ignored, also while the keypad is open.
    m_nState = Entered;
    ShowCaption(m_btnStart, QStringLiteral("Сохранить"), m_fonts.m_lfImpact24);
    int typed = m_nMeasured;
    if (!EditWithKeypad(Utf8ToCp1251("Пройдено, м"), typed, GetColourScheme()))
        return;
    // A true distance of 0 m (or less) would stop the odometers: refused like a cancel, the
    // factor stays as it was.
    if (typed <= 0)
        return;
    m_nMeasured = typed;
    UpdateDisplay();
    m_dNewFactor = measured > 0.0 ? static_cast<double>(m_nMeasured) / measured : 1.0;
}

void CSetOdomDlg::OnFix(double speed, const SystemTime& time, std::optional<GeoPoint> where)
{
    if (m_nState != Measuring)
        return;
    const double km = m_odometer.Update(speed, time, where);
    // To the nearest metre: truncating would make every measurement short by up to 1 m.
    m_nMeasured = TruncateToInt32(std::round(km * 1000.0));
    UpdateDisplay();
}

void CSetOdomDlg::UpdateDisplay()
{
    if (m_stDisplay.parentWidget() == nullptr)
        return;
    ShowText(m_stDisplay, FormatNumber("%d", m_nMeasured));
}

/*
 * Shows the results of a standing start in a dialog that closes itself. The caller fills the value
 * members before DoModal; OnInitDialog formats them once, so later changes to them don't show. The
 * displays are created empty from the table and get their text afterwards.
 */
#include "dialogs/InfoAccelDlg.h"

#include "dialogs/DialogControls.h"
#include "dialogs/RunQualityLine.h"
#include "ui/NumberText.h"

CInfoAccelDlg::CInfoAccelDlg(const SharedFonts& fonts)
    : CSelfClosingDlg(IDD_MYDIALOG)
    , m_fonts(fonts)
{}

CInfoAccelDlg::~CInfoAccelDlg() = default;

bool CInfoAccelDlg::OnInitDialog()
{
    using D = CInfoAccelDlg;
    using F = SharedFonts;
    // Rows hold pointers to members, not widgets, so one constant table serves every instance. The
    // close tile spans y 215 to 260 (215 + 45), which leaves the quality line free to start at
    // 266.
    static constexpr DialogControl<D> kControls[] = {
        Label(&D::m_stTitle, {10, 10, 310, 40}, LABEL_CENTER, &F::m_lfImpact24, "Результаты заезда"),
        Label(&D::m_stSpeedName, {10, 50, 170, 90}, LABEL_LEFT, &F::m_lfImpact24, "Разгон"),
        Display(&D::m_stSpeedValue, {180, 45, 300, 95}, &F::m_lfImpact38, ""),
        Label(&D::m_stDistanceName, {10, 105, 170, 145}, LABEL_LEFT, &F::m_lfImpact24, "Прохождение"),
        Display(&D::m_stDistanceValue, {180, 100, 300, 150}, &F::m_lfImpact38, ""),
        Label(&D::m_stAltName, {10, 160, 170, 200}, LABEL_LEFT, &F::m_lfImpact24, "Перепад высот"),
        Display(&D::m_stAltValue, {180, 155, 300, 205}, &F::m_lfImpact38, ""),
        Tile(&D::m_btnClose, IDCANCEL, 85, 215, 10, 45, 150, &F::m_lfImpact24, "Закрыть"),
        // Below everything else, so that nothing above moves for it.
        Label(&D::m_stQuality, {10, 266, 310, 294}, LABEL_CENTER, &F::m_lfTimes18, ""),
    };
    CMyDialog::OnInitDialog();
    MoveWindow(0, 0, 320, 305);
    CenterWindow();
    CreateControls(*this, m_fonts, kControls);
    ShowText(m_stSpeedValue, FormatNumber("%.1f", m_dTimeToSpeed));
    ShowText(m_stDistanceValue, FormatNumber("%.1f", m_dTimeToDistance));
    // Lowest first: -3 and 12 show as "-3 / 12".
    ShowText(m_stAltValue, FormatNumber("%d / %d", m_nAltMin, m_nAltMax));
    ShowRunQuality(m_stQuality, m_quality, m_trapSpeed);
    // Comes last, when every result is already on its label.
    StartClosing();
    return true;
}

/*
 * Shows the results of a braking run in a dialog that closes itself. OnInitDialog creates the
 * controls from its table, then writes the caller's figures into the empty displays, so these must
 * be set before DoModal. The numbers are only formatted here; nothing is calculated or checked.
 */
#include "dialogs/InfoBrakeDlg.h"

#include "dialogs/DialogControls.h"
#include "dialogs/RunQualityLine.h"
#include "ui/NumberText.h"

CInfoBrakeDlg::CInfoBrakeDlg(const SharedFonts& fonts)
    : CSelfClosingDlg(IDD_MYDIALOG)
    , m_fonts(fonts)
{}

CInfoBrakeDlg::~CInfoBrakeDlg() = default;

bool CInfoBrakeDlg::OnInitDialog()
{
    using D = CInfoBrakeDlg;
    using F = SharedFonts;
    // The rows, the close tile and the line where the acceleration run's results have theirs.
    static constexpr DialogControl<D> kControls[] = {
        Label(&D::m_stTitle, {10, 10, 310, 40}, LABEL_CENTER, &F::m_lfImpact24, "Результаты торможения"),
        Label(&D::m_stSpeedName, {10, 50, 170, 90}, LABEL_LEFT, &F::m_lfImpact24, "Скорость"),
        Display(&D::m_stSpeedValue, {180, 45, 300, 95}, &F::m_lfImpact38, ""),
        Label(&D::m_stTimeName, {10, 105, 170, 145}, LABEL_LEFT, &F::m_lfImpact24, "Время"),
        Display(&D::m_stTimeValue, {180, 100, 300, 150}, &F::m_lfImpact38, ""),
        Label(&D::m_stDistanceName, {10, 160, 170, 200}, LABEL_LEFT, &F::m_lfImpact24, "Путь, м"),
        Display(&D::m_stDistanceValue, {180, 155, 300, 205}, &F::m_lfImpact38, ""),
        Tile(&D::m_btnClose, IDCANCEL, 85, 215, 10, 45, 150, &F::m_lfImpact24, "Закрыть"),
        Label(&D::m_stQuality, {10, 266, 310, 294}, LABEL_CENTER, &F::m_lfTimes18, ""),
    };
    CMyDialog::OnInitDialog();
    MoveWindow(0, 0, 320, 305);
    CenterWindow();
    // Must precede the ShowText calls, which write to the labels created here.
    CreateControls(*this, m_fonts, kControls);
    // The end speed is fixed text: 100.0 gives "100-0", and a start speed with a fraction is
    // rounded to whole km/h.
    ShowText(m_stSpeedValue, FormatNumber("%.0f-0", m_dFromKmh));
    ShowText(m_stTimeValue, FormatNumber("%.2f", m_dSeconds));
    ShowText(m_stDistanceValue, FormatNumber("%.1f", m_dMetres));
    // A braking run has no trap speed to pass, unlike the acceleration run, which shares this
    // line.
    ShowRunQuality(m_stQuality, m_quality, std::nullopt);
    StartClosing();
    return true;
}

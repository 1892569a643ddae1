#include "dialogs/InfoAccelDlg.h"

#include "app/VerstelApp.h"
#include "ui/AnsiText.h"
#include "ui/ButtonRegion.h"

#include <QTimerEvent>

namespace {

constexpr COLORREF kLabelColour = RGB(175, 183, 187);
constexpr COLORREF kPressedColour = RGB(129, 178, 230);
constexpr int kFrameWidth = 3;
void FrameDisplay(CMyStatic& display)
{
    display.m_nRadius = kFrameWidth;
    display.m_clrFrame = kLabelColour;
    display.RedrawWindow();
}

} // namespace

CInfoAccelDlg::CInfoAccelDlg() : CMyDialog(IDD_MYDIALOG) {}

CInfoAccelDlg::~CInfoAccelDlg() = default;

bool CInfoAccelDlg::OnInitDialog()
{
    CMyDialog::OnInitDialog();
    MoveWindow(0, 0, 320, 275);
    CenterWindow();
    CreateLabels();
    CreateCloseButton();
    if (theApp.m_pSoundPlayer != nullptr)
        theApp.m_pSoundPlayer->PlaySound(theApp.m_strAppDir + "/tada.wav");
    // A negative time cannot be a timer period: the dialog then waits for "Закрыть".
    if (m_nAutoCloseTime >= 0)
        m_nTimerId = startTimer(m_nAutoCloseTime);
    return true;
}

void CInfoAccelDlg::CreateLabels()
{
    const LogFont& name = theApp.m_lfImpact24;
    const LogFont& value = theApp.m_lfImpact38;
    m_stTitle.CreateLabel({10, 10, 310, 40}, kLabelColour, LABEL_CENTER,
                          QStringLiteral("Результаты заезда"), this, &name);
    m_stSpeedName.CreateLabel({10, 50, 170, 90}, kLabelColour, LABEL_LEFT, QStringLiteral("Разгон"),
                              this, &name);
    m_stSpeedValue.CreateOnBlack(&value, FormatAnsi("%.1f", m_dTimeToSpeed), 180, 45, 300, 95, this);
    FrameDisplay(m_stSpeedValue);
    m_stDistanceName.CreateLabel({10, 105, 170, 145}, kLabelColour, LABEL_LEFT,
                                 QStringLiteral("Прохождение"), this, &name);
    m_stDistanceValue.CreateOnBlack(&value, FormatAnsi("%.1f", m_dTimeToDistance), 180, 100, 300, 150,
                                    this);
    FrameDisplay(m_stDistanceValue);
    m_stAltName.CreateLabel({10, 160, 170, 200}, kLabelColour, LABEL_LEFT,
                            QStringLiteral("Перепад высот"), this, &name);
    m_stAltValue.CreateOnBlack(&value, FormatAnsi("%d / %d", m_nAltMin, m_nAltMax), 180, 155, 300, 205,
                               this);
    FrameDisplay(m_stAltValue);
}

void CInfoAccelDlg::CreateCloseButton()
{
    m_btnClose.m_clrNormal = kLabelColour;
    m_btnClose.m_clrHover = kLabelColour;
    m_btnClose.m_clrDisabled = kLabelColour;
    m_btnClose.m_nEdge = 1;
    m_btnClose.m_clrPressed = kPressedColour;
    const QRegion shape = MakeButtonRegion(10, 45, 150, 15);
    m_btnClose.CreateButton(QStringLiteral("Закрыть"), shape, this, IDCANCEL, 85, 215);
    m_btnClose.SetCaption(QStringLiteral("Закрыть"), &theApp.m_lfImpact24);
}

void CInfoAccelDlg::timerEvent(QTimerEvent* event)
{
    if (m_nTimerId != 0 && event->timerId() == m_nTimerId)
        OnCancel();
    CMyDialog::timerEvent(event);
}

void CInfoAccelDlg::OnCancel()
{
    // However the dialog ends, its timer must not fire afterwards.
    StopCloseTimer();
    CMyDialog::OnCancel();
}

void CInfoAccelDlg::OnClose()
{
    OnCancel();
}

void CInfoAccelDlg::StopCloseTimer()
{
    if (m_nTimerId == 0)
        return;
    killTimer(m_nTimerId);
    m_nTimerId = 0;
}

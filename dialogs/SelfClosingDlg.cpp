#include "dialogs/SelfClosingDlg.h"

#include <QTimerEvent>

CSelfClosingDlg::CSelfClosingDlg(int nIDTemplate)
    : CMyDialog(nIDTemplate)
{}

CSelfClosingDlg::~CSelfClosingDlg() = default;

void CSelfClosingDlg::StartClosing()
{
    if (m_onOpen)
        m_onOpen();
    // A negative time cannot be a timer period: the dialog then waits for its close tile.
    if (m_nAutoCloseTime >= 0)
        m_nTimerId = startTimer(m_nAutoCloseTime);
}

void CSelfClosingDlg::timerEvent(QTimerEvent* event)
{
    if (m_nTimerId != 0 && event->timerId() == m_nTimerId)
        OnCancel();
    CMyDialog::timerEvent(event);
}

void CSelfClosingDlg::OnCancel()
{
    // However the dialog ends, its timer must not fire afterwards.
    StopCloseTimer();
    CMyDialog::OnCancel();
}

void CSelfClosingDlg::OnClose()
{
    OnCancel();
}

void CSelfClosingDlg::StopCloseTimer()
{
    if (m_nTimerId == 0)
        return;
    killTimer(m_nTimerId);
    m_nTimerId = 0;
}

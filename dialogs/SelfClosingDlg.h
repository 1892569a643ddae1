#pragma once
#include "ui/MyDialog.h"

#include <functional>

// A dialog that shows something for a while and closes itself: after m_nAutoCloseTime ms (a
// negative time: never), or earlier on its close tile or a close request. It always ends with
// IDCANCEL. The run results dialogs are such.
class CSelfClosingDlg : public CMyDialog
{
    Q_OBJECT

public:
    explicit CSelfClosingDlg(int nIDTemplate);
    ~CSelfClosingDlg() override;

    void OnCancel() override;
    void OnClose() override;

    int m_nAutoCloseTime = 3000;  // ms
    // Called once the controls exist, before the close timer starts; may be empty.
    std::function<void()> m_onOpen;
    int m_nTimerId = 0;  // the auto-close timer; 0 when not running

protected:
    // The end of a derived OnInitDialog, once its controls show what they must: runs m_onOpen
    // and starts the close timer.
    void StartClosing();
    void timerEvent(QTimerEvent* event) override;

private:
    void StopCloseTimer();
};

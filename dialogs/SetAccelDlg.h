#pragma once
#include "platform/SharedFonts.h"
#include "trip/RunSettings.h"
#include "ui/MyDialog.h"
#include "ui/MyStatic.h"
#include "ui/UniButton.h"

// The acceleration run's settings: target speed, target distance and how long the results
// stay on screen. Each value tile opens the keypad; the caller sets m_settings and, after
// IDOK, takes it back.
class CSetAccelDlg : public CMyDialog
{
    Q_OBJECT

public:
    // The value tiles, the commands their taps send.
    enum : int {
        IDC_SPEED = 1025,
        IDC_DISTANCE = 1026,
        IDC_SHOW_TIME = 1027,
    };

    explicit CSetAccelDlg(const SharedFonts& fonts);

    bool OnInitDialog() override;
    void OnCommand(int nID) override;
    // Shows the three values on their tiles, repainted at once.
    void UpdateTiles();

    RunSettings m_settings{100, 402, 3000};

    SharedFonts m_fonts;
    CMyStatic m_stTitle;
    CMyStatic m_stSpeed;
    CMyStatic m_stDistance;
    CMyStatic m_stShowTime;
    CUniButton m_btnSpeed;
    CUniButton m_btnDistance;
    CUniButton m_btnShowTime;
    CUniButton m_btnSave;
    CUniButton m_btnCancel;
};

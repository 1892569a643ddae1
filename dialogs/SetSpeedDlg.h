#pragma once
#include "platform/SharedFonts.h"
#include "trip/SpeedLimits.h"
#include "ui/MyDialog.h"
#include "ui/MyStatic.h"
#include "ui/UniButton.h"

// Speed control's two thresholds for town and for highway, typed on the keypad, and the
// two warning sound switches. The caller sets m_limits and, after IDOK, takes it back.
class CSetSpeedDlg : public CMyDialog
{
    Q_OBJECT

public:
    // The threshold tiles and the sound switches, the commands their taps send.
    enum : int {
        IDC_CITY1 = 1024,
        IDC_CITY2 = 1025,
        IDC_ROUTE1 = 1026,
        IDC_ROUTE2 = 1027,
        IDC_SOUND1 = 1028,
        IDC_SOUND2 = 1029,
    };

    explicit CSetSpeedDlg(const SharedFonts& fonts);

    bool OnInitDialog() override;
    void OnCommand(int nID) override;
    // Shows the thresholds and the switches ("Вкл" green, "Выкл" red), repainted at once.
    void UpdateTiles();

    // A sound switch is on at 1 and off at any other value.
    SpeedLimits m_limits{80, 120, 100, 150, 1, 1};

    SharedFonts m_fonts;
    CMyStatic m_stTitle;
    CMyStatic m_stColumn1;
    CMyStatic m_stColumn2;
    CMyStatic m_stCity;
    CMyStatic m_stRoute;
    CMyStatic m_stSound;
    CUniButton m_btnCity1;
    CUniButton m_btnCity2;
    CUniButton m_btnRoute1;
    CUniButton m_btnRoute2;
    CUniButton m_btnSound1;
    CUniButton m_btnSound2;
    CUniButton m_btnSave;
    CUniButton m_btnCancel;

private:
    void ShowSwitch(CUniButton& tile, int nSoundOn);
};

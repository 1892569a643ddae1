#pragma once
#include "platform/SharedFonts.h"
#include "trip/RunQuality.h"
#include "ui/MyDialog.h"
#include "ui/MyStatic.h"
#include "ui/UniButton.h"

#include <functional>
#include <optional>

// The results of a finished acceleration run: time to the target speed, time over the
// target distance and the altitude differences met, and under the close tile a line of the
// run's fix quality, slope and trap speed. Runs m_onOpen when it opens (the
// dashboard greets the driver with a sound there) and closes itself after
// m_nAutoCloseTime ms, or earlier on "Закрыть" or a close request. It always ends with
// IDCANCEL.
class CInfoAccelDlg : public CMyDialog
{
    Q_OBJECT

public:
    explicit CInfoAccelDlg(const SharedFonts& fonts);
    ~CInfoAccelDlg() override;

    bool OnInitDialog() override;
    void OnCancel() override;
    void OnClose() override;

    double m_dTimeToSpeed = 0.0;     // s
    double m_dTimeToDistance = 0.0;  // s
    int m_nAltMin = 0;               // m
    int m_nAltMax = 0;
    RunQualityFigures m_quality;
    std::optional<double> m_trapSpeed;  // km/h
    int m_nAutoCloseTime = 3000;        // ms
    // Called once the controls exist, before the close timer starts; may be empty.
    std::function<void()> m_onOpen;

    SharedFonts m_fonts;
    CUniButton m_btnClose;
    CMyStatic m_stTitle;
    CMyStatic m_stSpeedName;
    CMyStatic m_stSpeedValue;
    CMyStatic m_stDistanceName;
    CMyStatic m_stDistanceValue;
    CMyStatic m_stAltName;
    CMyStatic m_stAltValue;
    CMyStatic m_stQuality;
    int m_nTimerId = 0;  // the auto-close timer; 0 when not running

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void StopCloseTimer();
};

#pragma once
#include "dialogs/SelfClosingDlg.h"
#include "platform/SharedFonts.h"
#include "trip/RunQuality.h"
#include "ui/MyStatic.h"
#include "ui/UniButton.h"

#include <optional>

// The results of a finished acceleration run: time to the target speed, time over the
// target distance and the altitude differences met, and under the close tile a line of the
// run's fix quality, slope and trap speed. Runs m_onOpen when it opens (the
// dashboard greets the driver with a sound there) and closes itself after
// m_nAutoCloseTime ms, or earlier on "Закрыть" or a close request. It always ends with
// IDCANCEL.
class CInfoAccelDlg : public CSelfClosingDlg
{
    Q_OBJECT

public:
    explicit CInfoAccelDlg(const SharedFonts& fonts);
    ~CInfoAccelDlg() override;

    bool OnInitDialog() override;

    double m_dTimeToSpeed = 0.0;     // s
    double m_dTimeToDistance = 0.0;  // s
    int m_nAltMin = 0;               // m
    int m_nAltMax = 0;
    RunQualityFigures m_quality;
    std::optional<double> m_trapSpeed;  // km/h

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
};

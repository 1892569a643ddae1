#pragma once
#include "dialogs/SelfClosingDlg.h"
#include "platform/SharedFonts.h"
#include "trip/RunQuality.h"
#include "ui/MyStatic.h"
#include "ui/UniButton.h"

// The results of a finished braking run, in the look of the acceleration run's results: the
// speeds it braked between, its time and its distance, and under the close tile the line of
// its fix quality and slope. Runs m_onOpen when it opens and closes itself after
// m_nAutoCloseTime ms, or earlier on "Закрыть" or a close request. It always ends with IDCANCEL.
class CInfoBrakeDlg : public CSelfClosingDlg
{
    Q_OBJECT

public:
    explicit CInfoBrakeDlg(const SharedFonts& fonts);
    ~CInfoBrakeDlg() override;

    bool OnInitDialog() override;

    double m_dFromKmh = 100.0;
    double m_dSeconds = 0.0;
    double m_dMetres = 0.0;
    RunQualityFigures m_quality;

    SharedFonts m_fonts;
    CUniButton m_btnClose;
    CMyStatic m_stTitle;
    CMyStatic m_stSpeedName;
    CMyStatic m_stSpeedValue;
    CMyStatic m_stTimeName;
    CMyStatic m_stTimeValue;
    CMyStatic m_stDistanceName;
    CMyStatic m_stDistanceValue;
    CMyStatic m_stQuality;
};

#pragma once
#include "platform/SharedFonts.h"
#include "platform/SystemTime.h"
#include "trip/Odometer.h"
#include "ui/MyDialog.h"
#include "ui/MyStatic.h"
#include "ui/UniButton.h"

#include <optional>

// Calibrates the odometers by a test drive: "СТАРТ" at a marked point, the dialog's own
// uncalibrated odometer counts the RMC fixes the dashboard hands it, "СТОП" asks for the
// true distance, and the new factor is true / measured. "Сохранить" ends with IDOK.
class CSetOdomDlg : public CMyDialog
{
    Q_OBJECT

public:
    enum State {
        Ready = 0,
        Measuring = 1,
        Entered = 2
    };
    // The start tile, the command its taps send.
    enum : int {
        IDC_START = 1025
    };

    explicit CSetOdomDlg(const SharedFonts& fonts);

    bool OnInitDialog() override;
    void OnCommand(int nID) override;
    // One valid RMC fix: counted only while measuring. The position serves over a long gap.
    void OnFix(double speed, const SystemTime& time, std::optional<GeoPoint> where = std::nullopt);
    // Shows m_nMeasured in the display, repainted at once, once the display exists.
    void UpdateDisplay();

    int m_nState = Ready;
    int m_nMeasured = 0;  // m
    double m_dNewFactor = 1.0;
    COdometer m_odometer{1.0};

    SharedFonts m_fonts;
    CMyStatic m_stTitle;
    CMyStatic m_stLabel;
    CMyStatic m_stDisplay;
    CUniButton m_btnStart;
    CUniButton m_btnCancel;

private:
    void StartMeasuring();
    void StopMeasuring();
};

// The dashboard's colours: the day's, or the night's from sunset to sunrise where the car is,
// or the one the driver chose. A change shows at once on the dashboard and on every dialog
// open over it; dialogs opened later take the dashboard's colours.
#include "dashboard/VerstelDlg.h"

#include "app/FixPosition.h"
#include "app/VerstelApp.h"

#include <QApplication>
#include <QDateTime>

namespace {

// 100-ns counts from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpoch100ns = 116444736000000000;

std::int64_t ClockNow100ns()
{
    return QDateTime::currentMSecsSinceEpoch() * 10000 + kUnixEpoch100ns;
}

}  // namespace

void CVerstelDlg::StartLook()
{
    // The trip values taken back hold where and when the last valid fix was.
    const TripRecord kept = m_trip.Record();
    m_look.Start(theApp.m_lookChoice, kept.lastPosition, kept.stLastFix, ClockNow100ns());
    m_backlight.emplace(CBacklight::kSysRoot, theApp.m_nNightBrightness);
    ShowLook();
}

void CVerstelDlg::WatchSun(const GpsSnapshot& gps)
{
    const std::optional<GeoPoint> where = FixPosition(gps.fix);
    if (gps.bRmcValid && where && m_look.OnFix(*where, gps.fix.stTime))
        ShowLook();
}

void CVerstelDlg::ShowLook()
{
    const ColourScheme scheme = m_look.Night() ? ColourScheme::Night : ColourScheme::Day;
    SetColourScheme(scheme);
    if (m_backlight)
        m_backlight->SetNight(m_look.Night());
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<CMyDialog*>(window);
        if (dialog != nullptr && dialog != this && dialog->isVisible())
            dialog->SetColourScheme(scheme);
    }
}

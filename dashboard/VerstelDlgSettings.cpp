// The dashboard's commands that open settings dialogs: values go in, and come back, are
// written and applied only when the dialog ends with IDOK.
#include "dashboard/VerstelDlg.h"

#include "app/TripSettings.h"
#include "app/VerstelApp.h"
#include "dialogs/AddCamDlg.h"
#include "dialogs/SetAccelDlg.h"
#include "dialogs/SetGPSDlg.h"
#include "dialogs/SetOdomDlg.h"
#include "dialogs/SetSpeedDlg.h"
#include "ui/NumberText.h"

#include <memory>

void CVerstelDlg::OnSpeedSettings()
{
    CSetSpeedDlg dlg(AppFonts());
    dlg.m_nCity1 = theApp.m_nCityLimit1;
    dlg.m_nCity2 = theApp.m_nCityLimit2;
    dlg.m_nRoute1 = theApp.m_nRouteLimit1;
    dlg.m_nRoute2 = theApp.m_nRouteLimit2;
    dlg.m_nSoundOn1 = theApp.m_nSound1;
    dlg.m_nSoundOn2 = theApp.m_nSound2;
    if (dlg.DoModal() != IDOK)
        return;
    theApp.m_nCityLimit1 = dlg.m_nCity1;
    theApp.m_nCityLimit2 = dlg.m_nCity2;
    theApp.m_nRouteLimit1 = dlg.m_nRoute1;
    theApp.m_nRouteLimit2 = dlg.m_nRoute2;
    theApp.m_nSound1 = dlg.m_nSoundOn1;
    theApp.m_nSound2 = dlg.m_nSoundOn2;
    theApp.WriteSpeedSettings();
    // The speed tile's colour follows at the next fix.
    m_trip.m_speedControl.ApplyConfirmedLimits(SpeedLimitsOf(theApp));
}

void CVerstelDlg::OnOdometerSettings()
{
    // On the heap and published, so that every RMC reaches it while it is open.
    auto dlg = std::make_unique<CSetOdomDlg>(AppFonts());
    // What a measurement without a usable true distance (keypad cancelled, 0 typed) saves:
    // the factor in force.
    dlg->m_dNewFactor = theApp.m_dOdometerFactor;
    m_pOdomDlg = dlg.get();
    const int result = dlg->DoModal();
    m_pOdomDlg = nullptr;
    if (result != IDOK)
        return;
    theApp.m_dOdometerFactor = dlg->m_dNewFactor;
    theApp.WriteOdometerSettings();
    // Distance already counted keeps the old factor.
    m_trip.SetOdometerFactor(theApp.m_dOdometerFactor);
}

void CVerstelDlg::OnGpsSettings()
{
    CSetGPSDlg dlg(AppFonts());
    dlg.m_nPortNumber = theApp.m_nComPort;
    dlg.m_dwPortSpeed = static_cast<std::uint32_t>(theApp.m_nBaudRate);
    if (dlg.DoModal() != IDOK)
        return;
    theApp.m_nBaudRate = static_cast<int>(dlg.m_dwPortSpeed);
    theApp.m_nComPort = dlg.m_nPortNumber;
    theApp.WriteGpsSettings();
    // Also with the same values: the driver asks for a fresh start of the link.
    theApp.m_gps.Stop();
    theApp.m_gps.Start(theApp.m_nComPort, theApp.m_nBaudRate, m_hWndMain, WM_GPSDATA);
}

void CVerstelDlg::OnNewCamera()
{
    CAddCamDlg dlg(AppFonts());
    dlg.DoModal();
}

void CVerstelDlg::OnAccelSettings()
{
    CSetAccelDlg dlg(AppFonts());
    dlg.m_nTargetSpeed = theApp.m_nAccelSpeed;
    dlg.m_nTargetDistance = theApp.m_nAccelDistance;
    dlg.m_nShowTime = theApp.m_nAccelShowTime;
    if (dlg.DoModal() != IDOK)
        return;
    theApp.m_nAccelSpeed = dlg.m_nTargetSpeed;
    theApp.m_nAccelDistance = dlg.m_nTargetDistance;
    theApp.m_nAccelShowTime = dlg.m_nShowTime;
    theApp.WriteAccelSettings();
    SetLine(m_btnRunSpeed, 0, FormatNumber("%d км/ч", theApp.m_nAccelSpeed), theApp.m_lfTimes18);
    SetLine(m_btnRunDistance, 0, FormatNumber("%d м", theApp.m_nAccelDistance), theApp.m_lfTimes18);
    // A run in progress ends at the new targets; a best time stays only if its target did.
    m_trip.ChangeRunTargets(theApp.m_nAccelSpeed, theApp.m_nAccelDistance);
    m_trip.SetRunShowTime(theApp.m_nAccelShowTime);
}

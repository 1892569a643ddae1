// The dashboard's commands that open settings dialogs: a group of settings goes in as the
// application object holds it and comes back, is written and applied only when the dialog
// ends with IDOK.
#include "dashboard/VerstelDlg.h"

#include "app/TripSettings.h"
#include "app/VerstelApp.h"
#include "dialogs/SetAccelDlg.h"
#include "dialogs/SetGPSDlg.h"
#include "dialogs/SetOdomDlg.h"
#include "dialogs/SetSpeedDlg.h"

#include <memory>

void CVerstelDlg::OnSpeedSettings()
{
    CSetSpeedDlg dlg(theApp.m_fonts);
    dlg.SetColourScheme(GetColourScheme());
    dlg.m_limits = theApp.m_speedLimits;
    if (dlg.DoModal() != IDOK)
        return;
    theApp.m_speedLimits = dlg.m_limits;
    theApp.WriteSpeedSettings();
    // The speed tile's colour follows at the next fix.
    m_trip.m_speedControl.ApplyConfirmedLimits(theApp.m_speedLimits);
}

void CVerstelDlg::OnOdometerSettings()
{
    // On the heap and published, so that every RMC reaches it while it is open.
    auto dlg = std::make_unique<CSetOdomDlg>(theApp.m_fonts);
    dlg->SetColourScheme(GetColourScheme());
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
    CSetGPSDlg dlg(theApp.m_fonts);
    dlg.SetColourScheme(GetColourScheme());
    dlg.m_nPortNumber = theApp.m_nComPort;
    dlg.m_dwPortSpeed = static_cast<std::uint32_t>(theApp.m_nBaudRate);
    if (dlg.DoModal() != IDOK)
        return;
    theApp.m_nBaudRate = static_cast<int>(dlg.m_dwPortSpeed);
    theApp.m_nComPort = dlg.m_nPortNumber;
    theApp.WriteGpsSettings();
    // Also with the same values: the driver asks for a fresh start of the link.
    theApp.m_gps.Stop();
    StartGps();
}

void CVerstelDlg::OnAccelSettings()
{
    CSetAccelDlg dlg(theApp.m_fonts);
    dlg.SetColourScheme(GetColourScheme());
    dlg.m_settings = theApp.m_runSettings;
    if (dlg.DoModal() != IDOK)
        return;
    theApp.m_runSettings = dlg.m_settings;
    theApp.WriteAccelSettings();
    const RunSettings& run = theApp.m_runSettings;
    ShowRunTargets();
    // A run in progress ends at the new targets; a best time stays only if its target did.
    m_trip.ChangeRunTargets(run.nTargetSpeed, run.nTargetDistance);
    m_trip.SetRunShowTime(run.nShowTime);
    m_keeping.OnReset();
}

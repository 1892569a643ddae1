// The dashboard's results dialogs: a standing start the acceleration meter ended, and a braking
// run the feed completed. Each greets the driver with a sound as it appears; fixes that arrive
// while it is open are handled by nested calls of ShowNotification.
#include "dashboard/VerstelDlg.h"

#include "app/VerstelApp.h"
#include "dialogs/InfoAccelDlg.h"
#include "dialogs/InfoBrakeDlg.h"
#include "platform/DataFile.h"

namespace {

void Greet()
{
    if (theApp.m_pSoundPlayer != nullptr)
        theApp.m_pSoundPlayer->PlaySound(DataFilePath(theApp.m_strAppDir, "tada.wav"));
}

}  // namespace

void CVerstelDlg::ShowRunResults(const AccelRunResults& results)
{
    CInfoAccelDlg dialog(theApp.m_fonts);
    dialog.SetColourScheme(GetColourScheme());
    dialog.m_dTimeToSpeed = results.dTimeToSpeed;
    dialog.m_dTimeToDistance = results.dTimeToDistance;
    dialog.m_nAltMin = results.nAltMin;
    dialog.m_nAltMax = results.nAltMax;
    // The precise timer has had the fix that ended the run.
    dialog.m_quality = m_feed.m_precise.LastResults().quality;
    dialog.m_trapSpeed = m_feed.m_precise.LastResults().trapSpeed;
    dialog.m_nAutoCloseTime = results.nAutoCloseTime;
    dialog.m_onOpen = Greet;
    dialog.DoModal();
}

void CVerstelDlg::ShowBrakingResults(const TimedRun& run, int showMs)
{
    CInfoBrakeDlg dialog(theApp.m_fonts);
    dialog.SetColourScheme(GetColourScheme());
    dialog.m_dFromKmh = run.dFromKmh;
    dialog.m_dSeconds = run.dSeconds;
    dialog.m_dMetres = run.dMetres;
    dialog.m_quality = run.quality;
    dialog.m_nAutoCloseTime = showMs;
    dialog.m_onOpen = Greet;
    dialog.DoModal();
}

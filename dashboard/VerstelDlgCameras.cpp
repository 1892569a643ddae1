// The dashboard's speed cameras: the new-camera dialog keeps the fix of the tap as a camera,
// and while a camera is ahead the position tile shows it, in the yellow of speed control's
// first threshold, red while the car is faster than the camera's limit, and its sound plays.
#include "dashboard/VerstelDlg.h"

#include "app/FixPosition.h"
#include "app/VerstelApp.h"
#include "cameras/CameraFile.h"
#include "cameras/CameraSettings.h"
#include "dialogs/AddCamDlg.h"
#include "platform/DataFile.h"
#include "trip/SpeedControl.h"

#include <cstdio>
#include <optional>

namespace {

std::optional<CarOnRoad> CarOf(const GpsSnapshot& gps)
{
    const std::optional<GeoPoint> where = FixPosition(gps.fix);
    if (!gps.bRmcValid || !where)
        return std::nullopt;
    return CarOnRoad{*where, gps.fix.dSpeed, gps.fix.dCourse};
}

}  // namespace

void CVerstelDlg::LoadCameras()
{
    for (const std::string& message : m_cameras.Load(theApp.m_strAppDir + "/" + kCameraFileName))
        std::fprintf(stderr, "verstel: %s\n", message.c_str());
    m_cameraWarner.SetEnabled(ReadCameraWarnings(theApp.m_strIniPath));
}

void CVerstelDlg::OnNewCamera()
{
    // The driver taps as the camera passes: its place is the fix of that moment.
    const std::optional<CarOnRoad> car = CarOf(theApp.m_gps.Snapshot());
    CAddCamDlg dlg(theApp.m_fonts);
    dlg.SetColourScheme(GetColourScheme());
    dlg.m_bCanSave = car.has_value();
    if (dlg.DoModal() != IDOK || !car)
        return;
    Camera camera;
    camera.dLat = car->where.dLat;
    camera.dLon = car->where.dLon;
    camera.nDirType = Camera::kOneDirection;
    camera.fDirection = static_cast<float>(car->dCourse);
    const std::string error = m_cameras.Add(camera);
    if (!error.empty())
        std::fprintf(stderr, "verstel: new camera not saved: %s\n", error.c_str());
}

void CVerstelDlg::WatchCameras(const GpsSnapshot& gps)
{
    if (!m_cameraWarner.OnFix(CarOf(gps)) || m_nTimerId == 0)
        return;
    if (theApp.m_pSoundPlayer != nullptr)
        theApp.m_pSoundPlayer->PlaySound(DataFilePath(theApp.m_strAppDir, CCameraWarner::kSoundFile));
    // The warning timer counts its period from this sound: the next one comes 1.5 s later.
    killTimer(m_nTimerId);
    m_nTimerId = startTimer(kWarningPeriod);
}

bool CVerstelDlg::ShowCameraAhead()
{
    const CameraAlert& alert = m_cameraWarner.Alert();
    if (!alert.bAhead)
        return false;
    const std::array<std::string, 3> lines = CameraAlertLines(alert);
    for (int i = 0; i < 3; ++i)
        m_btnPosition.SetTextLine(2 * i, QString::fromStdString(lines[i]), &theApp.m_fonts.m_lfTimes32);
    m_btnPosition.SetFaceColours(alert.bOverLimit ? CSpeedControl::kColourAbove2
                                                  : CSpeedControl::kColourAbove1);
    RedrawIfChanged(m_btnPosition);
    return true;
}

const char* CVerstelDlg::WarningSound() const
{
    return m_cameraWarner.SoundsOnTick() ? CCameraWarner::kSoundFile : m_trip.m_speedControl.OnWarningTimer();
}

/*
 * Works out at each fix what the driver is shown and whether the sound is due. OnFix rebuilds the
 * alert from nothing, while the announced camera is carried from fix to fix and decides whether a
 * camera ahead is new. The index is held by reference and must outlive the warner.
 */
#include "cameras/CameraWarner.h"

#include "cameras/Angles.h"

CCameraWarner::CCameraWarner(const CCameraIndex& index)
    : m_index(index)
{}

void CCameraWarner::SetEnabled(bool bEnabled)
{
    m_bEnabled = bEnabled;
}

bool CCameraWarner::OnFix(const std::optional<CarOnRoad>& car)
{
    // Cleared before any return, so that a lost fix shows no old warning; the announced camera
    // survives a lost fix and is not sounded again after it.
    m_alert = CameraAlert();
    if (!m_bEnabled) {
        m_announced.reset();
        return false;
    }
    if (!car)
        return false;
    ForgetPassed(*car);
    const std::optional<CameraSighting> sighting = FindCameraAhead(m_index, *car);
    if (!sighting)
        return false;
    const Camera& camera = m_index.At(sighting->nCamera);
    m_alert.bAhead = true;
    m_alert.dDistanceM = sighting->dDistanceM;
    m_alert.nLimit = camera.nSpeed;
    // A limit of 0 is unknown and is never exceeded.
    m_alert.bOverLimit = camera.nSpeed > 0 && car->dSpeedKmh > camera.nSpeed;
    if (m_announced == camera)
        return false;
    m_announced = camera;
    return true;
}

void CCameraWarner::ForgetPassed(const CarOnRoad& car)
{
    // Below walking pace the course is noise: nothing is left behind by it.
    if (!m_announced || !(car.dSpeedKmh >= kCameraMinSpeedKmh))
        return;
    const GeoPoint where{m_announced->dLat, m_announced->dLon};
    const double distance = DistanceM(car.where, where);
    const bool behind
        = distance >= kCameraPassedM && HeadingDifference(BearingDeg(car.where, where), car.dCourse) > 90.0;
    if (behind || distance > kForgetM)
        m_announced.reset();
}

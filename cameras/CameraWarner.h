#pragma once
#include "cameras/CameraAhead.h"
#include "cameras/CameraAlert.h"
#include "cameras/CameraIndex.h"

#include <optional>

// The camera warning across fixes: on each RMC, the camera ahead (CameraAhead.h) and what the
// driver is shown of it; when its sound is due. The sound plays once as a camera comes ahead,
// and on every tick of the warning timer while the car is faster than the camera's limit. A
// camera announced is not announced again while the car approaches it (a bend that takes it
// out of the cone for a moment, a stop at a light): only once it has been left behind (its
// bearing more than 90° off the course) or is more than kForgetM away.
class CCameraWarner
{
public:
    static constexpr double kForgetM = 3000.0;
    // The camera sound, in the working directory or installed with the others.
    static constexpr const char* kSoundFile = "Kamera.wav";

    explicit CCameraWarner(const CCameraIndex& index);

    // Off: nothing is ahead and nothing sounds, from the next fix on.
    void SetEnabled(bool bEnabled);
    bool Enabled() const { return m_bEnabled; }

    // One RMC: the car when the fix is valid and has a position, else none (no warning without
    // a valid fix). True when a camera has just come ahead: its sound is due now.
    bool OnFix(const std::optional<CarOnRoad>& car);

    const CameraAlert& Alert() const { return m_alert; }
    // The warning timer's tick: whether it plays the camera sound, in place of speed control's.
    bool SoundsOnTick() const { return m_alert.bAhead && m_alert.bOverLimit; }

private:
    // Forgets the camera announced once the car has left it behind or far away.
    void ForgetPassed(const CarOnRoad& car);

    const CCameraIndex& m_index;
    bool m_bEnabled = true;
    CameraAlert m_alert;
    std::optional<Camera> m_announced;
};

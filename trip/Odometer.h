#pragma once
#include "platform/SystemTime.h"

// Distance from GPS speed readings: the trapezoid between consecutive readings, scaled by
// the calibration factor. Times come from the GPS, never from the computer's clock.
class COdometer
{
public:
    explicit COdometer(double factor = 1.0) : m_dFactor(factor) {}

    // Returns the distance in km. A time that is not a real date (month 0, day 0) adds no
    // step, before or after it, but is still stored as the previous reading.
    double Update(double speed, SystemTime time);
    // Back to "no previous reading"; the factor stays.
    void Reset();
    // Distance to 0 only: the next Update adds the step from the last reading.
    void ResetDistance() { m_dDistance = 0.0; }
    // Distance already counted is not rescaled.
    void SetFactor(double factor) { m_dFactor = factor; }

    double m_dDistance = 0.0;   // km
    double m_dLastSpeed = 0.0;  // km/h
    double m_dFactor;
    SystemTime m_stLastTime;    // year 1900: no previous reading
};

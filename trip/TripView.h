#pragma once
#include "platform/ColorRef.h"

// What the trip computer shows, one call per changed value, at the moment it changes.
// The view decides when to paint: the dashboard paints the tiles one fix changed together,
// after the fix is handled, and a value changed outside a fix (a reset) at once.
class ITripView
{
public:
    virtual void ShowOdometer(int k, double km) = 0;  // k = 1, 2, 3
    virtual void ShowSpeed(double kmh, COLORREF face) = 0;
    virtual void ShowMaxSpeed(double kmh) = 0;
    virtual void ShowAccel(double mps2) = 0;
    virtual void ShowMaxAccel(double mps2) = 0;
    virtual void ShowMinAccel(double mps2) = 0;
    virtual void ShowRunTime(double seconds) = 0;
    virtual void ShowBestSpeedRun(double seconds) = 0;
    virtual void ShowBestDistanceRun(double seconds) = 0;

protected:
    ~ITripView() = default;
};

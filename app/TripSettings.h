#pragma once
// The stored settings that the trip measurements work with, pushed into them as plain values.
#include "app/VerstelApp.h"
#include "trip/TripComputer.h"

inline SpeedLimits SpeedLimitsOf(const CVerstelApp& app)
{
    return {app.m_nCityLimit1,  app.m_nCityLimit2, app.m_nRouteLimit1,
            app.m_nRouteLimit2, app.m_nSound1,     app.m_nSound2};
}

// Odometer factor, run targets and results show time, and the speed limits. The speed mode
// is left to the owner, which applies it where it shows its text.
inline void PushTripSettings(const CVerstelApp& app, CTripComputer& trip)
{
    trip.SetOdometerFactor(app.m_dOdometerFactor);
    trip.SetRunTargets(app.m_nAccelSpeed, app.m_nAccelDistance);
    trip.SetRunShowTime(app.m_nAccelShowTime);
    trip.m_speedControl.SetLimits(SpeedLimitsOf(app));
}

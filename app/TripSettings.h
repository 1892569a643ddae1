#pragma once
// The stored settings that the trip measurements work with, pushed into them as plain values.
#include "app/RmcFeed.h"
#include "app/VerstelApp.h"
#include "trip/TripComputer.h"

// Odometer factor, run targets and results show time, and the speed limits. The speed mode
// is left to the owner, which applies it where it shows its text.
inline void PushTripSettings(const CVerstelApp& app, CTripComputer& trip)
{
    trip.SetOdometerFactor(app.m_dOdometerFactor);
    trip.SetRunTargets(app.m_runSettings.nTargetSpeed, app.m_runSettings.nTargetDistance);
    trip.SetRunShowTime(app.m_runSettings.nShowTime);
    trip.m_speedControl.SetLimits(app.m_speedLimits);
}

// The rolling runs' intervals.
inline void PushFeedSettings(const CVerstelApp& app, CRmcFeed& feed)
{
    feed.m_rolling.SetIntervals(app.m_rollingIntervals);
}

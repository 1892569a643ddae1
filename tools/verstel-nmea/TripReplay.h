#pragma once
#include "NmeaOptions.h"

#include "app/RmcFeed.h"
#include "app/VerstelApp.h"
#include "gps/GpsReceiver.h"
#include "trip/TripComputer.h"

#include <functional>

// A log as the dashboard would live through it, for verstel-nmea --trip and --plot-run: every
// byte through the GPS reader, every RMC through the dashboard's CRmcFeed (the precise run timer
// on valid fixes, then the trip computer), with the settings of Verstel.ini in the current
// directory.
class CTripReplay
{
public:
    explicit CTripReplay(bool bRollout);

    // Feeds the log named by options (stdin when none) and calls onRmc after each RMC has
    // been through both. False, with a line on stderr, when it cannot be opened or read.
    bool Replay(const NmeaOptions& options, const std::function<void(const GpsSnapshot&)>& onRmc);

    const CVerstelApp m_settings;
    CTripComputer m_trip;
    CRmcFeed m_feed{m_trip};
};

#pragma once
#include "NmeaOptions.h"

// verstel-nmea --trip [--add-cr] [FILE]: every RMC of a log through the dashboard's trip
// steps, with the settings of Verstel.ini in the current directory; one JSON line per RMC
// and a {"run":{...}} line whenever a run ends with its results shown. Returns the exit code.
int RunTripMode(const NmeaOptions& options);

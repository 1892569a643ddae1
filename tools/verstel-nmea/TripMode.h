#pragma once
#include "NmeaOptions.h"

// verstel-nmea --trip [--runs] [--rollout] [--add-cr] [FILE]: every RMC of a log through the
// dashboard's trip steps, with the settings of Verstel.ini in the current directory; one JSON
// line per RMC (none with --runs) and a {"run":{...}} line whenever a run ends with its results
// shown, with the meter's times and CPreciseRunTimer's beside them. Returns the exit code.
int RunTripMode(const NmeaOptions& options);

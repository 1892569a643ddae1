#pragma once
#include "NmeaOptions.h"

// The modes of verstel-nmea; main() picks one. Each returns the exit code:
// 0 done, 1 the input cannot be read.
int RunFileMode(const NmeaOptions& options);  // verstel-nmea [--add-cr] [FILE]
int RunPortMode(const NmeaOptions& options);  // verstel-nmea --port N [--baud B]

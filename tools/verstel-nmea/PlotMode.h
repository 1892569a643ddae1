#pragma once
#include "NmeaOptions.h"

// verstel-nmea --plot-run N OUT.png|OUT.svg [--rollout] [--add-cr] [FILE]: replays the log as
// --trip does and draws the Nth run the meter completes (the order of --trip --runs, counting
// also runs whose results Verstel.ini would not show) into a PNG or an SVG, on Qt's offscreen
// platform.
// Returns 0 when written; 1 when the log cannot be read, has no run N or OUT cannot be written.
int RunPlotMode(const NmeaOptions& options);

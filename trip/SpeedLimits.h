#pragma once

// The thresholds of the two speed-control modes that have them, and the sound switch of each
// threshold: one record for the settings file, the settings dialog and the speed control.
struct SpeedLimits
{
    int nCity1 = 60;  // km/h
    int nCity2 = 120;
    int nRoute1 = 90;
    int nRoute2 = 150;
    int nSound1 = 1;  // only 1 is on
    int nSound2 = 1;

    bool operator==(const SpeedLimits&) const = default;
};

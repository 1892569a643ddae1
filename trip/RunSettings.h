#pragma once

// The acceleration run's targets and how long its results stay on screen: one record for the
// settings file, the settings dialog and the trip computer. Zero until set: the settings file
// gives each its value, and a number it cannot read leaves the one before.
struct RunSettings
{
    int nTargetSpeed = 0;     // km/h
    int nTargetDistance = 0;  // m
    int nShowTime = 0;        // ms

    bool operator==(const RunSettings&) const = default;
};

#pragma once
#include "trip/TripRecord.h"

#include <string>
#include <string_view>

// The text of the trip state file: a person can read and edit it, and every number comes back
// exactly as it was written.
//
//   # Verstel's trip values, kept from one start to the next.
//   version = 1
//   odometer1_km = 1234.5678
//   ...
//   last_position_deg = 55.752166666666667 37.626333333333333
//   last_fix_utc = 2024-06-15T12:00:01.500Z
//   end
//
// "key = value" lines after the version line, in any order; blank lines and lines starting with
// '#' are skipped; a CR before the line end is allowed. Numbers are plain decimal ('.' whatever
// the locale), written in their shortest form that reads back to the same double. The last
// position and time are "none" until a valid fix came (a time after year 9999 is written as
// "none" too). The "end" line marks a whole file.

inline constexpr int kTripStateVersion = 1;

// Largest values taken as real; anything beyond is a damaged file.
inline constexpr double kMaxKeptDistanceKm = 1e7;
inline constexpr double kMaxKeptSpeedKmh = 1e5;
inline constexpr double kMaxKeptAccel = 1e6;  // m/s², either sign

std::string FormatTripState(const TripRecord& record);

struct TripStateParse
{
    // Every value that could be read; each one that could not stays as a new TripRecord has it
    // (zero, or no best time).
    TripRecord record;
    // Empty when the text was whole and every value in range; else the first fault found, such
    // as "truncated: no end line", "odometer2_km: not a number (nan)", "written by a newer
    // version (2)" (then nothing is read), "not a trip state file (no version line)".
    std::string strProblem;
};

TripStateParse ParseTripState(std::string_view text);

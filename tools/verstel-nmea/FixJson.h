#pragma once
#include "gps/GpsFix.h"

#include <optional>
#include <string>

// One notification as a JSON object on one line (no newline), keys always in this order:
// kind, status, time, lat, lon, speed, course, alt, lat_text, lon_text[, t_ms].
// status is the Windows-1251 status text; it and the coordinate texts come out as UTF-8.
// Doubles read back as the same double; NaN and infinities, which JSON lacks, are null.
std::string FixJson(int kind, const char* status, const GpsFix& fix,
                    std::optional<long long> tMs = std::nullopt);

class CGpsReceiver;

// FixJson of the receiver's snapshot: its status text and fix, taken together as the dashboard does.
std::string ReceiverJson(const CGpsReceiver& receiver, int kind, std::optional<long long> tMs = std::nullopt);

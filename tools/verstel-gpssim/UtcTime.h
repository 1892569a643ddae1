#pragma once
#include <cstdint>
#include <string_view>

// A calendar time in UTC, broken down as NMEA writes it.
struct UtcTime
{
    int nYear = 1970;
    int nMonth = 1;
    int nDay = 1;
    int nHour = 0;
    int nMinute = 0;
    int nSecond = 0;
    int nMillisecond = 0;
};

// Milliseconds since 1970-01-01 00:00:00 UTC, negative values included.
UtcTime UtcFromMillis(std::int64_t nMillis);

// "YYYY-MM-DDTHH:MM:SS" (a space also separates date and time); false for anything else
// or a date that does not exist.
bool ParseUtc(std::string_view text, std::int64_t* pMillis);

#pragma once
#include <cstdint>
#include <string>

// Calendar time in eight unsigned 16-bit fields (UTC when it comes from the GPS).
struct SystemTime
{
    std::uint16_t wYear = 1900;
    std::uint16_t wMonth = 1;
    std::uint16_t wDayOfWeek = 0;
    std::uint16_t wDay = 1;
    std::uint16_t wHour = 0;
    std::uint16_t wMinute = 0;
    std::uint16_t wSecond = 0;
    std::uint16_t wMilliseconds = 0;

    friend bool operator==(const SystemTime&, const SystemTime&) = default;
};

// Counts of 100 ns since 1601-01-01 00:00:00. Fails (returns false, *out untouched) for a
// date or time that does not exist: month 0 or 13, 30 February, hour 24, year before 1601.
bool SystemTimeToFileTime(const SystemTime& st, std::int64_t* out);

// The calendar time of a count of 100 ns since 1601-01-01 (milliseconds truncated; the day of
// the week set). Fails (false, *out untouched) below 0 or beyond the year 30827.
bool FileTimeToSystemTime(std::int64_t ticks, SystemTime* out);

// The time as ISO 8601 UTC with milliseconds: "2024-06-15T12:00:01.500Z".
std::string Iso8601Utc(const SystemTime& st);

/*
 * Builds the times that tests feed in, either field by field or as an offset from a fixed noon.
 * Fields are cast without a check, so a test can also make a time with month 0.
 */
#pragma once
#include "platform/SystemTime.h"

#include <cstdint>

inline SystemTime MakeTime(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    SystemTime t;
    t.wYear = static_cast<std::uint16_t>(y);
    t.wMonth = static_cast<std::uint16_t>(mo);
    t.wDay = static_cast<std::uint16_t>(d);
    t.wHour = static_cast<std::uint16_t>(h);
    t.wMinute = static_cast<std::uint16_t>(mi);
    t.wSecond = static_cast<std::uint16_t>(s);
    t.wMilliseconds = static_cast<std::uint16_t>(ms);
    return t;
}

// 2024-05-01 12:00:00 plus the given seconds (under an hour).
inline SystemTime At(double seconds)
{
    // At(62.5) gives 12:01:02.500; the added 0.5 rounds the milliseconds, since the cast alone
    // would cut them off.
    const int whole = static_cast<int>(seconds);
    return MakeTime(2024, 5, 1, 12, whole / 60, whole % 60, static_cast<int>((seconds - whole) * 1000 + 0.5));
}

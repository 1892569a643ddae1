/*
 * Converts between calendar fields and 100 ns ticks by counting whole days since 1601 and adding
 * the time of day. The way back peels years and months off the day count, then runs the forward
 * conversion as its final range check. A separate formatter writes the fields as ISO text without
 * checking them.
 */
#include "platform/SystemTime.h"

#include <cstdio>

namespace {

bool IsLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1 to 12, as it indexes the table; callers check or bound it first.
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Days from 1601-01-01 to the given date (proleptic Gregorian).
std::int64_t DaysSince1601(int y, int m, int d)
{
    const std::int64_t yy = y - 1601;
    // 1601 opens a 400-year cycle, so plain divisions count the leap days of the years before y:
    // for 1605, yy = 4 gives 1460 + 1 days, the one from 1604.
    std::int64_t days = yy * 365 + yy / 4 - yy / 100 + yy / 400;
    for (int i = 1; i < m; ++i)
        days += DaysInMonth(y, i);
    return days + d - 1;
}

}  // namespace

bool SystemTimeToFileTime(const SystemTime& st, std::int64_t* out)
{
    // 30827 is the last year whose count still fits the signed 64-bit range.
    if (st.wYear < 1601 || st.wYear > 30827)
        return false;
    if (st.wMonth < 1 || st.wMonth > 12)
        return false;
    if (st.wDay < 1 || st.wDay > DaysInMonth(st.wYear, st.wMonth))
        return false;
    if (st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 || st.wMilliseconds > 999)
        return false;
    const std::int64_t days = DaysSince1601(st.wYear, st.wMonth, st.wDay);
    const std::int64_t ms
        = ((days * 24 + st.wHour) * 60 + st.wMinute) * 60000 + st.wSecond * 1000 + st.wMilliseconds;
    *out = ms * 10000;
    return true;
}

std::string Iso8601Utc(const SystemTime& st)
{
    char text[48];
    // Even with five digits in all seven fields the text takes 42 characters, so it fits the
    // buffer.
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u.%03uZ", unsigned{st.wYear},
                  unsigned{st.wMonth}, unsigned{st.wDay}, unsigned{st.wHour}, unsigned{st.wMinute},
                  unsigned{st.wSecond}, unsigned{st.wMilliseconds});
    return text;
}

bool FileTimeToSystemTime(std::int64_t ticks, SystemTime* out)
{
    constexpr std::int64_t kTicksPerDay = 864000000000;
    if (ticks < 0)
        return false;
    std::int64_t days = ticks / kTicksPerDay;
    const std::int64_t msOfDay = ticks % kTicksPerDay / 10000;
    SystemTime st;
    // 1601-01-01 was a Monday.
    st.wDayOfWeek = static_cast<std::uint16_t>((days + 1) % 7);
    int year = 1601;
    // Whole blocks of years first, so that far dates take a few steps only.
    for (const int step : {400, 100, 4, 1}) {
        while (year + step <= 30827) {
            // Real spans are compared because blocks differ in length. Day 146096 is one short of
            // 400 years; three centuries lead to 1901, and the fourth has 36525 days against 36524
            // left, so the smaller steps go on to 2000 with 365 left, its 31 December.
            const std::int64_t span = DaysSince1601(year + step, 1, 1) - DaysSince1601(year, 1, 1);
            if (days < span)
                break;
            days -= span;
            year += step;
        }
    }
    int month = 1;
    // The month < 12 bound keeps days beyond the last year in December, giving a day number above
    // 31 (at most 289) for the check below to refuse.
    while (month < 12 && days >= DaysInMonth(year, month))
        days -= DaysInMonth(year, month++);
    st.wYear = static_cast<std::uint16_t>(year);
    st.wMonth = static_cast<std::uint16_t>(month);
    st.wDay = static_cast<std::uint16_t>(days + 1);
    st.wHour = static_cast<std::uint16_t>(msOfDay / 3600000);
    st.wMinute = static_cast<std::uint16_t>(msOfDay / 60000 % 60);
    st.wSecond = static_cast<std::uint16_t>(msOfDay / 1000 % 60);
    st.wMilliseconds = static_cast<std::uint16_t>(msOfDay % 1000);
    std::int64_t back = 0;
    if (!SystemTimeToFileTime(st, &back))  // past the last day of the last year
        return false;
    *out = st;
    return true;
}

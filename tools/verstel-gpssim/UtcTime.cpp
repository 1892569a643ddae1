/*
 * Converts between milliseconds since 1970 and UTC calendar fields with integer arithmetic, in
 * both directions. The date part counts years from March, which puts the leap day last, and works
 * in eras of 400 years, or 146097 days, after which the calendar repeats. Every day has the same
 * length, so leap seconds do not exist here.
 */
#include "UtcTime.h"

#include <charconv>

namespace {
constexpr std::int64_t kMillisPerDay = 86400000;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(int y, int m, int d)
{
    // January and February belong to the year before: 2024-02-29 becomes year 2023 with doy 365,
    // the last day of that year.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = static_cast<int>(y - era * 400);
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day count from 0000-03-01 to 1970-01-01: for the latter era is 4 and doe
    // 135080, and 584388 + 135080 - 719468 gives 0.
    return era * 146097 + doe - 719468;
}

// m must be 1 to 12, as it indexes the table.
int DaysInMonth(int y, int m)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool bLeap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && bLeap ? 29 : kDays[m - 1];
}

bool ReadNumber(std::string_view text, size_t nPos, size_t nDigits, int* pValue)
{
    if (nPos + nDigits > text.size())
        return false;
    const char* pBegin = text.data() + nPos;
    const auto [pEnd, ec] = std::from_chars(pBegin, pBegin + nDigits, *pValue);
    // from_chars accepts a minus sign, so "-5" gets this far and is refused by its value.
    return ec == std::errc() && pEnd == pBegin + nDigits && *pValue >= 0;
}
}  // namespace

UtcTime UtcFromMillis(std::int64_t nMillis)
{
    std::int64_t nDays = nMillis / kMillisPerDay;
    std::int64_t nRest = nMillis % kMillisPerDay;
    // Division truncates towards zero, so -1 ms gives day 0 with rest -1; this makes it day -1
    // with rest 86399999, 1969-12-31 23:59:59.999.
    if (nRest < 0) {
        nRest += kMillisPerDay;
        --nDays;
    }
    // Inverse of DaysFromCivil.
    nDays += 719468;
    const std::int64_t era = (nDays >= 0 ? nDays : nDays - 146096) / 146097;
    const int doe = static_cast<int>(nDays - era * 146097);
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    UtcTime t;
    t.nDay = doy - (153 * mp + 2) / 5 + 1;
    // mp counts from March: 0 gives 3, 10 gives 1. January and February get their year back in the
    // next line.
    t.nMonth = mp < 10 ? mp + 3 : mp - 9;
    t.nYear = static_cast<int>(yoe + era * 400) + (t.nMonth <= 2);
    t.nHour = static_cast<int>(nRest / 3600000);
    t.nMinute = static_cast<int>(nRest / 60000 % 60);
    t.nSecond = static_cast<int>(nRest / 1000 % 60);
    t.nMillisecond = static_cast<int>(nRest % 1000);
    return t;
}

bool ParseUtc(std::string_view text, std::int64_t* pMillis)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != ' ')
        || text[13] != ':' || text[16] != ':')
        return false;
    if (!ReadNumber(text, 0, 4, &y) || !ReadNumber(text, 5, 2, &mo) || !ReadNumber(text, 8, 2, &d)
        || !ReadNumber(text, 11, 2, &h) || !ReadNumber(text, 14, 2, &mi) || !ReadNumber(text, 17, 2, &s))
        return false;
    // The month is tested first because DaysInMonth relies on it. 2023-02-29 fails here, and so
    // does second 60.
    if (mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || s > 59)
        return false;
    *pMillis = DaysFromCivil(y, mo, d) * kMillisPerDay + ((h * 60 + mi) * 60 + s) * 1000LL;
    return true;
}

/*
 * Checks the conversion of calendar fields to a signed 64-bit count of 100-nanosecond units from
 * the start of 1601. Known dates pin absolute values, two neighbouring seconds pin the unit and
 * the carry into a new year, and impossible fields must be refused with the output untouched.
 */
#include "AppTripTime.h"
#include "platform/SystemTime.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemTimeToFileTime, KnownInstants)
{
    struct Row
    {
        const char* name;
        SystemTime st;
        std::int64_t expected;
    };
    // One millisecond adds 10000 to the 1970 value. The leap day is 145790 whole days of
    // 864000000000 units.
    const Row rows[] = {
        {"epoch of the count", MakeTime(1601, 1, 1), 0},
        {"unix epoch", MakeTime(1970, 1, 1), 116444736000000000LL},
        {"one millisecond later", MakeTime(1970, 1, 1, 0, 0, 0, 1), 116444736000010000LL},
        {"leap day 2000", MakeTime(2000, 2, 29), 125962560000000000LL},
        {"2008-06-15 08:35:59.250", MakeTime(2008, 6, 15, 8, 35, 59, 250), 128579925592500000LL},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts at -1 so that the first row's expected 0 has to be written by the call.
        std::int64_t ft = -1;
        ASSERT_TRUE(SystemTimeToFileTime(row.st, &ft));
        EXPECT_EQ(ft, row.expected);
    }
}

TEST(SystemTimeToFileTime, MidnightWithTheDateAdvancedIsOneSecond)
{
    std::int64_t a = 0, b = 0;
    ASSERT_TRUE(SystemTimeToFileTime(MakeTime(2024, 12, 31, 23, 59, 59), &a));
    ASSERT_TRUE(SystemTimeToFileTime(MakeTime(2025, 1, 1, 0, 0, 0), &b));
    EXPECT_EQ(b - a, 10000000);
}

TEST(SystemTimeToFileTime, ImpossibleDatesFailAndLeaveTheResult)
{
    struct Row
    {
        const char* name;
        SystemTime st;
    };
    // 2100 divides by 100 but not by 400, so it has no 29 February, while 1600 ends before the
    // count begins.
    const Row rows[] = {
        {"month 0 (empty RMC date)", MakeTime(2000, 0, 0)},
        {"day 0", MakeTime(2008, 6, 0)},
        {"month 13", MakeTime(2008, 13, 1)},
        {"30 February", MakeTime(2008, 2, 30)},
        {"29 February of a common year", MakeTime(2100, 2, 29)},
        {"31 April", MakeTime(2008, 4, 31)},
        {"hour 24", MakeTime(2008, 6, 15, 24)},
        {"minute 60", MakeTime(2008, 6, 15, 0, 60)},
        {"second 60", MakeTime(2008, 6, 15, 0, 0, 60)},
        {"millisecond 1000", MakeTime(2008, 6, 15, 0, 0, 0, 1000)},
        {"year 1600", MakeTime(1600, 12, 31)},
        {"year 1900 sentinel is a real date", MakeTime(1900, 1, 1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::int64_t ft = 42;
        const bool ok = SystemTimeToFileTime(row.st, &ft);
        // The one row that must succeed; its count is not compared.
        if (row.st.wYear == 1900) {
            EXPECT_TRUE(ok);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(ft, 42);
        }
    }
}

}  // namespace

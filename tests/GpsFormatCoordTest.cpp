// FormatCoord: the coordinate text of the position tile.
#include "gps/FormatCoord.h"
#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

// Checks the text FormatCoord writes, byte for byte, against strings converted from UTF-8 to
// CP1251, where each character used here is one byte. A table covers the hemisphere letters, the
// selector and the seconds. Two further tests give it buffers too small for the text and minutes
// far outside the range of a coordinate.
TEST(GpsFormatCoord, Table)
{
    struct Row
    {
        const char* name;
        GpsCoord coord;
        int selector;
        const char* utf8;
    };
    // Seconds are the fraction of the minutes times 60: 0.205 gives 12.3, while 0.9999 gives
    // 59.994, printed as 60.0 with no carry into the minutes.
    const Row rows[] = {
        {"latitude north", {55, 45.205, 'N'}, 1, "55°45'12.3'' СШ"},
        {"longitude east of 16 characters", {137, 45.205, 'E'}, 2, "137°45'12.3'' ВД"},
        {"unknown hemisphere letter", {37, 0.0, 'X'}, 2, "37°0'0.0'' Д"},
        {"45.9999 minutes show 60.0 seconds", {55, 45.9999, 'N'}, 1, "55°45'60.0'' СШ"},
        {"south", {33, 51.5, 'S'}, 1, "33°51'30.0'' ЮШ"},
        {"west", {70, 39.25, 'W'}, 2, "70°39'15.0'' ЗД"},
        {"lower-case letter is not a hemisphere", {1, 1.0, 'n'}, 1, "1°1'0.0'' Ш"},
        {"no hemisphere", {0, 0.0, 0}, 1, "0°0'0.0'' Ш"},
        {"selector 0 means longitude", {10, 0.0, 'E'}, 0, "10°0'0.0'' ВД"},
        {"selector 3 means longitude", {10, 0.0, 'N'}, 3, "10°0'0.0'' СД"},
        {"cut to 16 characters", {200, 100.5, 'S'}, 1, "200°100'30.0'' Ю"},
        {"negative minutes", {0, -1.5, 'N'}, 1, "0°-1'-30.0'' СШ"},
        {"seconds rounded by the format only", {12, 7.99, 'E'}, 2, "12°7'59.4'' ВД"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        char text[19];
        // With no zero byte left in the buffer, the terminator can only come from FormatCoord.
        std::memset(text, '#', sizeof text);
        FormatCoord(row.coord, row.selector, text, sizeof text);
        EXPECT_EQ(std::string(text), Utf8ToCp1251(row.utf8));
        EXPECT_LE(std::strlen(text), 16u);
    }
}

TEST(GpsFormatCoord, SmallBufferCutsAndTerminates)
{
    // Room for four characters and the terminator; the degree sign takes one byte in CP1251.
    char text[5] = {'#', '#', '#', '#', '#'};
    FormatCoord({55, 45.205, 'N'}, 1, text, sizeof text);
    EXPECT_EQ(std::string(text), Utf8ToCp1251("55°4"));
    char untouched = '#';
    // Size 0 has no room even for a terminator, so nothing may be written.
    FormatCoord({55, 45.205, 'N'}, 1, &untouched, 0);
    EXPECT_EQ(untouched, '#');
}

TEST(GpsFormatCoord, HugeAndNanMinutesDoNotOverflow)
{
    char text[19];
    FormatCoord({1, 1e300, 'N'}, 1, text, sizeof text);
    EXPECT_LE(std::strlen(text), 16u);
    FormatCoord({1, std::numeric_limits<double>::quiet_NaN(), 'N'}, 1, text, sizeof text);
    EXPECT_LE(std::strlen(text), 16u);
}

}  // namespace

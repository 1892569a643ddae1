/*
 * Checks the conversions between CP1251, UTF-16 and UTF-8 in three ways: single bytes against
 * iconv, round trips over a string of bytes, and texts with fixed expected bytes. Both loops start
 * at 1, so the zero byte is not covered.
 */
#include "platform/TextEncoding.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace {

// glibc's own CP1251 table is an independent reference for every byte that has a character.
TEST(Cp1251, EveryByteMatchesIconv)
{
    iconv_t cd = iconv_open("UTF-16LE", "CP1251");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    for (int b = 1; b < 256; ++b) {
        if (b == 0x98)
            continue;  // no character in the code page
        SCOPED_TRACE(b);
        char in[1] = {static_cast<char>(b)};
        char out[4] = {};
        char* pin = in;
        char* pout = out;
        size_t inLeft = 1, outLeft = sizeof out;
        // iconv moves the pointers and lowers the counts it is given, so they are set up anew for
        // each byte.
        ASSERT_NE(iconv(cd, &pin, &inLeft, &pout, &outLeft), static_cast<size_t>(-1));
        // The low byte comes first: 0xC0 arrives as 10 04 and gives 0x0410. Without the unsigned
        // casts a byte from 0x80 up could sign-extend and spoil the other half.
        const char16_t expected = static_cast<char16_t>(static_cast<unsigned char>(out[0])
                                                        | (static_cast<unsigned char>(out[1]) << 8));
        EXPECT_EQ(Cp1251ToUnicode(static_cast<unsigned char>(b)), expected);
    }
    iconv_close(cd);
}

TEST(Cp1251, RoundTripsEveryByte)
{
    std::string all;
    // 0x98 is included here, so it too must survive the way there and back.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Utf16ToCp1251(Cp1251ToUtf16(all)), all);
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
}

TEST(Cp1251, RussianTextsAndFallbacks)
{
    struct Row
    {
        const char* name;
        std::string utf8;
        std::string cp1251;
    };
    // A replaced character gives one "?" however many bytes it had: "日" is three bytes in UTF-8.
    const Row rows[] = {
        {"status text", "Ошибка открытия порта.",
         "\xCE\xF8\xE8\xE1\xEA\xE0 \xEE\xF2\xEA\xF0\xFB\xF2\xE8\xFF \xEF\xEE\xF0\xF2\xE0."},
        {"degree sign", "55°", "55\xB0"},
        {"yo", "Ёё", "\xA8\xB8"},
        {"not in the code page", "日", "?"},
        {"truncated UTF-8", "\xD0", "?"},
        {"stray continuation byte", "\x80", "?"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Utf8ToCp1251(row.utf8), row.cp1251);
    }
    EXPECT_EQ(Cp1251ToUtf16("\xD1\xD8"), u"СШ");
}

}  // namespace

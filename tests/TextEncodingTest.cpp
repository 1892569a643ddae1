// UTF-8 and UTF-16 conversions and the encoding of a text file told from its bytes. The
// Windows-1251 table has its own tests (Cp1251Test).
#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

#include <iconv.h>

using namespace std::string_literals;

namespace {

// glibc's converter as an independent reference: the code point's UTF-8 bytes.
std::string IconvUtf8(char32_t cp)
{
    // iconv_open takes the target first. Naming the byte order in UTF-32LE means no byte order
    // mark is needed in the input.
    iconv_t cd = iconv_open("UTF-8", "UTF-32LE");
    // The bytes are laid out low first by hand, whatever the host's order: 0x20AC becomes AC 20 00
    // 00.
    char in[4] = {static_cast<char>(cp & 0xFF), static_cast<char>((cp >> 8) & 0xFF),
                  static_cast<char>((cp >> 16) & 0xFF), static_cast<char>(cp >> 24)};
    char out[8] = {};
    char* pin = in;
    char* pout = out;
    size_t inLeft = sizeof in, outLeft = sizeof out;
    // iconv advances pout past what it wrote, so the result is the range from out to pout and
    // needs no terminator.
    const size_t rc = iconv(cd, &pin, &inLeft, &pout, &outLeft);
    iconv_close(cd);
    // The failure text matches no UTF-8 encoding of a single code point, so a failed conversion
    // shows up as a mismatch in the caller.
    return rc == static_cast<size_t>(-1) ? std::string("<iconv failed>") : std::string(out, pout);
}

TEST(TextEncodingTest, AppendUtf8MatchesIconvAtEveryLengthBoundary)
{
    // The length grows from 1 to 2 bytes between 0x7F and 0x80, to 3 between 0x7FF and 0x800, and
    // to 4 between 0xFFFF and 0x10000; 0x10FFFF is the last code point.
    for (const char32_t cp : {0x01u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0x0416u, 0x20ACu, 0xFFFDu, 0xFFFFu,
                              0x10000u, 0x1F697u, 0x10FFFFu}) {
        SCOPED_TRACE(static_cast<unsigned>(cp));
        // The text already there must survive, which shows that the bytes are appended and do not
        // replace it.
        std::string out = "x";
        AppendUtf8(out, cp);
        EXPECT_EQ(out, "x" + IconvUtf8(cp));
        EXPECT_TRUE(IsValidUtf8(out));
    }
}

TEST(TextEncodingTest, ValidUtf8)
{
    // The Windows-1251 row fails at its second byte: CE announces a two-byte sequence, but F8 is
    // no continuation byte.
    const struct
    {
        const char* name;
        std::string bytes;
        bool valid;
    } cases[] = {
        {"empty", "", true},
        {"ASCII", "GPS=3,9600", true},
        {"Cyrillic", "Ошибка", true},
        {"four-byte sequence", "\xF0\x9F\x9A\x97", true},
        {"Windows-1251 letters", "\xCE\xF8\xE8\xE1\xEA\xE0", false},
        {"lone continuation byte", "a\x80", false},
        {"sequence cut at the end", "a\xD0", false},
        {"lead byte followed by ASCII", "\xE2\x82x", false},
        {"byte that never leads", "\xF8\x88\x80\x80\x80", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid);
    }
}

TEST(TextEncodingTest, Utf16BytesBothWays)
{
    const struct
    {
        const char* name;
        // Rows with zero bytes need the s suffix, as a plain literal would end at the first zero.
        // In the surrogate pair, 0x1F697 less 0x10000 is 0xF697, whose upper and lower ten bits
        // give D83D and DE97.
        std::string le;  // UTF-16LE bytes
        std::string utf8;
        bool damaged;
    } cases[] = {
        {"ASCII", "A\0=\0"s, "A=", false},
        {"Cyrillic", "\x16\x04\x4F\x04", "Жя", false},
        {"surrogate pair", "\x3D\xD8\x97\xDE", "\xF0\x9F\x9A\x97", false},
        {"lone high surrogate", "\x3D\xD8\x41\0"s, "\uFFFDA", true},
        {"lone low surrogate", "\x97\xDE", "\xEF\xBF\xBD", true},
        {"odd last byte", "A\0B"s, "A", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string be = c.le;
        // Swapping each pair gives the big-endian form; an odd last byte has no partner and stays
        // in place.
        for (std::size_t i = 0; i + 1 < be.size(); i += 2)
            std::swap(be[i], be[i + 1]);
        // Preset to the opposite of the expected flag, so the call must write it in both cases,
        // not just set it on damage.
        bool damaged = !c.damaged;
        EXPECT_EQ(Utf16BytesToUtf8(c.le, false, damaged), c.utf8);
        EXPECT_EQ(damaged, c.damaged);
        damaged = !c.damaged;
        EXPECT_EQ(Utf16BytesToUtf8(be, true, damaged), c.utf8);
        EXPECT_EQ(damaged, c.damaged);
        // Damaged input cannot make the round trip: U+FFFD has taken the place of the lone
        // surrogate, and the odd byte is dropped.
        if (!c.damaged) {
            EXPECT_EQ(Utf8ToUtf16Bytes(c.utf8, false), c.le);
            EXPECT_EQ(Utf8ToUtf16Bytes(c.utf8, true), be);
        }
    }
}

// The encoding is told from the bytes, and the text written back in it gives the same bytes.
TEST(TextEncodingTest, FileEncodingToldFromTheBytes)
{
    // The decoded text never holds the byte order mark; the encoding value alone remembers it. In
    // the Windows-1251 row A8 is a continuation byte without a lead, so the bytes cannot be UTF-8.
    const struct
    {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        std::string text;
        bool damaged;
    } cases[] = {
        {"no bytes", "", TextEncoding::Utf8, "", false},
        {"UTF-8 without a mark", "; Ёж\n", TextEncoding::Utf8, "; Ёж\n", false},
        {"UTF-8 with a mark", "\xEF\xBB\xBF; Ёж\n", TextEncoding::Utf8Bom, "; Ёж\n", false},
        {"UTF-16LE", "\xFF\xFE\x01\x04\x36\x04\n\0"s, TextEncoding::Utf16Le, "Ёж\n", false},
        {"UTF-16BE", "\xFE\xFF\x04\x01\x04\x36\0\n"s, TextEncoding::Utf16Be, "Ёж\n", false},
        {"Windows-1251", "; \xA8\xE6\n", TextEncoding::Cp1251, "; Ёж\n", false},
        {"damaged UTF-16LE", "\xFF\xFE\x00\xD8"s, TextEncoding::Utf16Le, "\xEF\xBF\xBD", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedText decoded = DecodeText(c.bytes);
        EXPECT_EQ(decoded.encoding, c.encoding);
        EXPECT_EQ(decoded.text, c.text);
        EXPECT_EQ(decoded.damaged, c.damaged);
        // An equal result also shows that the mark is put back for the encodings that had one, and
        // not added to plain UTF-8.
        if (!c.damaged) {
            EXPECT_EQ(EncodeText(decoded.text, decoded.encoding), c.bytes);
        }
    }
}

}  // namespace

/*
 * Converts text between UTF-8, UTF-16 and Windows-1251, with UTF-8 as the common form. DecodeText
 * tells a file's encoding from its first bytes or its validity as UTF-8 and picks the matching
 * converter; EncodeText goes the other way and puts the byte-order mark back. The Windows-1251
 * conversions in both directions share one table and one arithmetic range, so they stay each
 * other's inverse.
 */
#include "platform/TextEncoding.h"

namespace {

// 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
const char16_t kHigh[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

char UnicodeToCp1251(char32_t c)
{
    if (c < 0x80)
        return static_cast<char>(c);
    if (c >= 0x0410 && c <= 0x044F)
        return static_cast<char>(0xC0 + (c - 0x0410));
    // The position in the table gives the byte: U+20AC stands at index 8 and becomes 0x88.
    for (int i = 0; i < 64; ++i)
        if (kHigh[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

char16_t Cp1251ToUnicode(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    // The letters are consecutive in both sets: 0xE0 becomes 0x0410 + 0x20 = U+0430.
    if (byte >= 0xC0)
        return static_cast<char16_t>(0x0410 + (byte - 0xC0));
    return kHigh[byte - 0x80];
}

std::u16string Cp1251ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char c : text)
        out += Cp1251ToUnicode(static_cast<unsigned char>(c));
    return out;
}

std::string Utf16ToCp1251(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Works unit by unit, so a surrogate pair, which has no Windows-1251 character, becomes two
    // question marks.
    for (char16_t c : text)
        out += UnicodeToCp1251(c);
    return out;
}

std::string Cp1251ToUtf8(std::string_view text)
{
    std::string out;
    // Two bytes per character is an estimate: ASCII needs one, and a few signs such as U+20AC need
    // three, for which the string grows by itself.
    out.reserve(text.size() * 2);
    for (char c : text)
        AppendUtf8(out, Cp1251ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8ToCp1251(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        // The number of continuation bytes, read from the high bits of the lead byte; -1 marks a
        // byte that cannot start a sequence.
        int extra = b < 0x80     ? 0
            : (b & 0xE0) == 0xC0 ? 1
            : (b & 0xF0) == 0xE0 ? 2
            : (b & 0xF8) == 0xF0 ? 3
                                 : -1;
        // The test for a negative value must come first, since the sum is unsigned. A sequence cut
        // off by the end of the text gives one '?' per leftover byte.
        if (extra < 0 || i + extra >= text.size()) {
            out += '?';
            ++i;
            continue;
        }
        // The shifted mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three
        // continuation bytes. For D0 96 this is 0x10, then 0x10 << 6 | 0x16 = U+0416, written as
        // 0xC6.
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cont = static_cast<unsigned char>(text[i + k]);
            if ((cont & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (cont & 0x3F);
        }
        if (!ok) {
            out += '?';
            // Steps over the lead byte alone, so that a good character after it survives: D0 41
            // becomes "?A".
            ++i;
            continue;
        }
        out += UnicodeToCp1251(c);
        i += extra + 1;
    }
    return out;
}

bool IsValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // The shifts test the lead byte's prefix: 110 for two bytes, 1110 for three, 11110 for
        // four; 0 stands for a byte that starts nothing.
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > bytes.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    // Empty input also arrives here, so DecodeText reports an empty file as UTF-8.
    return true;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // Two bytes carry 5 + 6 bits: U+0416 becomes D0 96.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian, bool& damaged)
{
    std::string out;
    const std::size_t n = bytes.size() / 2;
    damaged = bytes.size() % 2 != 0;
    auto unit = [&](std::size_t i) -> char32_t {
        // Without the unsigned casts a byte from 0x80 up could be sign-extended and spoil the
        // combined unit.
        const auto a = static_cast<unsigned char>(bytes[2 * i]);
        const auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    for (std::size_t i = 0; i < n; ++i) {
        char32_t u = unit(i);
        // The bound on i + 1 is tested before the next unit is read, so a high surrogate at the
        // very end counts as unpaired.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < n && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000) {
            // Each half brings 10 bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The
            // extra step then passes the low half.
            u = 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
            ++i;
        } else if (u >= 0xD800 && u < 0xE000) {
            u = 0xFFFD;
            damaged = true;
        }
        AppendUtf8(out, u);
    }
    return out;
}

std::string Utf8ToUtf16Bytes(std::string_view text, bool bigEndian)
{
    std::string out;
    auto put = [&](char32_t u) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The length is taken from the lead byte without validation, so the text should already be
        // valid UTF-8; the loop below still stops at its end.
        const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (std::size_t k = 1; k < n && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += n;
        if (cp >= 0x10000) {
            // The reverse split: U+1F600 less 0x10000 is 0xF600, which gives D83D and DE00.
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

DecodedText DecodeText(std::string_view bytes)
{
    DecodedText out;
    // Marks are tested before validity because the UTF-8 mark is itself valid UTF-8 and would
    // otherwise stay in the text.
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        out.encoding = TextEncoding::Utf8Bom;
        out.text = bytes.substr(3);
    } else if (bytes.starts_with("\xFF\xFE")) {
        out.encoding = TextEncoding::Utf16Le;
        out.text = Utf16BytesToUtf8(bytes.substr(2), false, out.damaged);
    } else if (bytes.starts_with("\xFE\xFF")) {
        out.encoding = TextEncoding::Utf16Be;
        out.text = Utf16BytesToUtf8(bytes.substr(2), true, out.damaged);
    } else if (IsValidUtf8(bytes)) {
        out.text = bytes;
    } else {
        // Windows-1251 comes last because it accepts any bytes and so could not rule anything out.
        // Pure ASCII is reported as UTF-8, which has the same bytes.
        out.encoding = TextEncoding::Cp1251;
        out.text = Cp1251ToUtf8(bytes);
    }
    return out;
}

std::string EncodeText(std::string_view text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8Bom: return "\xEF\xBB\xBF" + std::string(text);
    case TextEncoding::Utf16Le: return "\xFF\xFE" + Utf8ToUtf16Bytes(text, false);
    case TextEncoding::Utf16Be: return "\xFE\xFF" + Utf8ToUtf16Bytes(text, true);
    case TextEncoding::Cp1251: return Utf8ToCp1251(text);
    case TextEncoding::Utf8: break;
    }
    return std::string(text);
}

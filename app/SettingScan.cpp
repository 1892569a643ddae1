/*
 * Reads numbers from a settings text and prints them back, both driven by the same small set of
 * printf-like formats. ScanSetting walks the format and moves one position through the text, which
 * the scanners advance only when they succeed. FormatSetting walks the format the same way and
 * takes its values from the targets. Neither depends on the locale the process has set.
 */
#include "app/SettingScan.h"

#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void SkipBlanks(std::string_view text, std::size_t& pos)
{
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
}

// Leaves pos and out untouched on failure, so a setting without a number keeps its value.
bool ScanInt(std::string_view text, std::size_t& pos, int& out)
{
    std::size_t p = pos;
    SkipBlanks(text, p);
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-'))
        negative = text[p++] == '-';
    const std::size_t digits = p;
    // Accumulated as a negative number, whose range reaches INT_MIN; saturates instead of overflowing.
    constexpr std::int64_t kMin = std::numeric_limits<int>::min();
    std::int64_t value = 0;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
        // "4800" runs through -4, -48 and -480 to -4800. Past the range, value is put back to kMin
        // - 1 at each digit, so no number of digits can overflow the 64 bits.
        value = value * 10 - (text[p++] - '0');
        if (value < kMin)
            value = kMin - 1;
    }
    // A lone sign or no digit at all is no number.
    if (p == digits)
        return false;
    // The two ends differ by one: "-2147483648" fits as it is, while "2147483648" becomes
    // 2147483647.
    if (negative)
        out = static_cast<int>(value < kMin ? kMin : value);
    else
        out = value < -std::int64_t{std::numeric_limits<int>::max()} ? std::numeric_limits<int>::max()
                                                                     : static_cast<int>(-value);
    pos = p;
    return true;
}

// strtod in the "C" locale: the decimal point stays "." even after the UI has set a locale.
bool ScanDouble(std::string_view text, std::size_t& pos, double& out)
{
    // strtod_l needs a terminating zero, which a string_view does not promise.
    const std::string rest(text.substr(pos));
    locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    if (c == nullptr)
        return false;
    char* end = nullptr;
    const double value = strtod_l(rest.c_str(), &end, c);
    freelocale(c);
    if (end == rest.c_str())
        return false;
    out = value;
    // The end pointer lies in the copy, so its offset is added to pos; blanks that strtod_l
    // skipped are part of it.
    pos += static_cast<std::size_t>(end - rest.c_str());
    return true;
}

// The conversion letter of the directive at format[i] ('%' there); i moves past it.
char Conversion(std::string_view format, std::size_t& i)
{
    // "%ld" gives 'd' and "%lf" gives 'f'. Widths are not understood, and a format ending after
    // the '%' gives '\0', which ScanSetting takes as no match.
    ++i;
    while (i < format.size() && format[i] == 'l')
        ++i;
    return i < format.size() ? format[i++] : '\0';
}

}  // namespace

int ScanSetting(std::string_view format, std::string_view text, std::span<const SettingTarget> targets)
{
    std::size_t pos = 0;
    int assigned = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] == '%') {
            const char conv = Conversion(format, i);
            if (static_cast<std::size_t>(assigned) >= targets.size())
                break;
            const SettingTarget& target = targets[static_cast<std::size_t>(assigned)];
            bool ok = false;
            // The letter and the target's type must agree; otherwise ok stays false and the scan
            // ends here.
            if (conv == 'd' && std::holds_alternative<int*>(target))
                ok = ScanInt(text, pos, *std::get<int*>(target));
            else if (conv == 'f' && std::holds_alternative<double*>(target))
                ok = ScanDouble(text, pos, *std::get<double*>(target));
            if (!ok)
                break;
            ++assigned;
        } else if (IsBlank(format[i])) {
            SkipBlanks(text, pos);
            ++i;
        } else {
            // Literals allow no blanks before them: with "%d,%d", the text "60, 120" assigns both,
            // but "60 ,120" stops after 60 and returns 1.
            if (pos >= text.size() || text[pos] != format[i])
                break;
            ++pos;
            ++i;
        }
    }
    return assigned;
}

std::string FormatSetting(std::string_view format, std::span<const SettingTarget> targets)
{
    std::string out;
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%') {
            out += format[i++];
            continue;
        }
        // Only moves i past the directive: the target's type, not the letter, picks the notation,
        // so a double of 1 prints as "1.000000".
        Conversion(format, i);
        if (next >= targets.size())
            break;
        const SettingTarget& target = targets[next++];
        char buf[400];  // the largest double in fixed notation with six decimals fits
        std::to_chars_result r{};
        if (std::holds_alternative<int*>(target))
            r = std::to_chars(buf, buf + sizeof buf, *std::get<int*>(target));
        else
            r = std::to_chars(buf, buf + sizeof buf, *std::get<double*>(target), std::chars_format::fixed, 6);
        out.append(buf, r.ptr);
    }
    return out;
}

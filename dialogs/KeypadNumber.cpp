/*
 * Turns keypad text into a double and then into a 32-bit integer. NumberPrefix cuts out the
 * readable leading part, KeypadEntryValue converts it and puts the sign back, and the two
 * truncating functions clamp before they cast. An entry too large for a double travels as
 * infinity, which the clamps turn into a limit of the type.
 */
#include "dialogs/KeypadNumber.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Only ASCII digits pass, so the narrowing to char in NumberPrefix loses nothing.
bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The prefix as ASCII without its sign, and whether it holds a digit at all.
std::string NumberPrefix(const QString& entry, bool& negative, bool& hasDigit)
{
    qsizetype i = 0;
    negative = false;
    if (i < entry.size() && (entry[i] == u'-' || entry[i] == u'+')) {
        negative = entry[i] == u'-';
        ++i;
    }
    std::string text;
    bool point = false;
    hasDigit = false;
    for (; i < entry.size(); ++i) {
        const QChar c = entry[i];
        if (IsDigit(c)) {
            hasDigit = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            // A second point stops the scan: "-12.5.3" gives the text "12.5" with negative set,
            // hence -12.5.
            break;
        }
        text += static_cast<char>(c.unicode());
    }
    return text;
}

}  // namespace

double KeypadEntryValue(const QString& entry)
{
    bool negative = false;
    bool hasDigit = false;
    const std::string text = NumberPrefix(entry, negative, hasDigit);
    if (!hasDigit)
        return 0.0;
    double value = 0.0;
    const auto error
        = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed).ec;
    // Out of range is either too large (a nonzero whole part) or too small for a double.
    if (error == std::errc::result_out_of_range) {
        const std::string whole = text.substr(0, text.find('.'));
        const bool large = whole.find_first_not_of('0') != std::string::npos;
        // from_chars leaves value unmodified on this error, so the result has to be set here.
        value = large ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

std::int32_t TruncateToInt32(double value)
{
    constexpr double kMax = 2147483647.0;
    constexpr double kMin = -2147483648.0;
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    if (value >= kMax)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= kMin)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

std::uint32_t TruncateToUInt32(double value)
{
    constexpr double kMax = 4294967295.0;
    // Negative input has no unsigned counterpart and becomes 0, for example -3.7.
    if (std::isnan(value) || value <= 0.0)
        return 0;
    if (value >= kMax)
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(value);
}

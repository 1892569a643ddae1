// The keypad's number text: an entry (the input as UTF-8) through KeypadEntryValue, the value
// through the truncations a settings dialog stores, and both through the texts the screen
// shows (FormatNumber) and the keypad opens on ("%.3f" of the current value).
//
// Rules: the value is what strtod makes of the entry's number part (its longest leading part of
// an optional sign, digits and at most one point), exactly, and never NaN; the truncations
// saturate instead of overflowing; a whole number the keypad opens on comes back unchanged
// when it is confirmed; a shown text holds at most 48 characters.
#include "fuzz/FuzzCheck.h"

#include "dialogs/KeypadNumber.h"
#include "ui/NumberText.h"

#include <QString>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// The number part of the entry as ASCII, sign included; empty when it holds no digit.
std::string NumberPart(const QString& entry)
{
    std::string part;
    qsizetype i = 0;
    if (i < entry.size() && (entry[i] == u'-' || entry[i] == u'+'))
        part += static_cast<char>(entry[i++].unicode());
    bool digit = false;
    bool point = false;
    for (; i < entry.size(); ++i) {
        const char16_t c = entry[i].unicode();
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (c == u'.' && !point)
            point = true;
        else
            break;
        part += static_cast<char>(c);
    }
    return digit ? part : std::string();
}

// A whole number held in Int, or the limit it lies beyond.
template <typename Int> Int Saturated(double whole)
{
    if (whole >= static_cast<double>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    if (whole <= static_cast<double>(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    return static_cast<Int>(whole);
}

// The whole number the keypad opens on comes back from "Ввод" unchanged.
template <typename Int, typename Truncate> void CheckReopened(Int value, Truncate truncate)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
    FUZZ_REQUIRE(truncate(KeypadEntryValue(QString::fromLatin1(text))) == value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString entry
        = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const double value = KeypadEntryValue(entry);
    FUZZ_REQUIRE(!std::isnan(value));

    const std::string part = NumberPart(entry);
    if (part.empty()) {
        FUZZ_REQUIRE(value == 0.0);
    } else {
        const double expected = std::strtod(part.c_str(), nullptr);
        // strtod gives subnormals where the keypad reads 0; elsewhere both round correctly.
        if (std::fabs(expected) < DBL_MIN)
            FUZZ_REQUIRE(value == 0.0 || value == expected);
        else
            FUZZ_REQUIRE(value == expected);
        FUZZ_REQUIRE(std::signbit(value) == (part[0] == '-'));
    }

    const std::int32_t i32 = TruncateToInt32(value);
    const std::uint32_t u32 = TruncateToUInt32(value);
    const double whole = std::trunc(value);
    FUZZ_REQUIRE(i32 == Saturated<std::int32_t>(whole));
    FUZZ_REQUIRE(u32 == Saturated<std::uint32_t>(whole));
    CheckReopened(i32, TruncateToInt32);
    CheckReopened(u32, TruncateToUInt32);

    // The texts the dashboard and the dialogs show for such a value.
    for (const QString& shown :
         {FormatNumber("%.1f", value), FormatNumber("%.3f", value), FormatNumber("%d", i32),
          FormatNumber("%lu", static_cast<unsigned long>(u32))})
        FUZZ_REQUIRE(shown.size() <= 48);
    // A value that fits the screen's 48 characters reads back from its text to within its rounding.
    if (std::fabs(value) < 1e40) {
        const QString shown = FormatNumber("%.3f", value);
        FUZZ_REQUIRE(std::fabs(KeypadEntryValue(shown) - value) <= 0.0005 + std::fabs(value) * 1e-15);
    }
    return 0;
}

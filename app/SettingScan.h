#pragma once
#include <span>
#include <string>
#include <string_view>
#include <variant>

// Where one conversion of a settings format ("%d", "%ld" or "%lf") reads from or stores to.
using SettingTarget = std::variant<int*, double*>;

// Scans the text as a wide scanf does with the format, storing the conversions into the
// targets in order. Stops at the first character that does not fit; targets after it keep
// their values. Integers beyond the signed 32-bit range saturate to its ends, as strtol does
// for long. Returns the number of targets assigned.
int ScanSetting(std::string_view format, std::string_view text, std::span<const SettingTarget> targets);

// Formats the targets' values as a printf does with the format: integers in decimal,
// doubles with six decimals, always with "." whatever the locale.
std::string FormatSetting(std::string_view format, std::span<const SettingTarget> targets);

#pragma once
#include <cstdint>
#include <string_view>

// The one way every settings dialog takes a number: a keypad titled title1251 (8-bit
// Windows-1251) opens on the current value; only "Ввод" changes value, to the entry
// truncated toward zero (saturated at the type's limits). Returns whether it changed.
bool EditWithKeypad(std::string_view title1251, std::int32_t& value);
bool EditWithKeypad(std::string_view title1251, std::uint32_t& value);

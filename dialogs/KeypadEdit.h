#pragma once
#include "ui/ColourScheme.h"

#include <cstdint>
#include <string_view>

// The one way every settings dialog takes a number: a keypad titled title1251 (8-bit
// Windows-1251) opens on the current value; only "Ввод" changes value, to the entry
// truncated toward zero (saturated at the type's limits). Returns whether it changed. The keypad
// is drawn in the colours of the dialog it opens over (scheme).
bool EditWithKeypad(std::string_view title1251, std::int32_t& value, ColourScheme scheme);
bool EditWithKeypad(std::string_view title1251, std::uint32_t& value, ColourScheme scheme);

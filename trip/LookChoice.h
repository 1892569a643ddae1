#pragma once
#include <optional>
#include <string_view>

// The driver's choice of the screen's colours: by the sun (auto), or always the day's or the
// night's. Written "auto", "day" or "night" in the settings file and on the command line.
enum class LookChoice {
    Auto,
    Day,
    Night
};

// The choice a word names (any case, surrounding blanks ignored); none for any other text.
std::optional<LookChoice> ParseLookChoice(std::string_view text);

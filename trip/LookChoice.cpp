/*
 * Trims the blanks, lowers the case of a copy and compares whole words, so " Night" gives Night
 * and "nights" gives none.
 */
#include "trip/LookChoice.h"

#include <algorithm>
#include <cctype>
#include <string>

std::optional<LookChoice> ParseLookChoice(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    std::string word(text);
    // A plain char may be negative, which tolower does not accept, hence the cast to unsigned
    // char.
    std::transform(word.begin(), word.end(), word.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    if (word == "auto")
        return LookChoice::Auto;
    if (word == "day")
        return LookChoice::Day;
    if (word == "night")
        return LookChoice::Night;
    return std::nullopt;
}

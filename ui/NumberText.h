#pragma once
#include <QString>

#include <cstdarg>
#include <cstdio>
#include <vector>

// Numbers as the screen shows them: printf-style with "." as the decimal point (the
// program keeps the C numeric locale), at most 48 characters as in a 49-byte buffer of
// 8-bit text. printf rounds a tie to even ("%.0f" of 180.5 gives 180, where
// QString::asprintf gives 181). The compiler checks the arguments against the format,
// which is UTF-8.
[[gnu::format(printf, 1, 2)]] inline QString FormatNumber(const char* format, ...)
{
    constexpr qsizetype kMaxChars = 48;
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) + 1 : 1, '\0');
    if (size > 0)
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
    va_end(again);
    // Cut in characters: every character of these texts was one byte of the 8-bit buffer.
    return QString::fromUtf8(buffer.data()).left(kMaxChars);
}

/*
 * Formats one number with snprintf into a fixed stack buffer and converts the Windows-1251 result
 * to UTF-16 through AnsiToQString.
 */
#include "dashboard/AnsiText.h"

#include "platform/Cp1251.h"

#include <cstdio>

QString AnsiToQString(const char* text)
{
    return QString::fromStdU16String(Cp1251ToUtf16(text));
}

// The formats come from the dashboard's own tables, never from input.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

QString FormatAnsi(const std::string& format, double value)
{
    char buffer[kNumberBufferSize];
    // At most 48 characters and the terminator fit; a longer result is cut, not written past the
    // end.
    std::snprintf(buffer, sizeof buffer, format.c_str(), value);
    return AnsiToQString(buffer);
}

QString FormatAnsi(const std::string& format, int value)
{
    char buffer[kNumberBufferSize];
    std::snprintf(buffer, sizeof buffer, format.c_str(), value);
    return AnsiToQString(buffer);
}

#pragma GCC diagnostic pop

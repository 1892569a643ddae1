#pragma once
#include "platform/Cp1251.h"

#include <QString>

#include <cstdio>
#include <string>
#include <string_view>

// On-screen texts are made as the receiver's are: 8-bit Windows-1251, numbers printf-style
// into a 49-byte buffer with "." as the decimal point, then converted to UTF-16.
constexpr int kNumberBufferSize = 49;

// A Windows-1251 text as shown on screen.
inline QString AnsiToQString(std::string_view text1251)
{
    return QString::fromStdU16String(Cp1251ToUtf16(text1251));
}

// formatUtf8 is a format from our own source (UTF-8), turned into Windows-1251 first.
template <class... Args>
QString FormatAnsi(const char* formatUtf8, Args... args)
{
    const std::string format = Utf8ToCp1251(formatUtf8);
    char buffer[kNumberBufferSize] = {};
    std::snprintf(buffer, sizeof buffer, format.c_str(), args...);
    return AnsiToQString(buffer);
}

#pragma once
#include "platform/Cp1251.h"

#include <QString>

#include <cstdio>
#include <string>

// Numbers go through an 8-bit Windows-1251 buffer of 49 bytes, as the tiles' texts always
// have: the format is given in UTF-8 source text and turned into Windows-1251 first.
template <class... Args>
QString Format1251(const char* formatUtf8, Args... args)
{
    const std::string format = Utf8ToCp1251(formatUtf8);
    char buffer[49] = {};
    std::snprintf(buffer, sizeof buffer, format.c_str(), args...);
    return QString::fromStdU16String(Cp1251ToUtf16(buffer));
}

// A Windows-1251 text as shown on screen.
inline QString From1251(std::string_view text1251)
{
    return QString::fromStdU16String(Cp1251ToUtf16(text1251));
}

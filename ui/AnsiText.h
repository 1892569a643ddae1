#pragma once
#include "platform/TextEncoding.h"

#include <QString>

#include <string_view>

// A Windows-1251 text as shown on screen: the receiver's status text, the coordinate
// texts and the keypad titles are kept as Windows-1251 bytes.
inline QString AnsiToQString(std::string_view text1251)
{
    return QString::fromStdU16String(Cp1251ToUtf16(text1251));
}

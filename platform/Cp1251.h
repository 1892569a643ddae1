#pragma once
#include <string>
#include <string_view>

// Windows-1251, the 8-bit code page of the receiver's status texts and coordinate texts.
// Bytes without a character (0x98) map to the C1 control of the same value, as Windows does.
char16_t Cp1251ToUnicode(unsigned char byte);

std::u16string Cp1251ToUtf16(std::string_view text);
// Characters that Windows-1251 cannot hold become '?'.
std::string Utf16ToCp1251(std::u16string_view text);

std::string Cp1251ToUtf8(std::string_view text);
// Malformed UTF-8 sequences become '?'.
std::string Utf8ToCp1251(std::string_view text);

#pragma once
#include <QString>

#include <string>

// Tile texts are made as the receiver's texts are: 8-bit Windows-1251, numbers printf-style
// into a 49-byte buffer with "." as the decimal point, then converted to UTF-16.
constexpr int kNumberBufferSize = 49;

QString AnsiToQString(const char* text);
// The format holds one double conversion; its other characters are Windows-1251.
QString FormatAnsi(const std::string& format, double value);
// The format holds one int conversion.
QString FormatAnsi(const std::string& format, int value);

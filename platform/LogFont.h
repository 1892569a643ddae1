#pragma once
#include <cstdint>

// A font descriptor with the fields of a LOGFONTW. A negative height is the pixel size of
// the em; weight 700 is bold, 400 normal. The face name is UTF-16 and zero-terminated.
struct LogFont
{
    std::int32_t lfHeight = 0;
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0;
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 0;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    char16_t lfFaceName[32] = {};
};

constexpr std::uint8_t RUSSIAN_CHARSET = 204;

// Copies a face name into the descriptor, cut to fit and always terminated.
void SetFaceName(LogFont& lf, const char16_t* face);

// The descriptor of face at height and weight in charSet; every other field 0.
LogFont MakeLogFont(const char16_t* face, int height, int weight, std::uint8_t charSet = RUSSIAN_CHARSET);

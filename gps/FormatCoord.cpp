#include "gps/FormatCoord.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t kMaxText = 16;

// Whole minutes as a cast to int gives them (truncated toward zero), but defined for any
// double: out of range and NaN give INT_MIN, as the x86 conversion does.
int WholeMinutes(double minutes)
{
    const double whole = std::trunc(minutes);
    if (!(whole >= INT_MIN && whole <= INT_MAX))
        return INT_MIN;
    return static_cast<int>(whole);
}

const char* HemisphereLetter(char hemisphere)
{
    switch (hemisphere) {
    case 'N': return "\xD1";  // С
    case 'S': return "\xDE";  // Ю
    case 'E': return "\xC2";  // В
    case 'W': return "\xC7";  // З
    default: return "";
    }
}

}  // namespace

void FormatCoord(const GpsCoord& coord, int selector, char* out, std::size_t size)
{
    if (size == 0)
        return;
    const int whole = WholeMinutes(coord.dMinutes);
    const double seconds = (coord.dMinutes - std::trunc(coord.dMinutes)) * 60.0;
    char text[96];
    // 0xB0 is the degree sign; seconds are rounded only by the format (45.9999' -> 45'60.0'').
    std::snprintf(text, sizeof text, "%d\xB0%d'%.1f'' %s%s", coord.byDegrees, whole, seconds,
                  HemisphereLetter(coord.cHemisphere), selector == 1 ? "\xD8" : "\xC4");  // Ш, Д
    std::size_t length = std::strlen(text);
    if (length > kMaxText)
        length = kMaxText;
    if (length > size - 1)
        length = size - 1;
    std::memcpy(out, text, length);
    out[length] = '\0';
}

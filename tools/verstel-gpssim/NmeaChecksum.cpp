/*
 * Frames an NMEA sentence body with its dollar sign, XOR checksum and line end.
 */
#include "NmeaChecksum.h"

#include <cstdio>

std::uint8_t NmeaChecksum(std::string_view body)
{
    std::uint8_t sum = 0;
    for (const char c : body)
        sum ^= static_cast<std::uint8_t>(c);
    return sum;
}

std::string FinishSentence(std::string_view body)
{
    char szTail[8];
    std::snprintf(szTail, sizeof szTail, "*%02X\r\n", NmeaChecksum(body));
    std::string sentence;
    // Six more bytes: '$', '*', two hex digits, CR and LF.
    sentence.reserve(body.size() + 6);
    sentence += '$';
    sentence += body;
    sentence += szTail;
    return sentence;
}

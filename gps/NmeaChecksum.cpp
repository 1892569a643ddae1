/*
 * Writing and checking share one XOR routine, so a sentence built by FinishSentence passes
 * NmeaChecksumMatches as long as its body holds no '*'.
 */
#include "gps/NmeaChecksum.h"

namespace {

// The value of a hex digit of either case, or -1.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

constexpr char kUpperHex[] = "0123456789ABCDEF";

}  // namespace

std::uint8_t NmeaChecksum(std::string_view body)
{
    std::uint8_t sum = 0;
    for (const char c : body)
        sum ^= static_cast<std::uint8_t>(c);
    return sum;
}

bool NmeaChecksumMatches(std::string_view line)
{
    const std::size_t star = line.find('*', 1);
    // The star and two characters must remain: in "$A*41" the star is at 2, and 5 - 2 = 3 just
    // passes.
    if (star == std::string_view::npos || line.size() - star < 3)
        return false;
    const int high = HexValue(line[star + 1]);
    const int low = HexValue(line[star + 2]);
    // The signs are tested first because 1 and -1 would combine to 15, a possible checksum.
    return high >= 0 && low >= 0 && high * 16 + low == NmeaChecksum(line.substr(1, star - 1));
}

std::string FinishSentence(std::string_view body)
{
    const std::uint8_t sum = NmeaChecksum(body);
    std::string sentence;
    // Six more characters: '$', '*', two digits, CR and LF.
    sentence.reserve(body.size() + 6);
    sentence += '$';
    sentence += body;
    sentence += '*';
    sentence += kUpperHex[sum >> 4];
    sentence += kUpperHex[sum & 0xF];
    sentence += "\r\n";
    return sentence;
}

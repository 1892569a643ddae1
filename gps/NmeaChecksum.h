#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The checksum of an NMEA sentence: an XOR of all bytes between '$' and '*' (pass the body
// without either).
std::uint8_t NmeaChecksum(std::string_view body);

// True if the line carries its checksum: the first '*' after the first character is followed
// by two hex digits (either case) whose value is the checksum of the characters between the
// first one and that '*'. The first character is not looked at; anything after the digits
// (the CR) neither.
bool NmeaChecksumMatches(std::string_view line);

// "$" + body + "*" + the checksum in two upper-case hex digits + CR LF, as a receiver sends it.
std::string FinishSentence(std::string_view body);

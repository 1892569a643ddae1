#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// XOR of every byte between '$' and '*': pass the sentence body without either.
std::uint8_t NmeaChecksum(std::string_view body);

// "$" body "*" two upper-case hex digits, CR LF: a sentence as a receiver sends it.
std::string FinishSentence(std::string_view body);

#pragma once
#include <cstddef>
#include <string_view>

// Walks the fields of an accepted NMEA line: they start after the address field
// "$ttsss," and end at the '*' of the checksum. A field longer than 19 characters is cut to
// its first 19: a number keeps its leading digits, far beyond a double's precision.
class CNmeaFields
{
public:
    static constexpr std::size_t kMaxField = 19;

    explicit CNmeaFields(std::string_view line);

    // Copies the next field into m_szField and returns its number (1 for the first field
    // after the sentence name), or 0 when there are no more fields.
    int Next();

    char m_szField[kMaxField + 1] = {};

private:
    const char* m_pNext = nullptr;  // start of the next field, nullptr after the last
    const char* m_pEnd = nullptr;   // the checksum's '*'
    int m_nField = 0;
};

// Numbers as atoi and atof read them (longest valid prefix, else 0), but always with '.' as
// the decimal point whatever the process locale (Qt sets the user's locale at start-up).
int NmeaInt(const char* text);
int NmeaIntPrefix(const char* text, std::size_t count);  // of the first count characters
double NmeaDouble(const char* text);

#include "gps/NmeaFields.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

// Position of the first field: after '$', two talker letters, three sentence letters, ','.
constexpr std::size_t kFirstField = 7;

locale_t CLocale()
{
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

}  // namespace

CNmeaFields::CNmeaFields(std::string_view line)
{
    // The fields end at the '*' the checksum test used: the first after the first character.
    const std::size_t end = std::min(line.find('*', 1), line.size());
    m_pEnd = line.data() + end;
    if (end > kFirstField)
        m_pNext = line.data() + kFirstField;
}

int CNmeaFields::Next()
{
    if (!m_pNext)
        return 0;
    const char* comma = std::find(m_pNext, m_pEnd, ',');
    const std::size_t length = std::min<std::size_t>(comma - m_pNext, kMaxField);
    std::memcpy(m_szField, m_pNext, length);
    m_szField[length] = '\0';
    m_pNext = comma == m_pEnd ? nullptr : comma + 1;
    return ++m_nField;
}

int NmeaInt(const char* text)
{
    // atoi is (int)strtol in glibc; strtol_l keeps the digits independent of the locale.
    return static_cast<int>(::strtol_l(text, nullptr, 10, CLocale()));
}

int NmeaIntPrefix(const char* text, std::size_t count)
{
    char part[8] = {};
    std::strncpy(part, text, std::min(count, sizeof part - 1));
    return NmeaInt(part);
}

double NmeaDouble(const char* text)
{
    return ::strtod_l(text, nullptr, CLocale());
}

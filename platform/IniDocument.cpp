/*
 * Holds an INI text as a list of lines, each with its own line ending, so that comments, blank
 * lines and order survive a change. The constructor decodes and splits the bytes, Get and Set
 * search the lines anew on each call, and ToBytes joins and encodes them again. Of several
 * sections or keys with the same name, the first one counts, and a key is looked for only in the
 * first matching section.
 */
#include "platform/IniDocument.h"

#include <utility>

namespace {

constexpr std::size_t kNone = std::string::npos;

std::string_view Trim(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Folds only the letters A to Z; other letters, Cyrillic ones too, must match in case.
bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// True for a "[name]" line; name gets the trimmed text between the brackets.
bool ParseSection(std::string_view line, std::string_view& name)
{
    line = Trim(line);
    if (!line.starts_with('['))
        return false;
    line.remove_prefix(1);
    // Without a closing bracket find gives npos and the rest of the line is the name: "[GPS" names
    // GPS. Text after the bracket is ignored.
    name = Trim(line.substr(0, line.find(']')));
    return true;
}

// True for a "key=value" line that is not a comment.
bool ParseKey(std::string_view line, std::string_view& key, std::string_view& value)
{
    line = Trim(line);
    // The first '=' splits the line, so "a=b=c" is key a with value "b=c".
    const std::size_t eq = line.find('=');
    if (line.starts_with(';') || line.starts_with('#') || eq == std::string_view::npos)
        return false;
    key = Trim(line.substr(0, eq));
    // Trimming comes before the quotes are taken off, so blanks inside the quotes stay part of the
    // value.
    value = Trim(line.substr(eq + 1));
    // Matching quotes around a value are not part of it.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return true;
}

}  // namespace

CIniDocument::CIniDocument(std::string_view bytes)
{
    DecodedText decoded = DecodeText(bytes);
    m_encoding = decoded.encoding;
    m_bDamaged = decoded.damaged;
    const std::string& text = decoded.text;
    // A line ends at LF, CRLF or a lone CR (old Mac editors write CR only).
    std::size_t start = 0;
    // A break at the very end starts no further line: "a=1" with an LF is one line. Only the last
    // line can have an empty eol.
    while (start < text.size()) {
        const std::size_t br = text.find_first_of("\r\n", start);
        Line line;
        if (br == std::string::npos) {
            line.text = text.substr(start);
            start = text.size();
        } else {
            line.text = text.substr(start, br - start);
            // At the end of the text compare sees just the one character left, so a final CR
            // counts as a lone one.
            const std::size_t len = text.compare(br, 2, "\r\n") == 0 ? 2 : 1;
            line.eol = text.substr(br, len);
            start = br + len;
        }
        m_lines.push_back(std::move(line));
    }
}

// A key with nothing after the '=' gives an empty string, not nullopt.
std::optional<std::string> CIniDocument::Get(std::string_view section, std::string_view key) const
{
    const std::size_t body = FindSection(section);
    if (body == kNone)
        return std::nullopt;
    const std::size_t at = FindKey(body, SectionEnd(body), key);
    if (at == kNone)
        return std::nullopt;
    // FindKey has already parsed this line with success, so the result needs no check. The value
    // is a view into m_lines and is copied for the caller.
    std::string_view k, value;
    ParseKey(m_lines[at].text, k, value);
    return std::string(value);
}

void CIniDocument::Set(std::string_view section, std::string_view key, std::string_view value)
{
    std::string eol = "\n";
    // New lines take the ending of the first line that has one; LF is used when none has.
    for (const Line& line : m_lines)
        if (!line.eol.empty()) {
            eol = line.eol;
            break;
        }
    const std::string entry = std::string(key) + "=" + std::string(value);
    const std::size_t body = FindSection(section);
    if (body != kNone) {
        const std::size_t end = SectionEnd(body);
        const std::size_t at = FindKey(body, end, key);
        if (at != kNone) {
            // The whole text is rewritten, with the caller's spelling of the key and without the
            // old spacing or quotes; the line keeps its ending.
            m_lines[at].text = entry;
            return;
        }
        // After the section's last non-blank line, so that blank lines before the next section stay.
        std::size_t pos = end;
        // Stops at body, so in a section of blank lines only the entry goes right under the
        // header. With the header at 0, a key at 1, a blank at 2 and the next header at 3, pos
        // goes from 3 to 2.
        while (pos > body && Trim(m_lines[pos - 1].text).empty())
            --pos;
        // A last line without an ending would otherwise run together with the new entry.
        if (pos > 0 && m_lines[pos - 1].eol.empty())
            m_lines[pos - 1].eol = eol;
        // A lone CR right before an empty LF line would read back as one CRLF: CRLF there.
        const bool beforeLf = pos < m_lines.size() && m_lines[pos].text.empty() && m_lines[pos].eol == "\n";
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(pos),
                       Line{entry, eol == "\r" && beforeLf ? "\r\n" : eol});
        return;
    }
    if (!m_lines.empty() && m_lines.back().eol.empty())
        m_lines.back().eol = eol;
    std::string header(1, '[');
    header.append(section);
    header.push_back(']');
    m_lines.push_back(Line{std::move(header), eol});
    m_lines.push_back(Line{entry, eol});
}

// Reads its own output back and compares the lines, which shows what the encoding could not hold,
// or a value with a line break in it that would come back as two lines. Only a Cp1251 document
// falls back to UTF-8 with a byte order mark; the others give nullopt.
std::optional<std::string> CIniDocument::ToBytes() const
{
    std::string bytes = Encode(m_encoding);
    if (CIniDocument(bytes).m_lines == m_lines)
        return bytes;
    if (m_encoding != TextEncoding::Cp1251)
        return std::nullopt;
    return Encode(TextEncoding::Utf8Bom);
}

std::string CIniDocument::Encode(TextEncoding encoding) const
{
    std::string text;
    for (const Line& line : m_lines)
        text += line.text + line.eol;
    return EncodeText(text, encoding);
}

// The index of the first line of the first matching section's body, or kNone.
std::size_t CIniDocument::FindSection(std::string_view section) const
{
    std::string_view name;
    // When the header is the last line, the result equals the number of lines: a valid, empty
    // body, unlike kNone.
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (ParseSection(m_lines[i].text, name) && EqualNoCase(name, section))
            return i + 1;
    return kNone;
}

// Returns the index of the next header or the number of lines, one past the section's last line.
std::size_t CIniDocument::SectionEnd(std::size_t body) const
{
    std::string_view name;
    while (body < m_lines.size() && !ParseSection(m_lines[body].text, name))
        ++body;
    return body;
}

// Searches from body up to but not including end, so an empty section gives kNone.
std::size_t CIniDocument::FindKey(std::size_t body, std::size_t end, std::string_view key) const
{
    std::string_view k, v;
    for (std::size_t i = body; i < end; ++i)
        if (ParseKey(m_lines[i].text, k, v) && EqualNoCase(k, key))
            return i;
    return kNone;
}

#pragma once
#include "platform/TextEncoding.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A settings file's text, read and changed with the semantics of the Win32 private-profile
// functions: section and key names match regardless of ASCII case, the first matching section
// and key win, values are trimmed (and matching quotes around them dropped), and other
// sections, keys and comments stay as they were.
//
// The bytes may be in any encoding DecodeText tells, with LF, CRLF or CR-only line ends. The
// bytes written keep the encoding and the line ends of every line a change did not touch; new
// lines take the line end of the first line. An empty document is UTF-8 without a mark, LF.
class CIniDocument
{
public:
    explicit CIniDocument(std::string_view bytes = {});

    // The value of the key in the section; nullopt when either is missing.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;

    // Replaces the key's line, or adds the key after the section's last non-blank line, or adds
    // the section at the end. Texts are UTF-8 without line breaks.
    void Set(std::string_view section, std::string_view key, std::string_view value);

    // True when decoding replaced bytes (a UTF-16 file with a lone surrogate or an odd last
    // byte): its bytes cannot be given back as they were.
    bool IsDamaged() const { return m_bDamaged; }

    // The bytes to write, or nullopt when they would not read back as the same lines. The
    // encoding is told from the content at every read, and Windows-1251 is the one encoding that
    // can fall into that: once a change has replaced its last bytes that are not valid UTF-8,
    // its remaining letters would read as UTF-8 (and a character it cannot hold would become
    // '?'). Such a document is written as UTF-8 with a byte-order mark instead, which keeps
    // every line's text and marks it for good.
    std::optional<std::string> ToBytes() const;

private:
    struct Line
    {
        std::string text;  // UTF-8, without the line end
        std::string eol;   // "\n", "\r\n", "\r" or "" for a last line without one
        bool operator==(const Line&) const = default;
    };

    std::string Encode(TextEncoding encoding) const;
    std::size_t FindSection(std::string_view section) const;
    std::size_t SectionEnd(std::size_t body) const;
    std::size_t FindKey(std::size_t body, std::size_t end, std::string_view key) const;

    TextEncoding m_encoding = TextEncoding::Utf8;
    std::vector<Line> m_lines;
    bool m_bDamaged = false;
};

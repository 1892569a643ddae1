#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The tags of an XML document one after the other, with their attributes, for reading
// OpenStreetMap extracts without an XML library: text, comments, processing instructions,
// CDATA sections and the document type are passed over. Attribute values come with the five
// named entities and character references replaced. Damaged markup (a tag, comment or value
// not closed, a tag without a name) ends the scan and is reported with its line; the scan
// never reads past the text and every step moves on, whatever the bytes.
struct XmlAttribute
{
    std::string_view name;
    std::string value;
};

struct XmlTag
{
    enum class Kind {
        Start,  // <name ...>
        End,    // </name>
        Empty   // <name .../>
    };
    Kind kind = Kind::Start;
    std::string_view name;
    std::vector<XmlAttribute> attributes;

    // The value of the attribute, or null.
    const std::string* Attribute(std::string_view name) const;
};

class CXmlScanner
{
public:
    explicit CXmlScanner(std::string_view xml);

    // The next tag; false at the end of the text or at damage.
    bool Next(XmlTag& tag);
    bool Damaged() const { return m_bDamaged; }
    // The line (from 1) where the damage begins.
    int DamagedLine() const;

private:
    bool Fail();
    // Passes over the markup from m_pos up to and including the end marker; false if it is missing.
    bool SkipPast(std::string_view end);
    bool SkipDeclaration();
    bool ReadTag(XmlTag& tag);
    bool ReadAttributes(XmlTag& tag);
    void SkipSpace();

    std::string_view m_xml;
    std::size_t m_pos = 0;
    bool m_bDamaged = false;
    std::size_t m_damagedAt = 0;
};

// Replaces &amp; &lt; &gt; &quot; &apos; and &#N; / &#xN; in text; an unknown or unfinished
// reference stays as it is, and a reference to a code point that is not a character becomes
// U+FFFD.
std::string DecodeXmlText(std::string_view text);

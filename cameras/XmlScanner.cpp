/*
 * Walks through XML text with one position that only moves forward between tags. Next finds the
 * next '<', passes over markup that is no tag and leaves the rest to ReadTag and ReadAttributes.
 * Damage found anywhere goes through Fail, which notes the place and moves to the end, so that
 * later calls return false. Tag and attribute names are views into the text, which must outlive
 * them; attribute values are decoded copies.
 */
#include "cameras/XmlScanner.h"

#include "platform/TextEncoding.h"

#include <algorithm>
#include <charconv>

namespace {

// "&#x10FFFF;" with room for leading zeros: where a reference's ';' may stand at the furthest.
constexpr std::size_t kLongestReference = 12;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool EndsName(char c)
{
    // '<' and the quotes end a name too, so that a tag missing its '>' is noticed at the next '<'
    // instead of running on into the next tag.
    return IsSpace(c) || c == '/' || c == '>' || c == '=' || c == '<' || c == '"' || c == '\'';
}

// A character reference's code point appended; U+FFFD for one that is not a character.
bool AppendReference(std::string& out, std::string_view digits, int base)
{
    std::uint32_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value, base);
    // Characters that are no digits make it no reference, and the caller keeps the text as it is:
    // "&#12a;" stays. A number too large for the variable has all its digits read and an error
    // set, so it gets past this test and becomes U+FFFD below, as does "&#xD800;", a surrogate.
    if (digits.empty() || ptr != end)
        return false;
    const bool character
        = ec == std::errc() && value != 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
    AppendUtf8(out, character ? static_cast<char32_t>(value) : U'\uFFFD');
    return true;
}

}  // namespace

const std::string* XmlTag::Attribute(std::string_view name) const
{
    // The first of several attributes of the same name is found. The pointer leads into this tag
    // and is good only until the tag is read again.
    for (const XmlAttribute& a : attributes) {
        if (a.name == name)
            return &a.value;
    }
    return nullptr;
}

std::string DecodeXmlText(std::string_view text)
{
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''},
    };
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t amp = text.find('&');
        out.append(text.substr(0, amp));
        if (amp == std::string_view::npos)
            break;
        text.remove_prefix(amp);
        // Looked for only as far as the longest reference a character can have reaches: a ';'
        // further on ends no reference, and a search to the end of the text at every '&' would
        // take time growing with the square of a long value's length.
        const std::size_t semicolon = text.substr(0, kLongestReference + 1).find(';');
        // The name without '&' and ';': in "&amp;" the semicolon is at 4, which leaves the three
        // characters "amp".
        const std::string_view name
            = semicolon == std::string_view::npos ? std::string_view() : text.substr(1, semicolon - 1);
        bool replaced = false;
        // The sizes ask for at least one character after the prefix. "&#x;" therefore falls to the
        // decimal case, where 'x' is no digit, and stays as it is.
        if (name.size() > 2 && (name[0] == '#') && (name[1] == 'x' || name[1] == 'X'))
            replaced = AppendReference(out, name.substr(2), 16);
        else if (name.size() > 1 && name[0] == '#')
            replaced = AppendReference(out, name.substr(1), 10);
        for (const auto& [entity, c] : kNamed) {
            if (!replaced && name == entity) {
                out += c;
                replaced = true;
            }
        }
        if (replaced) {
            // The replacement went to out and is not read again: "&amp;lt;" gives "&lt;" and not
            // '<'.
            text.remove_prefix(semicolon + 1);
        } else {
            // Only the '&' is passed over, since a real reference may begin right behind it:
            // "&&amp;" gives "&&".
            out += '&';
            text.remove_prefix(1);
        }
    }
    return out;
}

CXmlScanner::CXmlScanner(std::string_view xml)
    : m_xml(xml)
{}

int CXmlScanner::DamagedLine() const
{
    const std::size_t end = std::min(m_damagedAt, m_xml.size());
    return 1
        + static_cast<int>(std::count(m_xml.begin(), m_xml.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

bool CXmlScanner::Fail()
{
    // Noted before m_pos moves to the end, and only the first time. Callers that want another
    // place reported must set m_pos before they call.
    if (!m_bDamaged)
        m_damagedAt = m_pos;
    m_bDamaged = true;
    m_pos = m_xml.size();
    return false;
}

bool CXmlScanner::SkipPast(std::string_view end)
{
    const std::size_t at = m_xml.find(end, m_pos);
    if (at == std::string_view::npos)
        return Fail();
    m_pos = at + end.size();
    return true;
}

bool CXmlScanner::SkipDeclaration()
{
    // <!DOCTYPE ...> may hold an internal subset in brackets, with '>' inside.
    int depth = 0;
    for (std::size_t i = m_pos + 2; i < m_xml.size(); ++i) {
        const char c = m_xml[i];
        if (c == '[')
            ++depth;
        else if (c == ']' && depth > 0)
            --depth;
        else if (c == '>' && depth == 0) {
            m_pos = i + 1;
            return true;
        }
    }
    return Fail();
}

void CXmlScanner::SkipSpace()
{
    while (m_pos < m_xml.size() && IsSpace(m_xml[m_pos]))
        ++m_pos;
}

bool CXmlScanner::Next(XmlTag& tag)
{
    // The results of the skips below are not looked at: a failed one sets m_bDamaged, which ends
    // this loop.
    while (!m_bDamaged) {
        const std::size_t lt = m_xml.find('<', m_pos);
        if (lt == std::string_view::npos) {
            m_pos = m_xml.size();
            return false;
        }
        m_pos = lt;
        const std::string_view rest = m_xml.substr(m_pos);
        // Comments and CDATA sections also begin with "<!", so they are tested before the
        // declarations.
        if (rest.starts_with("<!--")) {
            // The opening is stepped over first, or its own dashes would close "<!-->" at once.
            m_pos += 4;
            SkipPast("-->");
        } else if (rest.starts_with("<![CDATA[")) {
            SkipPast("]]>");
        } else if (rest.starts_with("<?")) {
            SkipPast("?>");
        } else if (rest.starts_with("<!")) {
            SkipDeclaration();
        } else {
            return ReadTag(tag);
        }
    }
    return false;
}

bool CXmlScanner::ReadTag(XmlTag& tag)
{
    // Every failure goes back to this '<', so the line reported is where the tag begins, not where
    // reading it stopped.
    const std::size_t start = m_pos;
    ++m_pos;
    // The caller passes the same tag again and again, so what the last one left is cleared.
    tag.attributes.clear();
    tag.kind = XmlTag::Kind::Start;
    if (m_pos < m_xml.size() && m_xml[m_pos] == '/') {
        tag.kind = XmlTag::Kind::End;
        ++m_pos;
    }
    const std::size_t nameStart = m_pos;
    while (m_pos < m_xml.size() && !EndsName(m_xml[m_pos]))
        ++m_pos;
    tag.name = m_xml.substr(nameStart, m_pos - nameStart);
    if (tag.name.empty()) {
        m_pos = start;
        return Fail();
    }
    // An end tag may have blanks before its '>' but no attributes.
    if (tag.kind == XmlTag::Kind::End) {
        SkipSpace();
        if (m_pos >= m_xml.size() || m_xml[m_pos] != '>') {
            m_pos = start;
            return Fail();
        }
        ++m_pos;
        return true;
    }
    // May also change the kind from Start to Empty, when the tag closes with "/>".
    if (!ReadAttributes(tag)) {
        m_pos = start;
        return Fail();
    }
    return true;
}

bool CXmlScanner::ReadAttributes(XmlTag& tag)
{
    for (;;) {
        SkipSpace();
        if (m_pos >= m_xml.size())
            return false;
        const char c = m_xml[m_pos];
        if (c == '>') {
            ++m_pos;
            return true;
        }
        if (c == '/') {
            // A '/' outside a value is accepted only right before the '>'.
            if (m_pos + 1 >= m_xml.size() || m_xml[m_pos + 1] != '>')
                return false;
            tag.kind = XmlTag::Kind::Empty;
            m_pos += 2;
            return true;
        }
        const std::size_t nameStart = m_pos;
        while (m_pos < m_xml.size() && !EndsName(m_xml[m_pos]))
            ++m_pos;
        const std::string_view name = m_xml.substr(nameStart, m_pos - nameStart);
        SkipSpace();
        // Each attribute needs a name and a value: in <a b> no '=' follows b, and that is damage.
        // The test for an empty name also stops at a stray quote or '='.
        if (name.empty() || m_pos >= m_xml.size() || m_xml[m_pos] != '=')
            return false;
        ++m_pos;
        SkipSpace();
        if (m_pos >= m_xml.size() || (m_xml[m_pos] != '"' && m_xml[m_pos] != '\''))
            return false;
        const char quote = m_xml[m_pos++];
        // Only the same kind of quote closes the value, so the other kind may stand inside it.
        const std::size_t close = m_xml.find(quote, m_pos);
        if (close == std::string_view::npos)
            return false;
        const std::string_view raw = m_xml.substr(m_pos, close - m_pos);
        // XML allows no bare '<' in a value. One here mostly means a closing quote is missing, and
        // going on would swallow the tags up to the next quote. A '>' is allowed.
        if (raw.find('<') != std::string_view::npos)
            return false;
        tag.attributes.push_back({name, DecodeXmlText(raw)});
        m_pos = close + 1;
    }
}

#include "platform/ProfileFile.h"

#include "platform/Cp1251.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Larger files are not settings files; refusing them keeps a stray file from eating memory.
constexpr std::size_t kMaxFileSize = 4 * 1024 * 1024;

enum class Encoding {
    Utf8,
    Utf8Bom,
    Cp1251,
    Utf16Le,
    Utf16Be
};

struct Line
{
    std::string text;  // UTF-8, without the line end
    std::string eol;   // "\n", "\r\n", "\r" or "" for a last line without one
};

struct Document
{
    Encoding encoding = Encoding::Utf8;
    std::vector<Line> lines;
    // Bytes the decoding had to replace (a UTF-16 file with a lone surrogate or an odd last
    // byte): writing such a file back would change them, so it is not written.
    bool damaged = false;
};

bool operator==(const Line& a, const Line& b)
{
    return a.text == b.text && a.eol == b.eol;
}

bool IsValidUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Unpaired surrogates become U+FFFD, as they cannot be held in UTF-8, and an odd last byte is
// dropped; damaged tells that either happened.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian, bool& damaged)
{
    std::string out;
    const std::size_t n = bytes.size() / 2;
    damaged = bytes.size() % 2 != 0;
    auto unit = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[2 * i]);
        const auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    for (std::size_t i = 0; i < n; ++i) {
        char32_t u = unit(i);
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < n && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000) {
            u = 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
            ++i;
        } else if (u >= 0xD800 && u < 0xE000) {
            u = 0xFFFD;
            damaged = true;
        }
        AppendUtf8(out, u);
    }
    return out;
}

std::string Utf8ToUtf16(std::string_view s, bool bigEndian)
{
    std::string out;
    auto put = [&](char32_t u) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (std::size_t k = 1; k < n && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += n;
        if (cp >= 0x10000) {
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

Document Decode(std::string_view bytes)
{
    Document doc;
    std::string text;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        doc.encoding = Encoding::Utf8Bom;
        text = bytes.substr(3);
    } else if (bytes.starts_with("\xFF\xFE")) {
        doc.encoding = Encoding::Utf16Le;
        text = Utf16ToUtf8(bytes.substr(2), false, doc.damaged);
    } else if (bytes.starts_with("\xFE\xFF")) {
        doc.encoding = Encoding::Utf16Be;
        text = Utf16ToUtf8(bytes.substr(2), true, doc.damaged);
    } else if (IsValidUtf8(bytes)) {
        text = bytes;
    } else {
        doc.encoding = Encoding::Cp1251;
        text = Cp1251ToUtf8(bytes);
    }
    // A line ends at LF, CRLF or a lone CR (old Mac editors write CR only).
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t br = text.find_first_of("\r\n", start);
        Line line;
        if (br == std::string::npos) {
            line.text = text.substr(start);
            start = text.size();
        } else {
            line.text = text.substr(start, br - start);
            const std::size_t len = text.compare(br, 2, "\r\n") == 0 ? 2 : 1;
            line.eol = text.substr(br, len);
            start = br + len;
        }
        doc.lines.push_back(std::move(line));
    }
    return doc;
}

std::string Encode(const Document& doc)
{
    std::string text;
    for (const Line& line : doc.lines)
        text += line.text + line.eol;
    switch (doc.encoding) {
    case Encoding::Utf8Bom: return "\xEF\xBB\xBF" + text;
    case Encoding::Utf16Le: return "\xFF\xFE" + Utf8ToUtf16(text, false);
    case Encoding::Utf16Be: return "\xFE\xFF" + Utf8ToUtf16(text, true);
    case Encoding::Cp1251: return Utf8ToCp1251(text);
    case Encoding::Utf8: break;
    }
    return text;
}

// The bytes to write for the document, or nullopt when they cannot be written faithfully. The
// encoding is told from the content at every read, so bytes that would read back as other text
// are not written. Windows-1251 is the one encoding that can fall into that: once a write has
// replaced its last bytes that are not valid UTF-8, its remaining letters would read as UTF-8
// (and a character it cannot hold would become '?'). Such a file is written as UTF-8 with a
// byte-order mark instead, which keeps every line's text and marks it for good.
std::optional<std::string> EncodeFaithfully(Document doc)
{
    std::string bytes = Encode(doc);
    if (Decode(bytes).lines == doc.lines)
        return bytes;
    if (doc.encoding != Encoding::Cp1251)
        return std::nullopt;
    doc.encoding = Encoding::Utf8Bom;
    return Encode(doc);
}

std::string_view Trim(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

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
    name = Trim(line.substr(0, line.find(']')));
    return true;
}

// True for a "key=value" line that is not a comment.
bool ParseKey(std::string_view line, std::string_view& key, std::string_view& value)
{
    line = Trim(line);
    const std::size_t eq = line.find('=');
    if (line.starts_with(';') || line.starts_with('#') || eq == std::string_view::npos)
        return false;
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    // Matching quotes around a value are not part of it.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return true;
}

// Index of the first line of the first matching section's body, or npos.
std::size_t FindSection(const Document& doc, std::string_view section)
{
    std::string_view name;
    for (std::size_t i = 0; i < doc.lines.size(); ++i)
        if (ParseSection(doc.lines[i].text, name) && EqualNoCase(name, section))
            return i + 1;
    return std::string::npos;
}

std::size_t SectionEnd(const Document& doc, std::size_t body)
{
    std::string_view name;
    while (body < doc.lines.size() && !ParseSection(doc.lines[body].text, name))
        ++body;
    return body;
}

std::size_t FindKey(const Document& doc, std::size_t body, std::size_t end, std::string_view key)
{
    std::string_view k, v;
    for (std::size_t i = body; i < end; ++i)
        if (ParseKey(doc.lines[i].text, k, v) && EqualNoCase(k, key))
            return i;
    return std::string::npos;
}

void SetKey(Document& doc, std::string_view section, std::string_view key, std::string_view value)
{
    std::string eol = "\n";
    for (const Line& line : doc.lines)
        if (!line.eol.empty()) {
            eol = line.eol;
            break;
        }
    const std::string entry = std::string(key) + "=" + std::string(value);
    const std::size_t body = FindSection(doc, section);
    if (body != std::string::npos) {
        const std::size_t end = SectionEnd(doc, body);
        const std::size_t at = FindKey(doc, body, end, key);
        if (at != std::string::npos) {
            doc.lines[at].text = entry;
            return;
        }
        // After the section's last non-blank line, so that blank lines before the next section stay.
        std::size_t pos = end;
        while (pos > body && Trim(doc.lines[pos - 1].text).empty())
            --pos;
        if (pos > 0 && doc.lines[pos - 1].eol.empty())
            doc.lines[pos - 1].eol = eol;
        // A lone CR right before an empty LF line would read back as one CRLF: CRLF there.
        const bool beforeLf
            = pos < doc.lines.size() && doc.lines[pos].text.empty() && doc.lines[pos].eol == "\n";
        doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(pos),
                         Line{entry, eol == "\r" && beforeLf ? "\r\n" : eol});
        return;
    }
    if (!doc.lines.empty() && doc.lines.back().eol.empty())
        doc.lines.back().eol = eol;
    std::string header(1, '[');
    header.append(section);
    header.push_back(']');
    doc.lines.push_back(Line{std::move(header), eol});
    doc.lines.push_back(Line{entry, eol});
}

enum class ReadResult {
    Ok,
    Missing,
    Failed
};

// Only a regular file is a settings file: a FIFO or a device of that name must not block or
// be consumed. The stat spares devices even the open; O_NONBLOCK and the fstat cover a file
// swapped in between.
ReadResult ReadAll(const std::string& path, std::string& bytes)
{
    struct stat st = {};
    if (stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    if (!S_ISREG(st.st_mode))
        return ReadResult::Failed;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    ReadResult result = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ReadResult::Ok : ReadResult::Failed;
    char buf[8192];
    while (result == ReadResult::Ok) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || bytes.size() + static_cast<std::size_t>(n) > kMaxFileSize)
            result = ReadResult::Failed;
        if (n <= 0)
            break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    return result;
}

bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string DirectoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t NewFileMode()
{
    const mode_t mask = umask(022);
    umask(mask);
    return 0666 & ~mask;
}

// The file a write must change: the path followed through symbolic links to its final
// target, so that a link stays a link and its target (on another partition, say) gets the new
// content, replaced atomically in its own directory. Empty for a link loop or an unreadable link.
std::string ResolveLinks(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st = {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size())
            return {};
        target.resize(static_cast<std::size_t>(n));
        path = target.front() == '/' ? target : DirectoryOf(path) + "/" + target;
    }
    return {};
}

enum class ReplaceResult {
    Replaced,
    Failed,
    DirectoryRefused  // no temporary file could be made beside the file, or not renamed over it
};

// Writes the data beside the file, flushes it and renames it over the file. The temporary file
// has one fixed name, so a temporary left by a killed write is removed here; O_EXCL then makes
// sure the data goes into a new file of our own, never through a link planted under that name.
ReplaceResult ReplaceFile(const std::string& path, std::string_view data, const struct stat* old)
{
    const std::string tmp = path + ".tmp";
    unlink(tmp.c_str());
    const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return ReplaceResult::DirectoryRefused;
    bool ok = fchmod(fd, old ? (old->st_mode & 07777) : NewFileMode()) == 0;
    if (ok && old && (old->st_uid != geteuid() || old->st_gid != getegid()))
        (void)!fchown(fd, old->st_uid, old->st_gid);  // only root can; others keep their own file
    ok = ok && WriteAll(fd, data) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok) {
        unlink(tmp.c_str());
        return ReplaceResult::Failed;
    }
    if (rename(tmp.c_str(), path.c_str()) != 0) {
        // A sticky directory, or a file that is a mount point of its own, refuses the rename.
        const int error = errno;
        unlink(tmp.c_str());
        return error == EACCES || error == EPERM || error == EBUSY || error == EXDEV
            ? ReplaceResult::DirectoryRefused
            : ReplaceResult::Failed;
    }
    // The rename itself lives in the directory: flush it too, or a power cut may undo it.
    const int dir = open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return ReplaceResult::Replaced;
}

// Where the directory takes no new file, a writable file is overwritten in place, as the
// platform's profile functions always did: not atomic, but the only way to save at all. The new
// bytes go over the old ones before the file is cut to their length, and a write that fails
// puts the old bytes back, so that only a power cut in the middle can leave a mixed file.
bool WriteInPlace(const std::string& path, std::string_view data, std::string_view old)
{
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st = {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        ok = WriteAll(fd, data) && ftruncate(fd, static_cast<off_t>(data.size())) == 0 && fsync(fd) == 0;
        if (!ok && lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, old))
            (void)!ftruncate(fd, static_cast<off_t>(old.size()));
    }
    ok = close(fd) == 0 && ok;
    return ok;
}

bool HasLineBreak(std::string_view s)
{
    return s.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

CProfileFile::CProfileFile(std::string path)
    : m_strPath(std::move(path))
{}

std::string CProfileFile::GetString(std::string_view section, std::string_view key,
                                    std::string_view defaultText) const
{
    std::string bytes;
    if (ReadAll(m_strPath, bytes) != ReadResult::Ok)
        return std::string(defaultText);
    const Document doc = Decode(bytes);
    const std::size_t body = FindSection(doc, section);
    if (body == std::string::npos)
        return std::string(defaultText);
    const std::size_t at = FindKey(doc, body, SectionEnd(doc, body), key);
    if (at == std::string::npos)
        return std::string(defaultText);
    std::string_view k, value;
    ParseKey(doc.lines[at].text, k, value);
    return std::string(value);
}

bool CProfileFile::WriteString(std::string_view section, std::string_view key, std::string_view value) const
{
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
        return false;
    const std::string target = ResolveLinks(m_strPath);
    if (target.empty())
        return false;
    struct stat st = {};
    const bool exists = stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        return false;
    // A file without any write permission is read-only for root too, as on Windows.
    if (exists && (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0))
        return false;
    std::string bytes;
    if (ReadAll(target, bytes) == ReadResult::Failed)
        return false;
    Document doc = Decode(bytes);
    if (doc.damaged)
        return false;
    SetKey(doc, section, key, value);
    const std::optional<std::string> data = EncodeFaithfully(std::move(doc));
    if (!data)
        return false;
    switch (ReplaceFile(target, *data, exists ? &st : nullptr)) {
    case ReplaceResult::Replaced: return true;
    case ReplaceResult::DirectoryRefused: return exists && WriteInPlace(target, *data, bytes);
    case ReplaceResult::Failed: break;
    }
    return false;
}

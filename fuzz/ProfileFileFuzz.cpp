// The settings file through CProfileFile: a file as found on disk, then writes to it, each
// followed by reads. The input is "section|key|value" lines (the writes, the first eight), then
// optionally a NUL and the file's bytes; without the NUL there is no file at first.
//
// Rules: a write that fails leaves the file byte for byte as it was; a write that succeeds
// leaves no damaged encoding (UTF-16 of an odd length or with a lone surrogate); a plain name
// and value (see Plain) read back as written, and every other key keeps its value; a write of
// valid UTF-8 without line breaks to a file that is not damaged succeeds.
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzWorkDir.h"
#include "platform/ProfileFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxWrites = 8;
// A value never holds a line break: what GetString returns for a key that is not there.
constexpr std::string_view kAbsent = "\n(absent)";

struct Write
{
    std::string section;
    std::string key;
    std::string value;
};

// A directory of its own, in memory where there is /dev/shm: every write flushes to the disk.
const fs::path& WorkDir()
{
    static const CFuzzWorkDir dir("ini");
    return dir.Path();
}

std::optional<std::string> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool Trimmed(std::string_view s)
{
    return s.empty() || (!IsBlank(s.front()) && !IsBlank(s.back()));
}

bool HasLineBreak(std::string_view s)
{
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// Strict UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool IsStrictUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            n = 1;
            cp = c;
        } else if (c >= 0xC2 && c <= 0xDF) {
            n = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (t & 0x3F);
        }
        if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp < 0xE000))
            return false;
        i += n;
    }
    return true;
}

// A UTF-16 file (by its byte-order mark) of an odd length or with a surrogate out of its pair.
bool IsDamaged(const std::optional<std::string>& file)
{
    if (!file || file->size() < 2)
        return false;
    const std::string_view bytes(*file);
    const bool le = bytes.starts_with("\xFF\xFE");
    if (!le && !bytes.starts_with("\xFE\xFF"))
        return false;
    if (bytes.size() % 2 != 0)
        return true;
    const auto unit = [&](std::size_t i) -> unsigned {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return le ? (b << 8 | a) : (a << 8 | b);
    };
    for (std::size_t i = 2; i < bytes.size(); i += 2) {
        const unsigned u = unit(i);
        if (u >= 0xD800 && u < 0xDC00) {
            if (i + 2 >= bytes.size() || unit(i + 2) < 0xDC00 || unit(i + 2) >= 0xE000)
                return true;
            i += 2;
        } else if (u >= 0xDC00 && u < 0xE000) {
            return true;
        }
    }
    return false;
}

// A write that reads back as written: names and value without blanks around them, a section
// name without ']', a key without '=' that does not start like a comment or a section, and a
// value that is not wrapped in matching quotes.
bool Plain(const Write& w)
{
    const std::string_view v = w.value;
    const bool quoted = v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
    return Trimmed(w.section) && Trimmed(w.key) && Trimmed(w.value) && !HasLineBreak(w.section)
        && !HasLineBreak(w.key) && !HasLineBreak(w.value) && w.section.find(']') == std::string::npos
        && w.key.find('=') == std::string::npos && !w.key.starts_with(';') && !w.key.starts_with('#')
        && !w.key.starts_with('[') && !quoted;
}

bool SameNameNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

std::vector<Write> ParseWrites(std::string_view text)
{
    std::vector<Write> writes;
    while (!text.empty() && writes.size() < kMaxWrites) {
        const std::size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
        Write w;
        const std::size_t bar1 = line.find('|');
        w.section = line.substr(0, bar1);
        if (bar1 != std::string_view::npos) {
            line.remove_prefix(bar1 + 1);
            const std::size_t bar2 = line.find('|');
            w.key = line.substr(0, bar2);
            if (bar2 != std::string_view::npos)
                w.value = line.substr(bar2 + 1);
        }
        writes.push_back(std::move(w));
    }
    return writes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::vector<Write> writes = ParseWrites(input.substr(0, nul));
    const fs::path path = WorkDir() / "Verstel.ini";
    fs::remove(path);
    if (nul != std::string_view::npos)
        std::ofstream(path, std::ios::binary) << input.substr(nul + 1);
    const CProfileFile profile(path.string());

    for (const Write& w : writes) {
        const std::optional<std::string> before = ReadBytes(path);
        std::vector<std::string> values;
        for (const Write& probe : writes)
            values.push_back(profile.GetString(probe.section, probe.key, kAbsent));

        const bool written = profile.WriteString(w.section, w.key, w.value);
        const std::optional<std::string> after = ReadBytes(path);

        if (!written) {
            FUZZ_REQUIRE(after == before);
        } else {
            FUZZ_REQUIRE(after.has_value());
            FUZZ_REQUIRE(!IsDamaged(after));
        }
        if (IsDamaged(before))
            FUZZ_REQUIRE(!written);
        else if (!HasLineBreak(w.section) && !HasLineBreak(w.key) && !HasLineBreak(w.value)
                 && IsStrictUtf8(w.section) && IsStrictUtf8(w.key) && IsStrictUtf8(w.value))
            FUZZ_REQUIRE(written);

        if (written && Plain(w)) {
            FUZZ_REQUIRE(profile.GetString(w.section, w.key, kAbsent) == w.value);
            for (std::size_t i = 0; i < writes.size(); ++i) {
                const Write& probe = writes[i];
                if (!(SameNameNoCase(probe.section, w.section) && SameNameNoCase(probe.key, w.key)))
                    FUZZ_REQUIRE(profile.GetString(probe.section, probe.key, kAbsent) == values[i]);
            }
        }
    }
    return 0;
}

#include "platform/ProfileFile.h"

#include "platform/DurableFile.h"
#include "platform/IniDocument.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Larger files are not settings files; refusing them keeps a stray file from eating memory.
constexpr std::size_t kMaxFileSize = 4 * 1024 * 1024;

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
    return CIniDocument(bytes).Get(section, key).value_or(std::string(defaultText));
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
    CIniDocument doc(bytes);
    if (doc.IsDamaged())
        return false;
    doc.Set(section, key, value);
    const std::optional<std::string> data = doc.ToBytes();
    if (!data)
        return false;
    switch (ReplaceFile(target, *data, exists ? &st : nullptr).status) {
    case ReplaceStatus::Replaced: return true;
    case ReplaceStatus::DirectoryRefused: return exists && OverwriteInPlace(target, *data, bytes);
    case ReplaceStatus::Failed: break;
    }
    return false;
}

#include "app/TripStateFile.h"

#include "platform/DurableFile.h"
#include "trip/TripStateText.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A state file is well under a kilobyte; anything this large is not one.
constexpr std::size_t kLargestFile = 64 * 1024;

// The file's bytes; false with errno set when it cannot be read. A FIFO or device of that name
// is not opened for long: O_NONBLOCK, and refused as not a regular file.
bool ReadWhole(const std::string& path, std::string& bytes, bool& tooLarge)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st = {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && !S_ISREG(st.st_mode)) {
        ok = false;
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    }
    char buf[4096];
    while (ok && bytes.size() <= kLargestFile) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    tooLarge = bytes.size() > kLargestFile;
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

}  // namespace

CTripStateFile::CTripStateFile(std::string path)
    : m_strPath(std::move(path))
{}

std::string CTripStateFile::PathBeside(const std::string& iniPath)
{
    const std::string dir = DirectoryOf(iniPath);
    return (dir == "/" ? "" : dir) + "/" + kFileName;
}

CTripStateFile::Loaded CTripStateFile::Load()
{
    Loaded loaded;
    const std::string target = ResolveLinks(m_strPath);
    if (target.empty()) {
        loaded.strProblem = FileErrorText(m_strPath, errno);
        return loaded;
    }
    struct stat st = {};
    const bool known = ::stat(target.c_str(), &st) == 0;
    if (!known && errno == ENOENT)
        return loaded;  // the first start: nothing kept yet
    // Not a file at all: nothing to keep aside; the writes will say why they fail.
    if (known && S_ISDIR(st.st_mode)) {
        loaded.strProblem = FileErrorText(m_strPath, EISDIR);
        return loaded;
    }
    if (known && !S_ISREG(st.st_mode)) {
        loaded.strProblem = m_strPath + ": not a regular file";
        return loaded;
    }
    std::string bytes;
    bool tooLarge = false;
    std::string problem;
    if (!ReadWhole(target, bytes, tooLarge)) {
        problem = FileErrorText(m_strPath, errno);
    } else if (tooLarge) {
        problem = m_strPath + ": larger than " + std::to_string(kLargestFile) + " bytes";
    } else {
        TripStateParse parse = ParseTripState(bytes);
        loaded.record = parse.record;
        if (!parse.strProblem.empty())
            problem = m_strPath + ": " + parse.strProblem;
    }
    if (problem.empty())
        return loaded;
    const std::string aside = KeepAside(target);
    if (aside.empty()) {
        const int error = errno;
        m_strRefusal = m_strPath + ": not written, the damaged file could not be kept aside";
        loaded.strProblem = problem + "; not kept aside: " + FileErrorText(DirectoryOf(target), error)
            + "; no trip values are written";
        return loaded;
    }
    loaded.bKeptAside = true;
    loaded.strProblem = problem + "; kept as " + aside;
    return loaded;
}

std::string CTripStateFile::KeepAside(const std::string& target) const
{
    for (int n = 1;; ++n) {
        const std::string aside = target + ".damaged" + (n == 1 ? "" : "." + std::to_string(n));
        // Never over an earlier damaged file: each one is kept.
        if (::renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            SyncDirectory(DirectoryOf(target));
            return aside;
        }
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS)
            return {};
        // A file system without a rename that refuses to replace: look first, then rename.
        struct stat st = {};
        if (::lstat(aside.c_str(), &st) == 0)
            continue;
        if (::rename(target.c_str(), aside.c_str()) != 0)
            return {};
        SyncDirectory(DirectoryOf(target));
        return aside;
    }
}

std::string CTripStateFile::Write(const TripRecord& record) const
{
    if (!m_strRefusal.empty())
        return m_strRefusal;
    return ReplaceFileContents(m_strPath, FormatTripState(record));
}

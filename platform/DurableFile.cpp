#include "platform/DurableFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A link chain longer than this is taken for a loop, as the kernel does.
constexpr int kMaxLinkHops = 40;

mode_t NewFileMode()
{
    const mode_t mask = umask(022);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::string FileErrorText(const std::string& path, int error)
{
    char buf[256];
    return path + ": " + strerror_r(error, buf, sizeof buf);
}

bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool AppendWhole(int fd, std::string_view text)
{
    const off_t before = ::lseek(fd, 0, SEEK_END);
    if (!WriteAll(fd, text)) {
        const int error = errno;
        if (before >= 0 && ::ftruncate(fd, before) == 0)
            ::fdatasync(fd);
        errno = error;
        return false;
    }
    return ::fdatasync(fd) == 0;
}

std::string DirectoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool SyncDirectory(const std::string& dir)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

// A link keeps its place and its target (on another partition, say) gets the new content,
// replaced atomically in its own directory.
std::string ResolveLinks(std::string path)
{
    for (int hops = 0; hops < kMaxLinkHops; ++hops) {
        struct stat st = {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) {
            if (n >= 0)
                errno = EIO;  // empty, or changed while read
            return {};
        }
        target.resize(static_cast<std::size_t>(n));
        path = target.front() == '/' ? target : DirectoryOf(path) + "/" + target;
    }
    errno = ELOOP;
    return {};
}

// The temporary file has one fixed name, so a temporary left by a killed write is removed here;
// O_EXCL then makes sure the data goes into a new file of our own, never through a link planted
// under that name.
ReplaceResult ReplaceFile(const std::string& path, std::string_view data, const struct stat* old)
{
    const std::string tmp = path + ".tmp";
    ::unlink(tmp.c_str());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return {ReplaceStatus::DirectoryRefused, errno};
    bool ok = ::fchmod(fd, old ? (old->st_mode & 07777) : NewFileMode()) == 0;
    if (ok && old && (old->st_uid != ::geteuid() || old->st_gid != ::getegid()))
        (void)!::fchown(fd, old->st_uid, old->st_gid);  // only root can; others keep their own file
    ok = ok && WriteAll(fd, data) && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return {ReplaceStatus::Failed, error};
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        // A sticky directory, or a file that is a mount point of its own, refuses the rename.
        error = errno;
        ::unlink(tmp.c_str());
        const bool refused = error == EACCES || error == EPERM || error == EBUSY || error == EXDEV;
        return {refused ? ReplaceStatus::DirectoryRefused : ReplaceStatus::Failed, error};
    }
    // The rename itself lives in the directory: flush it too, or a power cut may undo it. The
    // new content is in place by now whatever this says, so it is not a failure of the write.
    SyncDirectory(DirectoryOf(path));
    return {ReplaceStatus::Replaced, 0};
}

bool OverwriteInPlace(const std::string& path, std::string_view data, std::string_view old)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st = {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && !S_ISREG(st.st_mode)) {
        ok = false;
        errno = EINVAL;
    } else if (ok) {
        ok = WriteAll(fd, data) && ::ftruncate(fd, static_cast<off_t>(data.size())) == 0 && ::fsync(fd) == 0;
        const int error = errno;
        if (!ok && ::lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, old))
            (void)!::ftruncate(fd, static_cast<off_t>(old.size()));
        errno = error;
    }
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    errno = error;
    return ok;
}

std::string ReplaceFileContents(const std::string& path, std::string_view data)
{
    const std::string target = ResolveLinks(path);
    if (target.empty())
        return FileErrorText(path, errno);
    struct stat st = {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        return FileErrorText(path, errno);
    if (exists && S_ISDIR(st.st_mode))
        return FileErrorText(path, EISDIR);
    // A FIFO or a device of that name is not ours to replace by a plain file.
    if (exists && !S_ISREG(st.st_mode))
        return path + ": not a regular file";
    const ReplaceResult result = ReplaceFile(target, data, exists ? &st : nullptr);
    return result.status == ReplaceStatus::Replaced ? std::string() : FileErrorText(path, result.error);
}

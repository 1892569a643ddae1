#include "recorder/DriveLog.h"

#include "gps/GpsFix.h"
#include "gps/NmeaChecksum.h"
#include "gps/NmeaParse.h"
#include "platform/DurableFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// "YYYY-MM-DD_HH-MM-SS": the part of a recorder file's name before any "_N" and ".nmea".
constexpr std::size_t kStampLength = 19;
constexpr const char kExtension[] = ".nmea";
constexpr int kMaxSuffix = 1000;
// An NMEA sentence with room to spare; anything longer is not one the log is named by.
constexpr std::size_t kMaxSentence = 128;

bool IsDigits(const std::string& s, std::size_t from, std::size_t count)
{
    if (from + count > s.size())
        return false;
    return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(from),
                       s.begin() + static_cast<std::ptrdiff_t>(from + count),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// The "_N" number of a recorder file's name; 1 without one.
int SuffixOf(const std::string& name)
{
    return name[kStampLength] == '_' ? std::atoi(name.c_str() + kStampLength + 1) : 1;
}

struct OldFile
{
    std::string name;
    std::uint64_t size;
};

// Oldest first: by the time in the name, then by the suffix that a clash added.
bool Older(const OldFile& a, const OldFile& b)
{
    const int order = a.name.compare(0, kStampLength, b.name, 0, kStampLength);
    return order != 0 ? order < 0 : SuffixOf(a.name) < SuffixOf(b.name);
}

std::string BaseName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A valid RMC with a date: its UTC.
bool FixTime(const std::string& line, SystemTime* utc)
{
    if (!NmeaChecksumMatches(line) || NmeaSentenceKind(line) != GPSDATA_RMC)
        return false;
    const RmcUpdate rmc = NmeaParseRmc(line);
    std::int64_t ticks = 0;
    // A missing date leaves month and day at 0, which is no time at all.
    if (!rmc.valid || !SystemTimeToFileTime(rmc.time, &ticks))
        return false;
    *utc = rmc.time;
    return true;
}

}  // namespace

CDriveLog::CDriveLog(Report report, UtcClock utcNow)
    : m_report(std::move(report))
    , m_utcNow(std::move(utcNow))
{}

CDriveLog::~CDriveLog()
{
    Close();
}

std::string CDriveLog::FileName(const SystemTime& utc, int suffix)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u_%02u-%02u-%02u", unsigned{utc.wYear}, unsigned{utc.wMonth},
                  unsigned{utc.wDay}, unsigned{utc.wHour}, unsigned{utc.wMinute}, unsigned{utc.wSecond});
    std::string name = buf;
    if (suffix > 1)
        name += "_" + std::to_string(suffix);
    return name + kExtension;
}

bool CDriveLog::IsLogName(const std::string& name)
{
    const std::size_t extLength = sizeof kExtension - 1;
    if (name.size() < kStampLength + extLength
        || name.compare(name.size() - extLength, extLength, kExtension) != 0)
        return false;
    const std::string& s = name;
    const bool stamp = IsDigits(s, 0, 4) && s[4] == '-' && IsDigits(s, 5, 2) && s[7] == '-'
        && IsDigits(s, 8, 2) && s[10] == '_' && IsDigits(s, 11, 2) && s[13] == '-' && IsDigits(s, 14, 2)
        && s[16] == '-' && IsDigits(s, 17, 2);
    if (!stamp)
        return false;
    const std::size_t rest = name.size() - extLength - kStampLength;
    if (rest == 0)
        return true;
    // "_N" with N from 2, without leading zeros.
    return rest >= 2 && s[kStampLength] == '_' && s[kStampLength + 1] != '0'
        && IsDigits(s, kStampLength + 1, rest - 1);
}

bool CDriveLog::Open(const std::string& dir, std::uint64_t capBytes, const SystemTime& startUtc)
{
    Close();
    m_strDir = dir;
    m_nCapBytes = capBytes;
    m_startUtc = startUtc;
    m_bLost = false;
    return Create(startUtc);
}

bool CDriveLog::Create(const SystemTime& startUtc)
{
    m_nFileBytes = 0;
    m_nOtherBytes = 0;
    m_bDirty = false;
    m_bNamedByFix = false;
    m_strLine.clear();
    // A new file for every start: a name already there, from an earlier start in the same second
    // or a drive named by its fix, is never appended to.
    for (int suffix = 1; suffix <= kMaxSuffix && m_fd < 0; ++suffix) {
        m_strPath = m_strDir + "/" + FileName(startUtc, suffix);
        m_fd = ::open(m_strPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (m_fd < 0 && errno != EEXIST) {
            Fail(m_strPath, errno);
            return false;
        }
    }
    if (m_fd < 0) {
        Fail(m_strPath, EEXIST);
        return false;
    }
    // Held while this program writes it: an empty log that nobody holds was left by a kill.
    ::flock(m_fd, LOCK_EX | LOCK_NB);
    m_place.Take(m_strDir);
    m_lastSync = std::chrono::steady_clock::now();
    SyncDirectory(m_strDir);
    RemoveAbandonedEmptyLogs();
    ApplyCap();
    return true;
}

void CDriveLog::OnBytes(const std::uint8_t* data, std::size_t size)
{
    if (m_bLost && std::chrono::steady_clock::now() - m_lastSync >= kSyncPeriod)
        TryResume();
    if (m_fd < 0 || size == 0)
        return;
    if (!WriteAll(m_fd, std::string_view(reinterpret_cast<const char*>(data), size))) {
        Fail(m_strPath, errno);
        return;
    }
    m_nFileBytes += size;
    m_bDirty = true;
    if (!m_bNamedByFix)
        WatchForFix(data, size);
    if (std::chrono::steady_clock::now() - m_lastSync >= kSyncPeriod)
        Flush();
    if (m_fd >= 0 && m_nOtherBytes > 0 && m_nOtherBytes + m_nFileBytes > m_nCapBytes)
        ApplyCap();
}

void CDriveLog::Flush()
{
    if (m_fd < 0 || !m_bDirty)
        return;
    if (::fdatasync(m_fd) != 0) {
        Fail(m_strPath, errno);
        return;
    }
    m_bDirty = false;
    m_lastSync = std::chrono::steady_clock::now();
    if (const std::string gone = m_place.WhatWentAway(m_fd, m_strPath); !gone.empty()) {
        m_bLost = true;
        if (m_report)
            m_report(gone + ": the recording goes on in a new log once the directory is there again");
        // Whatever the file holds is where the directory went; its path may name another file now.
        ::close(m_fd);
        m_fd = -1;
    }
}

void CDriveLog::Close()
{
    Flush();
    m_bLost = false;
    CloseAndDropIfEmpty();
}

// A start at which the receiver said nothing, or a disk that took nothing, leaves no empty file.
void CDriveLog::CloseAndDropIfEmpty()
{
    if (m_fd < 0)
        return;
    struct stat file;
    struct stat named;
    // Only the file this descriptor has, by its name in a directory that is still in place.
    const bool empty = ::fstat(m_fd, &file) == 0 && file.st_size == 0 && file.st_nlink > 0
        && ::lstat(m_strPath.c_str(), &named) == 0 && named.st_ino == file.st_ino
        && named.st_dev == file.st_dev;
    ::close(m_fd);
    m_fd = -1;
    if (empty && ::unlink(m_strPath.c_str()) == 0)
        SyncDirectory(m_strDir);
}

void CDriveLog::Fail(const std::string& what, int error)
{
    CloseAndDropIfEmpty();
    if (m_report)
        m_report(FileErrorText(what, error));
}

// A directory by the path is there again: a new log in it, named by the clock now.
void CDriveLog::TryResume()
{
    m_lastSync = std::chrono::steady_clock::now();
    if (!m_place.IsBack())
        return;
    m_bLost = false;
    Create(m_utcNow ? m_utcNow() : m_startUtc);
}

// Empty logs of the name pattern that no running program holds: left by a run that was killed
// before its receiver said anything.
void CDriveLog::RemoveAbandonedEmptyLogs()
{
    DIR* dir = ::opendir(m_strDir.c_str());
    if (dir == nullptr)
        return;
    const std::string current = BaseName(m_strPath);
    bool removed = false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat st;
        if (name == current || !IsLogName(name)
            || ::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
            || st.st_size != 0)
            continue;
        const int fd = ::openat(::dirfd(dir), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Locked: a program writing it is still waiting for its receiver's first byte.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && st.st_size == 0
            && ::unlinkat(::dirfd(dir), name.c_str(), 0) == 0)
            removed = true;
        ::close(fd);
    }
    ::closedir(dir);
    if (removed)
        SyncDirectory(m_strDir);
}

// A line assembly of its own, from '$' to LF, only until the first valid fix has named the file.
void CDriveLog::WatchForFix(const std::uint8_t* data, std::size_t size)
{
    for (std::size_t i = 0; i < size && !m_bNamedByFix; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '$')
            m_strLine.assign(1, c);
        else if (m_strLine.empty())
            continue;
        else if (c == '\n') {
            SystemTime utc;
            if (FixTime(m_strLine, &utc))
                RenameForFix(utc);
            m_strLine.clear();
        } else if (m_strLine.size() < kMaxSentence)
            m_strLine += c;
        else
            m_strLine.clear();
    }
}

void CDriveLog::RenameForFix(const SystemTime& utc)
{
    m_bNamedByFix = true;
    for (int suffix = 1; suffix <= kMaxSuffix; ++suffix) {
        const std::string target = m_strDir + "/" + FileName(utc, suffix);
        if (target == m_strPath)
            return;
        // Never over another file: a drive whose fix time another start already took gets a suffix.
        if (::renameat2(AT_FDCWD, m_strPath.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            m_strPath = target;
            SyncDirectory(m_strDir);
            return;
        }
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS) {
            // The bytes go on into the file under its start name.
            if (m_report)
                m_report(FileErrorText(target, errno));
            return;
        }
        // A file system without the no-replace rename: look first, then rename.
        struct stat st;
        if (::lstat(target.c_str(), &st) == 0)
            continue;
        if (::rename(m_strPath.c_str(), target.c_str()) == 0) {
            m_strPath = target;
            SyncDirectory(m_strDir);
        } else if (m_report)
            m_report(FileErrorText(target, errno));
        return;
    }
}

void CDriveLog::ApplyCap()
{
    std::vector<OldFile> files;
    const std::string current = BaseName(m_strPath);
    DIR* dir = ::opendir(m_strDir.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat st;
        if (name == current || !IsLogName(name)
            || ::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        files.push_back({name, static_cast<std::uint64_t>(st.st_size)});
    }
    ::closedir(dir);
    std::sort(files.begin(), files.end(), Older);

    std::uint64_t others = 0;
    for (const OldFile& file : files)
        others += file.size;
    for (const OldFile& file : files) {
        if (others + m_nFileBytes <= m_nCapBytes)
            break;
        const std::string path = m_strDir + "/" + file.name;
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            if (m_report)
                m_report(FileErrorText(path, errno));
            // Not tried again at every chunk of this run.
            others = 0;
            break;
        }
        others -= file.size;
    }
    // With no other file left the cap has nothing more to remove: no look at the directory per chunk.
    m_nOtherBytes = others;
}

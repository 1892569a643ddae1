/*
 * Writes timed runs as comma-separated rows to one file, keeping it to whole lines even after a
 * power cut or a full disk. Open cuts off an unfinished last line and gives an empty file its
 * header; Append then adds one row and waits for the disk. A failure closes the file and is
 * reported once, after which Append returns false until the log is opened again.
 */
#include "trip/RunLog.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ErrorText(int error)
{
    char buf[256];
    // The GNU strerror_r returns the text, which may lie outside buf, so its result is used and
    // not buf itself.
    return strerror_r(error, buf, sizeof buf);
}

// Fixed decimals with "." whatever the locale.
std::string Fixed(double value, int decimals)
{
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::string Seconds(const std::optional<double>& s)
{
    return s ? Fixed(*s, 3) : std::string();
}

}  // namespace

CRunLog::CRunLog(Report report)
    : m_report(std::move(report))
{}

CRunLog::~CRunLog()
{
    Close();
}

std::string CRunLog::FormatRow(const RunRow& row)
{
    // An absent value leaves its column empty but keeps its comma, so a row has eleven columns
    // whatever is known.
    std::string line = Iso8601Utc(row.stStart);
    line += ',' + (row.where ? Fixed(row.where->dLat, 6) : std::string());
    line += ',' + (row.where ? Fixed(row.where->dLon, 6) : std::string());
    line += ',' + Fixed(row.dTargetSpeed, 0);
    line += ',' + Fixed(row.dTargetDistance, 0);
    line += ',' + Seconds(row.timeToSpeed);
    line += ',' + Seconds(row.timeToDistance);
    line += ',' + Seconds(row.preciseToSpeed);
    line += ',' + Seconds(row.preciseToDistance);
    line += ',' + std::to_string(row.nAltMin);
    line += ',' + std::to_string(row.nAltMax);
    return line + '\n';
}

bool CRunLog::Open(const std::string& dir)
{
    Close();
    m_strPath = dir + "/" + kFileName;
    m_fd = ::open(m_strPath.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        Fail(errno);
        return false;
    }
    // Comes before the size is read: a file holding just part of a header is cut to nothing and so
    // gets a new one.
    if (!CutPartialRow())
        return false;
    struct stat st;
    if (::fstat(m_fd, &st) != 0) {
        Fail(errno);
        return false;
    }
    if (st.st_size == 0 && !WriteWhole(kHeader))
        return false;
    return true;
}

bool CRunLog::Append(const RunRow& row)
{
    return m_fd >= 0 && WriteWhole(FormatRow(row));
}

void CRunLog::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// A row a power cut interrupted has no newline yet: everything after the last newline goes.
bool CRunLog::CutPartialRow()
{
    off_t end = ::lseek(m_fd, 0, SEEK_END);
    if (end < 0) {
        Fail(errno);
        return false;
    }
    off_t keep = end;
    char buf[4096];
    // Reads back from the end in blocks until a newline turns up. A file of 10000 bytes is read
    // from 5904, then 1808, then 0; with no newline at all keep ends at 0 and everything goes.
    while (keep > 0) {
        const off_t from = keep > static_cast<off_t>(sizeof buf) ? keep - static_cast<off_t>(sizeof buf) : 0;
        const ssize_t n = ::pread(m_fd, buf, static_cast<std::size_t>(keep - from), from);
        if (n != keep - from) {
            Fail(n < 0 ? errno : EIO);
            return false;
        }
        const void* newline = ::memrchr(buf, '\n', static_cast<std::size_t>(n));
        if (newline != nullptr) {
            keep = from + (static_cast<const char*>(newline) - buf) + 1;
            break;
        }
        keep = from;
    }
    if (keep == end)
        return true;
    if (::ftruncate(m_fd, keep) != 0 || ::fdatasync(m_fd) != 0) {
        Fail(errno);
        return false;
    }
    return true;
}

// One write() of the whole text: O_APPEND puts it after the last row in one piece. A short
// write (a full disk) is taken back so that no partial row stays.
bool CRunLog::WriteWhole(const std::string& text)
{
    const off_t before = ::lseek(m_fd, 0, SEEK_END);
    ssize_t n = 0;
    do
        n = ::write(m_fd, text.data(), text.size());
    while (n < 0 && errno == EINTR);
    if (n != static_cast<ssize_t>(text.size())) {
        // Saved first, as the calls below may change errno. A short write sets no errno, so it is
        // reported as a full disk.
        const int error = n < 0 ? errno : ENOSPC;
        if (n > 0 && before >= 0 && ::ftruncate(m_fd, before) == 0)
            ::fdatasync(m_fd);
        Fail(error);
        return false;
    }
    if (::fdatasync(m_fd) != 0) {
        Fail(errno);
        return false;
    }
    return true;
}

void CRunLog::Fail(int error)
{
    // Closing first leaves m_fd at -1 by the time the report runs; m_strPath stays for its text.
    Close();
    if (m_report)
        m_report(m_strPath + ": " + ErrorText(error));
}

/*
 * Keeps completed runs as lines of a CSV file through one descriptor, which doubles as the state:
 * negative means closed. Opening repairs the file first, cutting a torn last row, then widening an
 * old layout, then writing the header if nothing is left. Each append first checks that the
 * directory is still in place and may reopen the log there, then writes the formatted row whole.
 * Failures close the descriptor before they are reported, so later rows are refused unless the
 * directory's disappearance was the cause.
 */
#include "recorder/RunLog.h"

#include "platform/DurableFile.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fixed decimals with "." whatever the locale.
std::string Fixed(double value, int decimals)
{
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    // A value whose digits do not fit the buffer gives an empty column rather than a truncated
    // number.
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::string Seconds(const std::optional<double>& s)
{
    return s ? Fixed(*s, 3) : std::string();
}

std::string Optional(const std::optional<double>& value, int decimals)
{
    return value ? Fixed(*value, decimals) : std::string();
}

const char* KindName(RunRow::Kind kind)
{
    switch (kind) {
    case RunRow::Kind::Braking: return "braking";
    case RunRow::Kind::Rolling: return "rolling";
    case RunRow::Kind::Standing: break;
    }
    return "standing";
}

// The columns after the first eleven, from run_kind on, each after a comma.
std::string NewColumns(const RunRow& row)
{
    const bool standing = row.kind == RunRow::Kind::Standing;
    const RunQualityFigures& q = row.quality;
    std::string line = std::string(",") + KindName(row.kind);
    line += ',' + (standing ? std::string() : Fixed(row.dFromKmh, 0));
    line += ',' + (standing ? std::string() : Fixed(row.dToKmh, 0));
    line += ',' + (standing ? std::string() : Fixed(row.dSeconds, 3));
    line += ',' + (standing ? std::string() : Fixed(row.dMetres, 2));
    line += ',' + Optional(row.trapSpeed, 2);
    line += ',' + (q.minSatellites ? std::to_string(*q.minSatellites) : std::string());
    line += ',' + Optional(q.maxHdop, 1);
    line += ',' + Optional(q.slopePct, 2);
    // The flag is written only when satellites or HDOP are known, so that "0" means a judged fix
    // and not an unjudged one.
    line += ',' + std::string(q.minSatellites || q.maxHdop ? (q.bWeakFix ? "1" : "0") : "");
    return line;
}

// The empty columns a row of the first files lacks: a standing start of which nothing more is known.
constexpr const char kFirstRowsTail[] = ",standing,,,,,,,,,";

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
    const bool standing = row.kind == RunRow::Kind::Standing;
    std::string line = Iso8601Utc(row.stStart);
    line += ',' + (row.where ? Fixed(row.where->dLat, 6) : std::string());
    line += ',' + (row.where ? Fixed(row.where->dLon, 6) : std::string());
    if (standing) {
        line += ',' + Fixed(row.dTargetSpeed, 0);
        line += ',' + Fixed(row.dTargetDistance, 0);
        line += ',' + Seconds(row.timeToSpeed);
        line += ',' + Seconds(row.timeToDistance);
        line += ',' + Seconds(row.preciseToSpeed);
        line += ',' + Seconds(row.preciseToDistance);
        line += ',' + std::to_string(row.nAltMin);
        line += ',' + std::to_string(row.nAltMax);
    } else {
        // Eight commas for the eight empty columns from target speed to highest altitude; with the
        // time and position before them that makes eleven, so run_kind lands in the same column
        // for each kind.
        line += ",,,,,,,,";
    }
    return line + NewColumns(row) + '\n';
}

bool CRunLog::Open(const std::string& dir)
{
    Close();
    m_bMoved = false;
    m_bToldMissing = false;
    m_place.Take(dir);
    m_strPath = dir + "/" + kFileName;
    // Read access is needed too, since the repair steps below read the file back through this
    // descriptor.
    m_fd = ::open(m_strPath.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        Fail(errno);
        return false;
    }
    // The order matters: widening relies on each row ending in a newline, which the cut ensures. A
    // file holding only a torn header is cut to nothing and gets the header below.
    if (!CutPartialRow() || !UpgradeFirstColumns())
        return false;
    struct stat st;
    if (::fstat(m_fd, &st) != 0) {
        Fail(errno);
        return false;
    }
    if (st.st_size == 0) {
        if (!WriteWhole(kHeader))
            return false;
        // A file made now keeps its name after a power cut as well as its rows.
        SyncDirectory(dir);
    }
    return true;
}

bool CRunLog::Append(const RunRow& row)
{
    return ReadyForRow() && WriteWhole(FormatRow(row));
}

bool CRunLog::ReadyForRow()
{
    if (m_fd >= 0 && !m_place.WhatWentAway(m_fd, m_strPath).empty()) {
        // The drive log has said so; rows wait for a directory to go into.
        Close();
        m_bMoved = true;
    }
    // Closed without m_bMoved means a failure ended the log or it was never opened, and then no
    // reopening is tried.
    if (m_fd >= 0 || !m_bMoved)
        return m_fd >= 0;
    if (m_place.IsBack())
        return Open(std::string(m_place.Path()));
    if (!m_bToldMissing && m_report) {
        const std::string gone = m_place.WhatWentAway(-1, m_strPath);
        m_report((gone.empty() ? m_strPath : gone) + ": the run is not kept in " + kFileName);
    }
    // Stays set until Open clears it, so further runs without a directory are refused silently.
    m_bToldMissing = true;
    return false;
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
    // Searches backwards in blocks for the last newline. With 5000 bytes and that newline at
    // offset 4000, the first block starts at 904, finds it at index 3096 and keeps 4001 bytes.
    // Without any newline keep reaches 0 and the whole file is emptied.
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

bool CRunLog::UpgradeFirstColumns()
{
    const std::size_t headerLength = sizeof kFirstHeader - 1;
    std::string head(headerLength, '\0');
    const ssize_t n = ::pread(m_fd, head.data(), headerLength, 0);
    // The compared text includes the newline, so the current header, which has a comma there, does
    // not match and its file is left alone.
    if (n != static_cast<ssize_t>(headerLength) || head != kFirstHeader)
        return true;
    std::string text;
    char buf[4096];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(m_fd, buf, sizeof buf, at);
        if (got < 0) {
            Fail(errno);
            return false;
        }
        if (got == 0)
            break;
        text.append(buf, static_cast<std::size_t>(got));
        at += got;
    }
    std::string upgraded = kHeader;
    for (std::size_t from = headerLength; from < text.size();) {
        const std::size_t end = text.find('\n', from);  // every row ends in one: CutPartialRow
        if (end == std::string::npos)
            break;
        upgraded.append(text, from, end - from);
        upgraded += kFirstRowsTail;
        upgraded += '\n';
        from = end + 1;
    }
    // Whole or not at all: a power cut leaves the old file or the new one.
    const std::string failure = ReplaceFileContents(m_strPath, upgraded);
    if (!failure.empty()) {
        Close();
        if (m_report)
            m_report(failure);
        return false;
    }
    ::close(m_fd);
    // A descriptor stays with the file it was opened on, not with the name, so the path is opened
    // again for the rows to come. Without O_CREAT, a file that is gone is a failure and not a new
    // file lacking its header.
    m_fd = ::open(m_strPath.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
    if (m_fd < 0) {
        Fail(errno);
        return false;
    }
    return true;
}

// O_APPEND puts the text after the last row; a row the disk cannot take whole is taken back.
bool CRunLog::WriteWhole(const std::string& text)
{
    if (AppendWhole(m_fd, text))
        return true;
    Fail(errno);
    return false;
}

// The error comes in as a value because closing may change errno. m_bMoved stays as it is, so a
// failed log is not reopened by the next row.
void CRunLog::Fail(int error)
{
    Close();
    if (m_report)
        m_report(FileErrorText(m_strPath, error));
}

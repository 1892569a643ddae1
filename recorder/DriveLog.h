#pragma once
#include "gps/ByteSink.h"
#include "platform/DirectoryPlace.h"
#include "platform/SystemTime.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The receiver's bytes of one program run, kept as received in DIR/YYYY-MM-DD_HH-MM-SS.nmea.
// The file is made under the start time's name and renamed, on the same descriptor, to the UTC
// of the first valid fix (an RMC with status 'A' and a date) once one arrives; a name already
// taken gets _2, _3, ... Each chunk is written as it comes (no buffering of our own); the file is
// flushed to the disk with the first chunk that comes kSyncPeriod or more after the last flush,
// and on Flush (reading paused or ended). Bytes at the receiver's usual 1 Hz thus reach the disk
// as they come; a faster stream is flushed about twice a second. The recorder files of the
// directory (that name pattern only, never the current one) are removed oldest first while they
// hold more than the size cap together.
//
// A log is never left empty: one that got no byte is removed when it closes, also after a
// failure, and the empty logs of the name pattern that a killed run left are removed when a log
// is made (the one a running program writes is locked and kept). A write or flush failure (a
// full disk) is reported once and ends the recording. A directory removed, replaced or
// unmounted while recording is noticed at the next flush (the file has no link left, or the
// path names another directory), reported once, and the recording goes on in a new log as soon
// as a directory is there again, looked for at each flush moment while bytes come.
class CDriveLog final : public IByteSink
{
public:
    // "<path>: <reason>", without a newline.
    using Report = std::function<void(const std::string&)>;
    static constexpr std::uint64_t kDefaultCapBytes = 500ull * 1000 * 1000;
    // Half the second a power cut may take: bytes that come at 1 Hz reach the disk as they come.
    static constexpr std::chrono::milliseconds kSyncPeriod{500};

    using UtcClock = std::function<SystemTime()>;

    // utcNow names a log made after the directory came back; unset: the start time of Open.
    explicit CDriveLog(Report report, UtcClock utcNow = {});
    ~CDriveLog() override;  // Close()
    CDriveLog(const CDriveLog&) = delete;
    CDriveLog& operator=(const CDriveLog&) = delete;

    // Makes a new file in dir (which must exist) named by startUtc and applies the cap once.
    // False, reported, when the file cannot be made.
    bool Open(const std::string& dir, std::uint64_t capBytes, const SystemTime& startUtc);
    void OnBytes(const std::uint8_t* data, std::size_t size) override;
    void Flush() override;
    // Flushes and closes; the log takes no more bytes. A log that got none is removed.
    void Close();

    bool IsOpen() const { return m_fd >= 0; }
    // The directory went away while recording; a new log is made once it is back.
    bool IsWaitingForDirectory() const { return m_bLost; }
    // The file now written, or the last one; empty before Open.
    const std::string& Path() const { return m_strPath; }

    // "YYYY-MM-DD_HH-MM-SS.nmea", or with "_N" before ".nmea" when suffix is 2 or more.
    static std::string FileName(const SystemTime& utc, int suffix = 1);
    // True for the names FileName makes.
    static bool IsLogName(const std::string& name);

private:
    bool Create(const SystemTime& startUtc);
    void Fail(const std::string& what, int error);
    void CloseAndDropIfEmpty();
    void TryResume();
    void RemoveAbandonedEmptyLogs();
    void WatchForFix(const std::uint8_t* data, std::size_t size);
    void RenameForFix(const SystemTime& utc);
    void ApplyCap();

    Report m_report;
    UtcClock m_utcNow;
    SystemTime m_startUtc;
    int m_fd = -1;
    CDirectoryPlace m_place;  // the directory the log was made in, as it was then
    bool m_bLost = false;     // see IsWaitingForDirectory
    std::string m_strDir;
    std::string m_strPath;
    std::uint64_t m_nCapBytes = kDefaultCapBytes;
    std::uint64_t m_nFileBytes = 0;   // written to the current file
    std::uint64_t m_nOtherBytes = 0;  // the other recorder files, as last counted
    bool m_bDirty = false;            // written since the last fdatasync
    std::chrono::steady_clock::time_point m_lastSync;
    bool m_bNamedByFix = false;
    std::string m_strLine;  // the sentence being assembled while no valid fix has come
};

/*
 * Ties one program run's recording together: it prepares the directory, opens the drive log and
 * attaches it to the receiver as byte sink, then opens the run log beside it. From then on the
 * receiver feeds the drive log directly, while runs reach the run log through the run recorder.
 */
#include "recorder/DriveRecorder.h"

#include "gps/GpsReceiver.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

void ReportToStderr(const std::string& failure)
{
    std::fprintf(stderr, "verstel: drive recorder: %s\n", failure.c_str());
    std::fflush(stderr);
}

}  // namespace

CDriveRecorder::CDriveRecorder(const RecorderSettings& settings, CGpsReceiver& gps,
                               const SystemTime& startUtc, Report report)
    : m_gps(gps)
    , m_report(report ? std::move(report) : Report(ReportToStderr))
    , m_driveLog(m_report, &CDriveRecorder::UtcNow)
    , m_runLog(m_report)
    , m_runs(m_runLog)
{
    if (settings.strDir.empty())
        return;
    std::error_code error;
    std::filesystem::create_directories(settings.strDir, error);
    // One line for a directory that cannot be used, rather than one per file in it.
    if (!error && ::access(settings.strDir.c_str(), W_OK | X_OK) != 0)
        error.assign(errno, std::generic_category());
    if (error) {
        m_report(settings.strDir + ": " + error.message());
        return;
    }
    // The sink is attached only to a log that opened. The run log is opened either way, so a
    // failure of one file does not stop the other.
    if (m_driveLog.Open(settings.strDir, settings.nCapBytes, startUtc))
        m_gps.SetByteSink(&m_driveLog);
    m_runLog.Open(settings.strDir);
}

CDriveRecorder::~CDriveRecorder()
{
    // The reader must be gone before the log it writes.
    m_gps.SetByteSink(nullptr);
}

SystemTime CDriveRecorder::UtcNow()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The remainder keeps the part within the second: 1700000000250 ms since the epoch gives 250.
    const auto ms
        = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    SystemTime t;
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1.
    t.wYear = static_cast<std::uint16_t>(utc.tm_year + 1900);
    t.wMonth = static_cast<std::uint16_t>(utc.tm_mon + 1);
    t.wDayOfWeek = static_cast<std::uint16_t>(utc.tm_wday);
    t.wDay = static_cast<std::uint16_t>(utc.tm_mday);
    t.wHour = static_cast<std::uint16_t>(utc.tm_hour);
    t.wMinute = static_cast<std::uint16_t>(utc.tm_min);
    t.wSecond = static_cast<std::uint16_t>(utc.tm_sec);
    t.wMilliseconds = static_cast<std::uint16_t>(ms);
    return t;
}

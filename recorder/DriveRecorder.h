#pragma once
#include "recorder/RecorderSettings.h"
#include "recorder/RunRecorder.h"
#include "recorder/DriveLog.h"
#include "recorder/RunLog.h"

#include <functional>
#include <string>

class CGpsReceiver;

// The drive recorder of one program run: the receiver's bytes into a drive log of the
// directory, and the runs the meter completes into its runs.csv. A directory that cannot be made
// or written, or a failure later on (a full disk), is reported as one line and the recording of
// that file ends; the dashboard goes on.
class CDriveRecorder
{
public:
    // Gets "<path>: <reason>"; by default written to stderr as "verstel: drive recorder: ...".
    using Report = std::function<void(const std::string&)>;

    // Records nothing when the settings name no directory. The receiver must be stopped; it is
    // stopped again when the recorder goes.
    CDriveRecorder(const RecorderSettings& settings, CGpsReceiver& gps, const SystemTime& startUtc,
                   Report report = {});
    ~CDriveRecorder();
    CDriveRecorder(const CDriveRecorder&) = delete;
    CDriveRecorder& operator=(const CDriveRecorder&) = delete;

    // What the dashboard gives each completed run; null when runs.csv is not kept.
    CRunRecorder* Runs() { return m_runLog.IsOpen() ? &m_runs : nullptr; }

    // The computer's clock, in UTC.
    static SystemTime UtcNow();

private:
    CGpsReceiver& m_gps;
    Report m_report;
    CDriveLog m_driveLog;
    CRunLog m_runLog;
    CRunRecorder m_runs;
};

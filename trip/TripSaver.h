#pragma once
#include "trip/TripRecord.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// When the trip values are written, so that a power cut loses at most the last kPeriodMs of
// driving while a parked car writes nothing:
// - values that changed are written at once when the last write (or attempt) is kPeriodMs or
//   more ago, else when that much time has passed (the owner calls Update at DueAt);
// - a change of where and when the last fix was alone is no reason to write (parked with the
//   engine running, fixes keep coming); it goes along with the next write;
// - a reset tap writes at once (Save), a clean stop writes whatever differs (SaveIfChanged).
// A write that fails is tried again kPeriodMs later; its reason is reported once, and again
// only when it changes (or after a write succeeded). Times are the owner's monotonic
// milliseconds; the saver reads no clock.
class CTripSaver
{
public:
    static constexpr std::int64_t kPeriodMs = 10000;

    // Writes the record and returns "" or the reason it could not.
    using Writer = std::function<std::string(const TripRecord&)>;
    // One line of text about a write that failed, without a newline.
    using Reporter = std::function<void(const std::string&)>;

    // onDisk: what the file holds as far as this run is concerned (the values it started with).
    // told: a reason the owner has told already (reading the file); a write failing for it is
    // not told again.
    CTripSaver(Writer write, Reporter report, const TripRecord& onDisk, std::string told = {});

    // The values as they stand (after a fix, or at DueAt).
    void Update(const TripRecord& values, std::int64_t nowMs);
    // Written now whatever the time of the last write (a reset tap, a file to be made whole).
    void Save(const TripRecord& values, std::int64_t nowMs);
    // Written now when anything differs from the file, where and when the last fix was too.
    void SaveIfChanged(const TripRecord& values, std::int64_t nowMs);

    // When Update should be called again for values still waiting; none when nothing waits.
    std::optional<std::int64_t> DueAt() const;
    // What the file holds after the last write that succeeded.
    const TripRecord& Written() const { return m_written; }

private:
    void Write(const TripRecord& values, std::int64_t nowMs);

    Writer m_write;
    Reporter m_report;
    TripRecord m_written;
    bool m_bPending = false;  // values changed since m_written, not yet written
    std::optional<std::int64_t> m_lastAttemptMs;
    std::string m_strLastFailure;  // reported; empty after a write that succeeded
};

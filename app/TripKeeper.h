#pragma once
#include "app/TripStateFile.h"
#include "trip/TripSaver.h"

#include <cstdint>
#include <optional>
#include <string>

class CTripComputer;

// Keeps the trip computer's values across restarts: takes them back from the state file at the
// start and has the saver write them while the program runs (see CTripSaver for when). The
// owner passes its monotonic milliseconds and calls OnValues again at DueAt.
class CTripKeeper
{
public:
    // Lines about the state file, without newline; by default "verstel: trip state: <line>" on
    // stderr.
    using Reporter = CTripSaver::Reporter;

    // startAtZero: the values start at zero instead of the kept ones; the file is still kept.
    CTripKeeper(std::string statePath, bool startAtZero, Reporter report = {});
    CTripKeeper(const CTripKeeper&) = delete;
    CTripKeeper& operator=(const CTripKeeper&) = delete;

    // StartAtZero of section [Trip] in the settings file: "1" starts at zero; anything else, or
    // no key, takes the kept values back.
    static bool StartAtZeroSetting(const std::string& iniPath);

    // At the start, before the first fix: the kept values into the trip computer, which shows
    // them. A damaged file is reported and the values read from it are written at once.
    void Restore(CTripComputer& trip, std::int64_t nowMs);
    // After each fix, and at DueAt.
    void OnValues(const CTripComputer& trip, std::int64_t nowMs);
    // After a tap that reset a value, or new run targets: written at once.
    void OnReset(const CTripComputer& trip, std::int64_t nowMs);
    // A clean stop: written when anything differs from the file.
    void OnStop(const CTripComputer& trip, std::int64_t nowMs);
    std::optional<std::int64_t> DueAt() const;

private:
    CTripStateFile m_file;
    bool m_bStartAtZero;
    Reporter m_report;
    std::optional<CTripSaver> m_saver;  // made by Restore
};

#pragma once
#include "trip/TripRecord.h"

#include <string>

// The trip state file: the kept trip values as text (trip/TripStateText.h), read once at the
// start and replaced whole by the durable writer, so that a power cut leaves the old file or
// the new one.
//
// A file that is there but cannot be taken whole (damaged, truncated, from a newer version,
// values out of range, unreadable) gives what could be read, zero for the rest, and is renamed
// aside to "<name>.damaged" (".damaged.2", ... when that is taken) for inspection: the next
// write makes a new file, never over the damaged one. When it cannot be renamed, this run
// writes no file at all.
class CTripStateFile
{
public:
    static constexpr const char* kFileName = "Verstel.trip";

    explicit CTripStateFile(std::string path);
    // The state file beside the settings file.
    static std::string PathBeside(const std::string& iniPath);

    struct Loaded
    {
        TripRecord record;
        // Empty when the file was whole or is not there; else one line (without newline)
        // naming the file, what is wrong and where the damaged file went.
        std::string strProblem;
        // The file was damaged and renamed aside: the values read should be written at once.
        bool bKeptAside = false;
    };
    Loaded Load();

    // "" when written; else "<path>: <reason>".
    std::string Write(const TripRecord& record) const;

    const std::string& Path() const { return m_strPath; }

private:
    // Renames the damaged file aside; returns its new path, or "" with errno set.
    std::string KeepAside(const std::string& target) const;

    std::string m_strPath;
    std::string m_strRefusal;  // why this run writes no file; empty when it may
};

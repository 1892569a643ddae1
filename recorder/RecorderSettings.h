#pragma once
#include <cstdint>
#include <string>

// Where the drive recorder keeps its files, and how much its drive logs may take together.
struct RecorderSettings
{
    std::string strDir;  // empty: nothing is recorded
    std::uint64_t nCapBytes = 0;
};

// Section [Recorder] of the settings file, apart from the seed's [Config]: LogDir (a relative
// path is taken from the working directory) and MaxMB (megabytes of 1 000 000 bytes, 1 to
// 1 000 000; anything else, or no key, gives 500). A directory given on the command line wins
// over LogDir.
constexpr const char* kRecorderSection = "Recorder";
constexpr int kDefaultMaxMB = 500;
constexpr int kLargestMaxMB = 1000000;

RecorderSettings ReadRecorderSettings(const std::string& iniPath, const std::string& workDir,
                                      const std::string& commandLineDir);

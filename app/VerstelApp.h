#pragma once
#include "gps/GpsReceiver.h"
#include "platform/ISoundPlayer.h"
#include "platform/SharedFonts.h"
#include "trip/RollingIntervals.h"
#include "trip/RunSettings.h"
#include "trip/LookChoice.h"
#include "trip/SpeedLimits.h"

#include <string>
#include <vector>

struct SettingKey;
class CRunRecorder;

// The application object: the settings of Verstel.ini, the GPS link and the shared fonts.
// Settings members are read and written directly, a group of settings as one record that the
// dialogs take and give back; each writer stores the group's keys in the file.
class CVerstelApp
{
public:
    // Uses the process's working directory, never the executable's.
    CVerstelApp();
    // Uses the given directory as the working directory (tests and tools).
    explicit CVerstelApp(const std::string& workDir);
    CVerstelApp(const CVerstelApp&) = delete;
    CVerstelApp& operator=(const CVerstelApp&) = delete;

    // A fresh installation in workDir: that working directory and its settings file, and
    // every setting at the value its key has when the file lacks it. Reads no file.
    void ResetSettings(const std::string& workDir);

    void ReadGpsSettings();
    void ReadSpeedSettings();
    void ReadSpeedControl();
    void ReadOdometerSettings();
    void ReadAccelSettings();
    // Key Rolling of section [Runs]: the rolling runs' intervals (no key: the default ones).
    void ReadRollingSettings();
    // Colours and NightBrightness of [Screen]; the dashboard's dialogs never write them.
    void ReadScreenSettings();

    // Each returns false when the file could not be written; the values stay in memory.
    bool WriteGpsSettings();
    bool WriteSpeedSettings();
    bool WriteSpeedControl();
    bool WriteOdometerSettings();
    bool WriteAccelSettings();

    CGpsReceiver m_gps;
    int m_nComPort = 1;
    int m_nBaudRate = 4800;
    SpeedLimits m_speedLimits;  // keys City, Route and Sound
    RunSettings m_runSettings;  // key Accel
    std::vector<RollingInterval> m_rollingIntervals = ParseRollingIntervals(kDefaultRollingIntervals);
    int m_nSpeedControl = 0;
    double m_dOdometerFactor = 1.0;
    LookChoice m_lookChoice = LookChoice::Auto;  // key Colours of [Screen], or --colours
    int m_nNightBrightness = 0;                  // key NightBrightness of [Screen]; 0: off
    std::string m_strAppDir;                     // UTF-8, no trailing "/"
    SharedFonts m_fonts = MakeSharedFonts();
    std::string m_strIniPath;                // m_strAppDir + "/Verstel.ini"
    ISoundPlayer* m_pSoundPlayer = nullptr;  // null plays nothing
    CRunRecorder* m_pRunRecorder = nullptr;  // the drive recorder's runs; null keeps none

private:
    void Init(const std::string& workDir);
    void SetWorkDir(const std::string& workDir);
    void ReadKey(const SettingKey& key);
    bool WriteKey(const SettingKey& key);
};

extern CVerstelApp theApp;

#pragma once
#include "gps/GpsReceiver.h"
#include "platform/ISoundPlayer.h"
#include "platform/LogFont.h"

#include <string>

struct SettingKey;
class CRunRecorder;

// The application object: the settings of Verstel.ini, the GPS link and the shared fonts.
// Settings members are read and written directly; each writer stores its key in the file.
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

    // Each returns false when the file could not be written; the values stay in memory.
    bool WriteGpsSettings();
    bool WriteSpeedSettings();
    bool WriteSpeedControl();
    bool WriteOdometerSettings();
    bool WriteAccelSettings();

    CGpsReceiver m_gps;
    int m_nComPort = 1;
    int m_nBaudRate = 4800;
    int m_nCityLimit1 = 60;
    int m_nCityLimit2 = 120;
    int m_nRouteLimit1 = 90;
    int m_nRouteLimit2 = 150;
    int m_nAccelSpeed = 0;  // the Accel members have no in-memory default
    int m_nAccelDistance = 0;
    int m_nAccelShowTime = 0;
    int m_nSound1 = 1;
    int m_nSound2 = 1;
    int m_nSpeedControl = 0;
    double m_dOdometerFactor = 1.0;
    std::string m_strAppDir;  // UTF-8, no trailing "/"
    LogFont m_lfTimes32;
    LogFont m_lfTimes44;
    LogFont m_lfTimes18;
    LogFont m_lfTimes8;
    LogFont m_lfImpact24;
    LogFont m_lfImpact38;
    std::string m_strIniPath;                // m_strAppDir + "/Verstel.ini"
    ISoundPlayer* m_pSoundPlayer = nullptr;  // null plays nothing
    CRunRecorder* m_pRunRecorder = nullptr;  // the drive recorder's runs; null keeps none

private:
    void Init(const std::string& workDir);
    void SetWorkDir(const std::string& workDir);
    void ReadKey(const SettingKey& key);
    bool WriteKey(const SettingKey& key);
    void FillFonts();
};

extern CVerstelApp theApp;

/*
 * Fills the application's settings from Verstel.ini and writes them back one group at a time. Keys
 * of the settings section go through kSettingKeys: an entry gives the key, its format, its default
 * text and the members it fills, so reading and writing share one description. The rolling
 * intervals and the screen settings lie outside that table, have their own parsing and are only
 * read here. Reads and writes build their file access from m_strIniPath, so the working directory
 * has to be set first.
 */
#include "app/VerstelApp.h"

#include "app/SettingKeys.h"
#include "app/SettingScan.h"
#include "platform/ProfileFile.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <unistd.h>
#include <vector>

// Constructed during static initialization, so the settings are read before main parses its
// options.
CVerstelApp theApp;

namespace {

std::string CurrentDirectory()
{
    std::vector<char> buf(4096);
    while (getcwd(buf.data(), buf.size()) == nullptr) {
        if (errno != ERANGE)
            return ".";  // the directory was removed: relative paths still resolve against it
        // ERANGE means the path did not fit: 4096 bytes become 8192, and so on until it does.
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

}  // namespace

CVerstelApp::CVerstelApp()
{
    Init(CurrentDirectory());
}

CVerstelApp::CVerstelApp(const std::string& workDir)
{
    Init(workDir);
}

void CVerstelApp::Init(const std::string& workDir)
{
    // Must stay first: the readers below take the file's path from it.
    SetWorkDir(workDir);
    ReadGpsSettings();
    ReadSpeedSettings();
    ReadSpeedControl();
    ReadOdometerSettings();
    ReadAccelSettings();
    ReadRollingSettings();
    ReadScreenSettings();
}

void CVerstelApp::ReadKey(const SettingKey& key)
{
    const std::string text = CProfileFile(m_strIniPath).GetString(kSettingsSection, key.szKey, key.szDefault);
    ScanSetting(key.szFormat, text, key.targetsOf(*this));
}

bool CVerstelApp::WriteKey(const SettingKey& key)
{
    const std::string text = FormatSetting(key.szFormat, key.targetsOf(*this));
    return CProfileFile(m_strIniPath).WriteString(kSettingsSection, key.szKey, text);
}

void CVerstelApp::SetWorkDir(const std::string& workDir)
{
    m_strAppDir = workDir;
    // "/home/car/" becomes "/home/car"; a lone "/" is kept here and dropped when the path is
    // joined, giving "/Verstel.ini" and not "//Verstel.ini".
    if (m_strAppDir.size() > 1 && m_strAppDir.back() == '/')
        m_strAppDir.pop_back();
    m_strIniPath = (m_strAppDir == "/" ? "" : m_strAppDir) + "/Verstel.ini";
}

void CVerstelApp::ResetSettings(const std::string& workDir)
{
    SetWorkDir(workDir);
    for (const SettingKey& key : kSettingKeys)
        ScanSetting(key.szFormat, key.szDefault, key.targetsOf(*this));
    // The table does not cover these three, so they are reset by hand; a new setting outside
    // kSettingKeys needs its own line here.
    m_rollingIntervals = ParseRollingIntervals(kDefaultRollingIntervals);
    m_lookChoice = LookChoice::Auto;
    m_nNightBrightness = 0;
}

void CVerstelApp::ReadGpsSettings()
{
    ReadKey(kSettingKeys[KEY_GPS]);
}

void CVerstelApp::ReadSpeedSettings()
{
    ReadKey(kSettingKeys[KEY_CITY]);
    ReadKey(kSettingKeys[KEY_ROUTE]);
    ReadKey(kSettingKeys[KEY_SOUND]);
}

void CVerstelApp::ReadSpeedControl()
{
    ReadKey(kSettingKeys[KEY_SPEEDCONTR]);
}

void CVerstelApp::ReadOdometerSettings()
{
    ReadKey(kSettingKeys[KEY_ODOMETR]);
    // A factor that is not a positive number would stop the odometers, run them backwards
    // or show nan: it reads as 1.0. The file keeps what it holds until a calibration is saved.
    if (!std::isfinite(m_dOdometerFactor) || m_dOdometerFactor <= 0.0)
        m_dOdometerFactor = 1.0;
}

void CVerstelApp::ReadAccelSettings()
{
    ReadKey(kSettingKeys[KEY_ACCEL]);
}

void CVerstelApp::ReadRollingSettings()
{
    m_rollingIntervals = ParseRollingIntervals(
        CProfileFile(m_strIniPath).GetString(kRunsSection, kRollingKey, kDefaultRollingIntervals));
}

void CVerstelApp::ReadScreenSettings()
{
    const std::string text = CProfileFile(m_strIniPath).GetString(kScreenSection, kColoursKey, "auto");
    m_lookChoice = ParseLookChoice(text).value_or(LookChoice::Auto);
    const std::string percent = CProfileFile(m_strIniPath).GetString(kScreenSection, kNightBrightnessKey, "");
    int value = 0;
    const auto [end, ec] = std::from_chars(percent.data(), percent.data() + percent.size(), value);
    // The whole text must be a number from 1 to 100: "80" gives 80, while "", "0", "101", "80%"
    // and " 80" all give 0, which is off.
    m_nNightBrightness
        = ec == std::errc() && end == percent.data() + percent.size() && value >= 1 && value <= 100 ? value
                                                                                                    : 0;
}

bool CVerstelApp::WriteGpsSettings()
{
    return WriteKey(kSettingKeys[KEY_GPS]);
}

bool CVerstelApp::WriteSpeedSettings()
{
    // Each key is attempted even when an earlier one failed.
    const bool city = WriteKey(kSettingKeys[KEY_CITY]);
    const bool route = WriteKey(kSettingKeys[KEY_ROUTE]);
    const bool sound = WriteKey(kSettingKeys[KEY_SOUND]);
    // False can still mean that some of the three keys were stored; nothing is rolled back.
    return city && route && sound;
}

bool CVerstelApp::WriteSpeedControl()
{
    return WriteKey(kSettingKeys[KEY_SPEEDCONTR]);
}

bool CVerstelApp::WriteOdometerSettings()
{
    return WriteKey(kSettingKeys[KEY_ODOMETR]);
}

bool CVerstelApp::WriteAccelSettings()
{
    return WriteKey(kSettingKeys[KEY_ACCEL]);
}

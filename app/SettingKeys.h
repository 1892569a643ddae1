#pragma once
#include "app/SettingScan.h"

#include <array>
#include <vector>

class CVerstelApp;

// One key of section "Config": its format serves both for scanning and for printing.
struct SettingKey
{
    const char* szKey;
    const char* szFormat;
    const char* szDefault;
    // The settings of the application object that the format's numbers go to, in its order.
    std::vector<SettingTarget> (*targetsOf)(CVerstelApp& app);
};

enum SettingKeyIndex {
    KEY_GPS,
    KEY_CITY,
    KEY_ROUTE,
    KEY_SOUND,
    KEY_SPEEDCONTR,
    KEY_ODOMETR,
    KEY_ACCEL,
    KEY_COUNT
};

extern const std::array<SettingKey, KEY_COUNT> kSettingKeys;

constexpr const char* kSettingsSection = "Config";

// Section [Trip], apart from [Config]: StartAtZero=1 starts every trip value at zero at each
// start instead of taking back the kept ones (the state file is still kept).
constexpr const char* kTripSection = "Trip";
constexpr const char* kStartAtZeroKey = "StartAtZero";

// Section [Runs]: Rolling=60-100,80-120 names the speed intervals of the rolling runs (see
// ParseRollingIntervals); an empty value times none.
constexpr const char* kRunsSection = "Runs";
constexpr const char* kRollingKey = "Rolling";
// Section [Screen]: Colours=auto (the default) switches to the night's colours from sunset to
// sunrise, day and night keep one of them; any other value reads as auto. NightBrightness=N (1
// to 100) sets the backlight to N % of its maximum at night; none, or anything else, leaves it.
constexpr const char* kScreenSection = "Screen";
constexpr const char* kColoursKey = "Colours";
constexpr const char* kNightBrightnessKey = "NightBrightness";

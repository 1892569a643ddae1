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

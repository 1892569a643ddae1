#include "app/SettingKeys.h"

#include "app/VerstelApp.h"

using A = CVerstelApp;
using T = std::vector<SettingTarget>;

// Constant-initialised, so theApp can read it during static initialisation.
// clang-format off
constinit const std::array<SettingKey, KEY_COUNT> kSettingKeys = {{
    {"GPS",        "%d,%ld",   "1,4800",       [](A& a) -> T { return {&a.m_nComPort, &a.m_nBaudRate}; }},
    {"City",       "%d,%d",    "60,120",       [](A& a) -> T { return {&a.m_speedLimits.nCity1, &a.m_speedLimits.nCity2}; }},
    {"Route",      "%d,%d",    "90,150",       [](A& a) -> T { return {&a.m_speedLimits.nRoute1, &a.m_speedLimits.nRoute2}; }},
    {"Sound",      "%d,%d",    "1,1",          [](A& a) -> T { return {&a.m_speedLimits.nSound1, &a.m_speedLimits.nSound2}; }},
    {"SpeedContr", "%d",       "0",            [](A& a) -> T { return {&a.m_nSpeedControl}; }},
    {"Odometr",    "%lf",      "1.0",          [](A& a) -> T { return {&a.m_dOdometerFactor}; }},
    {"Accel",      "%d,%d,%d", "100,402,3000", [](A& a) -> T { RunSettings& r = a.m_runSettings; return {&r.nTargetSpeed, &r.nTargetDistance, &r.nShowTime}; }},
}};
// clang-format on

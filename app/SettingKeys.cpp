#include "app/SettingKeys.h"

#include "app/VerstelApp.h"

using A = CVerstelApp;

// Constant-initialised, so theApp can read it during static initialisation.
constinit const std::array<SettingKey, KEY_COUNT> kSettingKeys = {{
    {"GPS", "%d,%ld", "1,4800", {&A::m_nComPort, &A::m_nBaudRate}, 2},
    {"City", "%d,%d", "60,120", {&A::m_nCityLimit1, &A::m_nCityLimit2}, 2},
    {"Route", "%d,%d", "90,150", {&A::m_nRouteLimit1, &A::m_nRouteLimit2}, 2},
    {"Sound", "%d,%d", "1,1", {&A::m_nSound1, &A::m_nSound2}, 2},
    {"SpeedContr", "%d", "0", {&A::m_nSpeedControl}, 1},
    {"Odometr", "%lf", "1.0", {&A::m_dOdometerFactor}, 1},
    {"Accel", "%d,%d,%d", "100,402,3000", {&A::m_nAccelSpeed, &A::m_nAccelDistance, &A::m_nAccelShowTime}, 3},
}};

#include "trip/SpeedControl.h"

#include "app/VerstelApp.h"

#include <string>

namespace {

struct SpeedMode
{
    const char* szText;
    int CVerstelApp::*pLimit1;   // null: off
    int CVerstelApp::*pLimit2;
};

constexpr SpeedMode kModes[3] = {
    {"(выкл)", nullptr, nullptr},
    {"(город)", &CVerstelApp::m_nCityLimit1, &CVerstelApp::m_nCityLimit2},
    {"(трасса)", &CVerstelApp::m_nRouteLimit1, &CVerstelApp::m_nRouteLimit2},
};

const SpeedMode& ModeOf(int mode)
{
    return mode == 1 || mode == 2 ? kModes[mode] : kModes[0];
}

} // namespace

const char* CSpeedControl::ApplySpeedMode(int mode)
{
    const SpeedMode& m = ModeOf(mode);
    m_nLimit1 = m.pLimit1 ? theApp.*m.pLimit1 : kLimitOff;
    m_nLimit2 = m.pLimit2 ? theApp.*m.pLimit2 : kLimitOff;
    m_szModeText = m.szText;
    return m_szModeText;
}

const char* CSpeedControl::CycleSpeedMode()
{
    theApp.m_nSpeedControl = theApp.m_nSpeedControl < 2 ? theApp.m_nSpeedControl + 1 : 0;
    ApplySpeedMode(theApp.m_nSpeedControl);
    theApp.WriteSpeedControl();
    return m_szModeText;
}

void CSpeedControl::ApplyConfirmedLimits()
{
    const SpeedMode& m = ModeOf(theApp.m_nSpeedControl);
    if (m.pLimit1 == nullptr)
        return;
    m_nLimit1 = theApp.*m.pLimit1;
    m_nLimit2 = theApp.*m.pLimit2;
}

COLORREF CSpeedControl::EvaluateSpeedWarning(double speed)
{
    m_nWarnLevel = 0;
    if (theApp.m_nSpeedControl == 0)
        return kColourOff;
    COLORREF colour = kColourBelow;
    // Each threshold on its own: above 2 with switch 2 off, switch 1 may still sound.
    if (static_cast<double>(m_nLimit1) < speed) {
        if (theApp.m_nSound1 == 1)
            m_nWarnLevel = 1;
        colour = kColourAbove1;
    }
    if (static_cast<double>(m_nLimit2) < speed) {
        if (theApp.m_nSound2 == 1)
            m_nWarnLevel = 2;
        colour = kColourAbove2;
    }
    return colour;
}

void CSpeedControl::OnWarningTimer() const
{
    if (m_nWarnLevel == 0 || theApp.m_pSoundPlayer == nullptr)
        return;
    const char* name = m_nWarnLevel == 1 ? "/Warnung1.wav" : "/Warnung2.wav";
    theApp.m_pSoundPlayer->PlaySound(theApp.m_strAppDir + name);
}

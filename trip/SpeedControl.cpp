/*
 * Maps a mode to two speed thresholds and a text, then turns each speed into a tile colour and a
 * warning level. The level stays until the next EvaluateSpeedWarning, and OnWarningTimer reads it
 * at each tick without changing it.
 */
#include "trip/SpeedControl.h"

namespace {

struct SpeedMode
{
    const char* szText;
    int SpeedLimits::*pLimit1;  // null: off
    int SpeedLimits::*pLimit2;
};

constexpr SpeedMode kModes[3] = {
    {"(выкл)", nullptr, nullptr},
    {"(город)", &SpeedLimits::nCity1, &SpeedLimits::nCity2},
    {"(трасса)", &SpeedLimits::nRoute1, &SpeedLimits::nRoute2},
};

const SpeedMode& ModeOf(int mode)
{
    return mode == 1 || mode == 2 ? kModes[mode] : kModes[0];
}

}  // namespace

const char* CSpeedControl::ApplySpeedMode(int mode)
{
    const SpeedMode& m = ModeOf(mode);
    // A stored mode outside 0-2 is off, so that the tile is grey and the first tap gives town.
    m_nMode = mode == 1 || mode == 2 ? mode : 0;
    // Off has null member pointers and gets kLimitOff; the other modes read their threshold from
    // m_limits, so SetLimits must come first to count here.
    m_nLimit1 = m.pLimit1 ? m_limits.*m.pLimit1 : kLimitOff;
    m_nLimit2 = m.pLimit2 ? m_limits.*m.pLimit2 : kLimitOff;
    m_szModeText = m.szText;
    return m_szModeText;
}

const char* CSpeedControl::CycleSpeedMode()
{
    return ApplySpeedMode(m_nMode < 2 ? m_nMode + 1 : 0);
}

void CSpeedControl::ApplyConfirmedLimits(const SpeedLimits& limits)
{
    m_limits = limits;
    const SpeedMode& m = ModeOf(m_nMode);
    if (m.pLimit1 == nullptr)
        return;
    m_nLimit1 = m_limits.*m.pLimit1;
    m_nLimit2 = m_limits.*m.pLimit2;
}

COLORREF CSpeedControl::EvaluateSpeedWarning(double speed)
{
    m_nWarnLevel = 0;
    if (m_nMode == 0)
        return kColourOff;
    COLORREF colour = kColourBelow;
    // Each threshold on its own: above 2 with switch 2 off, switch 1 may still sound.
    if (static_cast<double>(m_nLimit1) < speed) {
        if (m_limits.nSound1 == 1)
            m_nWarnLevel = 1;
        colour = kColourAbove1;
    }
    // Checked after threshold 1 so that it wins. With limits 60 and 80, 85 km/h is red; with sound
    // 2 off and sound 1 on, the level stays 1. Exactly 80 is not above.
    if (static_cast<double>(m_nLimit2) < speed) {
        if (m_limits.nSound2 == 1)
            m_nWarnLevel = 2;
        colour = kColourAbove2;
    }
    return colour;
}

const char* CSpeedControl::OnWarningTimer() const
{
    if (m_nWarnLevel == 0)
        return nullptr;
    return m_nWarnLevel == 1 ? "Warnung1.wav" : "Warnung2.wav";
}

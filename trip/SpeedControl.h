#pragma once
#include "platform/ColorRef.h"
#include "platform/TileColours.h"

// Speed-control modes and warnings: the thresholds in force, the warning level, and the
// face colour of the speed tile. The settings (mode, thresholds, sound switches) live in theApp.
class CSpeedControl
{
public:
    static constexpr int kLimitOff = 999;
    static constexpr COLORREF kColourOff = kTileFace;
    static constexpr COLORREF kColourBelow = RGB(128, 255, 128);
    static constexpr COLORREF kColourAbove1 = RGB(255, 255, 0);
    static constexpr COLORREF kColourAbove2 = RGB(255, 0, 0);

    // Sets the thresholds of the mode (any mode but 1 and 2 is off) and returns its text
    // (UTF-8) for line 2 of the speed title tile. Does not touch theApp.m_nSpeedControl.
    const char* ApplySpeedMode(int mode);
    // off -> town -> highway -> off in theApp.m_nSpeedControl, applies it and writes
    // SpeedContr. Returns the new mode text. The level and colour follow at the next fix.
    const char* CycleSpeedMode();
    // After the speed-control settings are confirmed: new thresholds of the current mode apply now.
    void ApplyConfirmedLimits();
    // Sets m_nWarnLevel for the speed in km/h and returns the speed tile's face colour.
    COLORREF EvaluateSpeedWarning(double speed);
    // The warning timer's tick: plays the sound of the current level through theApp's player.
    void OnWarningTimer() const;
    // The text of the mode last applied.
    const char* ModeText() const { return m_szModeText; }

    int m_nLimit1 = kLimitOff;  // km/h
    int m_nLimit2 = kLimitOff;
    int m_nWarnLevel = 0;       // 0 silent, 1 sound of threshold 1, 2 sound of threshold 2

private:
    const char* m_szModeText = "(выкл)";
};

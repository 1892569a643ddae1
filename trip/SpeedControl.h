#pragma once
#include "platform/ColorRef.h"
#include "platform/TileColours.h"
#include "trip/SpeedLimits.h"

// Speed-control modes and warnings: the mode and thresholds in force, the warning level, and
// the face colour of the speed tile. The owner pushes the stored settings in and keeps them
// stored; this class neither writes settings nor plays sounds.
class CSpeedControl
{
public:
    static constexpr int kLimitOff = 999;
    static constexpr COLORREF kColourOff = kTileFace;
    static constexpr COLORREF kColourBelow = RGB(128, 255, 128);
    static constexpr COLORREF kColourAbove1 = RGB(255, 255, 0);
    static constexpr COLORREF kColourAbove2 = RGB(255, 0, 0);

    // The thresholds and switches to use from now on; those in force change only with
    // ApplySpeedMode and ApplyConfirmedLimits.
    void SetLimits(const SpeedLimits& limits) { m_limits = limits; }
    // Puts the mode in force with its thresholds (any mode but 1 and 2 is off) and returns
    // its text (UTF-8) for line 2 of the speed title tile.
    const char* ApplySpeedMode(int mode);
    // off -> town -> highway -> off, applied at once; returns the new mode text. The owner
    // stores Mode(). The level and colour follow at the next fix.
    const char* CycleSpeedMode();
    // The speed-control settings were confirmed: the new limits are kept, and the thresholds
    // of the mode in force apply now (off stays without thresholds).
    void ApplyConfirmedLimits(const SpeedLimits& limits);
    // Sets m_nWarnLevel for the speed in km/h and returns the speed tile's face colour.
    COLORREF EvaluateSpeedWarning(double speed);
    // The warning timer's tick: the file name of the sound to play for the current level, in
    // the working directory, or null for silence.
    const char* OnWarningTimer() const;
    // The mode in force, as the settings store it.
    int Mode() const { return m_nMode; }
    // The text of the mode last applied.
    const char* ModeText() const { return m_szModeText; }

    int m_nLimit1 = kLimitOff;  // km/h
    int m_nLimit2 = kLimitOff;
    int m_nWarnLevel = 0;  // 0 silent, 1 sound of threshold 1, 2 sound of threshold 2

private:
    SpeedLimits m_limits;
    int m_nMode = 0;
    const char* m_szModeText = "(выкл)";
};

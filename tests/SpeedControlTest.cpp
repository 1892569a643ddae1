/*
 * Checks how CSpeedControl turns a mode, two thresholds and two sound switches into a colour, a
 * warning level and the name of a sound. SetLimits stores limits without using them yet;
 * ApplySpeedMode or CycleSpeedMode then copies the pair for the mode into m_nLimit1 and m_nLimit2,
 * so the order of these calls matters. EvaluateSpeedWarning compares a speed with that pair,
 * returns the colour and leaves the level in m_nWarnLevel, from which OnWarningTimer picks the
 * sound.
 */
#include "trip/SpeedControl.h"

#include <gtest/gtest.h>

namespace {

struct WarnCase
{
    const char* name;
    int mode;
    int limit1, limit2;  // thresholds of that mode
    int sound1, sound2;
    double speed;
    COLORREF colour;
    int level;
};

TEST(SpeedControlTest, WarningColourAndLevel)
{
    // A COLORREF keeps red in its lowest byte, so 0x0000FF is red and 0x00FFFF is red plus green,
    // yellow.
    const COLORREF grey = 0xBBB7AF, green = 0x80FF80, yellow = 0x00FFFF, red = 0x0000FF;
    // A threshold itself is still allowed: 60.0 is green, 60.1 yellow. Switches change the level
    // but not the colour: at 130 with switch 2 off the colour stays red while the level falls back
    // to 1. Threshold 2 is tested on its own, so 90 against 100 and 80 is red at level 2. Off is
    // grey by its mode, not by its thresholds, as 999.5 shows.
    const WarnCase cases[] = {
        {"town at 60.0", 1, 60, 120, 1, 1, 60.0, green, 0},
        {"town at 60.1", 1, 60, 120, 1, 1, 60.1, yellow, 1},
        {"town at 120.0", 1, 60, 120, 1, 1, 120.0, yellow, 1},
        {"town at 120.1", 1, 60, 120, 1, 1, 120.1, red, 2},
        {"highway at 90.1", 2, 90, 150, 1, 1, 90.1, yellow, 1},
        {"highway at 150.1", 2, 90, 150, 1, 1, 150.1, red, 2},
        {"switch 1 off at 80", 1, 60, 120, 0, 1, 80.0, yellow, 0},
        {"switch 1 off at 130", 1, 60, 120, 0, 1, 130.0, red, 2},
        {"switch 2 off at 130", 1, 60, 120, 1, 0, 130.0, red, 1},
        {"switch value 2 is off", 1, 60, 120, 2, 2, 130.0, red, 0},
        {"threshold 2 below threshold 1", 1, 100, 80, 1, 1, 90.0, red, 2},
        {"off mode at 200", 0, 60, 120, 1, 1, 200.0, grey, 0},
        {"stored mode 5 is off at 200", 5, 60, 120, 1, 1, 200.0, grey, 0},
        {"stored mode 5 is off above 999", 5, 60, 120, 1, 1, 999.5, grey, 0},
        {"stored mode -3 is off", -3, 60, 120, 1, 1, 130.0, grey, 0},
        {"negative speed", 1, 60, 120, 1, 1, -5.0, green, 0},
    };
    for (const WarnCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSpeedControl control;
        // Town and highway get the same pair here, so this table can't tell which pair a mode
        // picks; ModeTable does that.
        control.SetLimits({c.limit1, c.limit2, c.limit1, c.limit2, c.sound1, c.sound2});
        control.m_nWarnLevel = 2;  // a level left from an earlier fix must be replaced
        control.ApplySpeedMode(c.mode);
        EXPECT_EQ(control.EvaluateSpeedWarning(c.speed), c.colour);
        EXPECT_EQ(control.m_nWarnLevel, c.level);
    }
}

// Town and highway thresholds that tell each other apart.
constexpr SpeedLimits kLimits{61, 121, 91, 151, 1, 1};

TEST(SpeedControlTest, ModeTable)
{
    struct ModeCase
    {
        const char* name;
        int mode;
        const char* text;
        int limit1, limit2;
    };
    // clang-format off
    const ModeCase cases[] = {
        {"off", 0, "(выкл)", 999, 999},
        {"town", 1, "(город)", 61, 121},
        {"highway", 2, "(трасса)", 91, 151},
        {"5 is off", 5, "(выкл)", 999, 999},
        {"-1 is off", -1, "(выкл)", 999, 999},
    };
    // clang-format on
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSpeedControl control;
        control.SetLimits(kLimits);
        EXPECT_STREQ(control.ApplySpeedMode(c.mode), c.text);
        EXPECT_STREQ(control.ModeText(), c.text);
        // A stored mode outside 0-2 is off, in its text and in the mode itself.
        EXPECT_EQ(control.Mode(), c.limit1 == 999 ? 0 : c.mode);
        EXPECT_EQ(control.m_nLimit1, c.limit1);
        EXPECT_EQ(control.m_nLimit2, c.limit2);
    }
}

TEST(SpeedControlTest, LimitsTakeEffectWhenAModeIsApplied)
{
    CSpeedControl control;
    // This takes the town threshold the object starts with, 60. The 61 stored next has to wait for
    // the second ApplySpeedMode.
    control.ApplySpeedMode(1);
    control.SetLimits(kLimits);
    EXPECT_EQ(control.m_nLimit1, 60);  // the thresholds in force until a mode is applied
    control.ApplySpeedMode(1);
    EXPECT_EQ(control.m_nLimit1, 61);
    EXPECT_EQ(control.m_nLimit2, 121);
}

TEST(SpeedControlTest, ThreeTapsFromOffCycleTheMode)
{
    CSpeedControl control;
    control.SetLimits(kLimits);
    control.ApplySpeedMode(0);
    control.m_nWarnLevel = 1;
    const struct
    {
        const char* text;
        int mode;
        int limit1;
    } steps[] = {{"(город)", 1, 61}, {"(трасса)", 2, 91}, {"(выкл)", 0, 999}};
    // The steps build on each other: one object goes from off to town, to highway and back to off.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.text);
        EXPECT_STREQ(control.CycleSpeedMode(), s.text);
        EXPECT_EQ(control.Mode(), s.mode);
        EXPECT_EQ(control.m_nLimit1, s.limit1);
    }
    // The level follows at the next fix, not at the tap.
    EXPECT_EQ(control.m_nWarnLevel, 1);
}

TEST(SpeedControlTest, StoredModeOutOfRangeFirstTapGoesToTown)
{
    // A stored mode outside the range becomes 0 when applied, so the tap goes from 0 to 1.
    // Counting on from a raw -1 would give 0, and the first tap would seem to do nothing.
    for (const int stored : {5, -3, 3, -1}) {
        SCOPED_TRACE(stored);
        CSpeedControl control;
        control.SetLimits(kLimits);
        control.ApplySpeedMode(stored);
        EXPECT_STREQ(control.CycleSpeedMode(), "(город)");
        EXPECT_EQ(control.Mode(), 1);
        EXPECT_EQ(control.m_nLimit1, 61);
    }
}

TEST(SpeedControlTest, ConfirmedLimitsApplyToTheCurrentModeOnly)
{
    struct LimitCase
    {
        const char* name;
        int mode;
        int limit1, limit2;
    };
    const LimitCase cases[] = {
        {"town takes new town limits", 1, 50, 70},
        {"highway takes new highway limits", 2, 100, 130},
        {"off stays 999", 0, 999, 999},
        {"mode 5 stays 999", 5, 999, 999},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSpeedControl control;
        control.SetLimits(kLimits);
        control.ApplySpeedMode(c.mode);
        // Unlike SetLimits, this renews the thresholds in force at once and keeps the mode:
        // highway goes from 91 and 151 to 100 and 130, while off stays at 999.
        control.ApplyConfirmedLimits({50, 70, 100, 130, 0, 1});
        EXPECT_EQ(control.m_nLimit1, c.limit1);
        EXPECT_EQ(control.m_nLimit2, c.limit2);
        // The switches come with them: above town threshold 1 switch 1 is now off.
        control.ApplySpeedMode(1);
        // 60 is above the new 50 but not above 70, so switch 1 alone decides the level.
        control.EvaluateSpeedWarning(60.0);
        EXPECT_EQ(control.m_nWarnLevel, 0);
    }
}

TEST(SpeedControlTest, TimerTickNamesTheSoundOfTheLevel)
{
    struct TickCase
    {
        const char* name;
        int level;
        const char* sound;  // null: silence
    };
    const TickCase cases[] = {
        {"level 0 is silent", 0, nullptr},
        {"level 1", 1, "Warnung1.wav"},
        {"level 2", 2, "Warnung2.wav"},
    };
    for (const TickCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSpeedControl control;
        // The level alone selects the sound, so no mode, limits or speed are set up.
        control.m_nWarnLevel = c.level;
        // Silence is a null pointer and not an empty name, so a caller has to test for null before
        // playing.
        if (c.sound == nullptr)
            EXPECT_EQ(control.OnWarningTimer(), nullptr);
        else
            EXPECT_STREQ(control.OnWarningTimer(), c.sound);
    }
}

}  // namespace

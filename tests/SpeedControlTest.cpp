#include "trip/SpeedControl.h"

#include "app/VerstelApp.h"

#include "AppTripTestDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps theApp's settings apart from the developer's Verstel.ini.
class SpeedControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = {theApp.m_nSpeedControl, theApp.m_nCityLimit1, theApp.m_nCityLimit2, theApp.m_nRouteLimit1,
                   theApp.m_nRouteLimit2, theApp.m_nSound1, theApp.m_nSound2};
        m_savedIni = theApp.m_strIniPath;
        m_savedDir = theApp.m_strAppDir;
        theApp.m_strIniPath = m_dir.File("Verstel.ini");
        theApp.m_strAppDir = m_dir.Path();
        theApp.m_nCityLimit1 = 60;
        theApp.m_nCityLimit2 = 120;
        theApp.m_nRouteLimit1 = 90;
        theApp.m_nRouteLimit2 = 150;
        theApp.m_nSound1 = 1;
        theApp.m_nSound2 = 1;
    }
    void TearDown() override
    {
        theApp.m_nSpeedControl = m_saved[0];
        theApp.m_nCityLimit1 = m_saved[1];
        theApp.m_nCityLimit2 = m_saved[2];
        theApp.m_nRouteLimit1 = m_saved[3];
        theApp.m_nRouteLimit2 = m_saved[4];
        theApp.m_nSound1 = m_saved[5];
        theApp.m_nSound2 = m_saved[6];
        theApp.m_strIniPath = m_savedIni;
        theApp.m_strAppDir = m_savedDir;
        theApp.m_pSoundPlayer = nullptr;
    }

    CTestDir m_dir;
    std::vector<int> m_saved;
    std::string m_savedIni, m_savedDir;
};

struct WarnCase
{
    const char* name;
    int mode;
    int limit1, limit2;   // thresholds of that mode
    int sound1, sound2;
    double speed;
    COLORREF colour;
    int level;
};

TEST_F(SpeedControlTest, WarningColourAndLevel)
{
    const COLORREF grey = 0xBBB7AF, green = 0x80FF80, yellow = 0x00FFFF, red = 0x0000FF;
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
        {"stored mode 5 at 200", 5, 60, 120, 1, 1, 200.0, green, 0},
        {"stored mode 5 above 999", 5, 60, 120, 1, 1, 999.5, red, 2},
        {"negative speed", 1, 60, 120, 1, 1, -5.0, green, 0},
    };
    for (const WarnCase& c : cases) {
        SCOPED_TRACE(c.name);
        theApp.m_nSpeedControl = c.mode;
        theApp.m_nCityLimit1 = theApp.m_nRouteLimit1 = c.limit1;
        theApp.m_nCityLimit2 = theApp.m_nRouteLimit2 = c.limit2;
        theApp.m_nSound1 = c.sound1;
        theApp.m_nSound2 = c.sound2;
        CSpeedControl control;
        control.m_nWarnLevel = 2;   // a level left from an earlier fix must be replaced
        control.ApplySpeedMode(c.mode);
        EXPECT_EQ(control.EvaluateSpeedWarning(c.speed), c.colour);
        EXPECT_EQ(control.m_nWarnLevel, c.level);
    }
}

TEST_F(SpeedControlTest, ModeTable)
{
    struct ModeCase
    {
        const char* name;
        int mode;
        const char* text;
        int limit1, limit2;
    };
    const ModeCase cases[] = {
        {"off", 0, "(выкл)", 999, 999},
        {"town", 1, "(город)", 60, 120},
        {"highway", 2, "(трасса)", 90, 150},
        {"5 is off", 5, "(выкл)", 999, 999},
        {"-1 is off", -1, "(выкл)", 999, 999},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSpeedControl control;
        EXPECT_STREQ(control.ApplySpeedMode(c.mode), c.text);
        EXPECT_STREQ(control.ModeText(), c.text);
        EXPECT_EQ(control.m_nLimit1, c.limit1);
        EXPECT_EQ(control.m_nLimit2, c.limit2);
    }
}

TEST_F(SpeedControlTest, ThreeTapsFromOffEachWriteTheMode)
{
    theApp.m_nSpeedControl = 0;
    CSpeedControl control;
    control.ApplySpeedMode(0);
    control.m_nWarnLevel = 1;
    const struct
    {
        const char* text;
        int mode;
        int limit1;
    } steps[] = {{"(город)", 1, 60}, {"(трасса)", 2, 90}, {"(выкл)", 0, 999}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.text);
        EXPECT_STREQ(control.CycleSpeedMode(), s.text);
        EXPECT_EQ(theApp.m_nSpeedControl, s.mode);
        EXPECT_EQ(control.m_nLimit1, s.limit1);
        EXPECT_EQ(ReadBytes(theApp.m_strIniPath), "[Config]\nSpeedContr=" + std::to_string(s.mode) + "\n");
    }
    // The level follows at the next fix, not at the tap.
    EXPECT_EQ(control.m_nWarnLevel, 1);
}

TEST_F(SpeedControlTest, StoredModeFiveFirstTapGoesOff)
{
    theApp.m_nSpeedControl = 5;
    CSpeedControl control;
    control.ApplySpeedMode(theApp.m_nSpeedControl);
    EXPECT_STREQ(control.CycleSpeedMode(), "(выкл)");
    EXPECT_EQ(theApp.m_nSpeedControl, 0);
}

TEST_F(SpeedControlTest, ConfirmedLimitsApplyToTheCurrentModeOnly)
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
        theApp.m_nSpeedControl = c.mode;
        theApp.m_nCityLimit1 = 60;
        theApp.m_nCityLimit2 = 120;
        theApp.m_nRouteLimit1 = 90;
        theApp.m_nRouteLimit2 = 150;
        CSpeedControl control;
        control.ApplySpeedMode(c.mode);
        theApp.m_nCityLimit1 = 50;
        theApp.m_nCityLimit2 = 70;
        theApp.m_nRouteLimit1 = 100;
        theApp.m_nRouteLimit2 = 130;
        control.ApplyConfirmedLimits();
        EXPECT_EQ(control.m_nLimit1, c.limit1);
        EXPECT_EQ(control.m_nLimit2, c.limit2);
    }
}

class CRecordingPlayer : public ISoundPlayer
{
public:
    void PlaySound(const std::string& path) override { m_played.push_back(path); }
    std::vector<std::string> m_played;
};

TEST_F(SpeedControlTest, TimerPlaysTheSoundOfTheLevel)
{
    CRecordingPlayer player;
    theApp.m_pSoundPlayer = &player;
    CSpeedControl control;
    for (int level : {0, 1, 2, 0, 2}) {
        control.m_nWarnLevel = level;
        control.OnWarningTimer();
    }
    const std::string dir = m_dir.Path();
    EXPECT_EQ(player.m_played,
              (std::vector<std::string>{dir + "/Warnung1.wav", dir + "/Warnung2.wav", dir + "/Warnung2.wav"}));
    theApp.m_pSoundPlayer = nullptr;
    control.OnWarningTimer();   // no player: silent, no crash
    EXPECT_EQ(player.m_played.size(), 3u);
}

} // namespace

/*
 * Checks how CVerstelApp loads, resets and saves its settings in Verstel.ini, and how the
 * ScanSetting and FormatSetting functions turn that text into numbers and back. The tests build
 * the app on a temporary directory, because constructing it reads the file there; a file that is
 * to be read must therefore be written first. Expected values start from one set of defaults, and
 * a case states only what differs from them. The write tests compare the whole file byte for byte,
 * so key order, line ends and untouched lines count as well. The last two tests call the scanner
 * and formatter directly, without an app.
 */
#include "app/SettingScan.h"
#include "app/VerstelApp.h"

#include "AppTripTestDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every setting, in the order of the settings table.
struct Settings
{
    // These initial values are what an app without a Verstel.ini must hold, and also what
    // ResetSettings must restore. Changing a default in the app means changing it here.
    int port = 1, baud = 4800, city1 = 60, city2 = 120, route1 = 90, route2 = 150;
    int sound1 = 1, sound2 = 1, mode = 0;
    double factor = 1.0;
    int accelSpeed = 100, accelDistance = 402, accelShow = 3000;
};

// Uses EXPECT rather than ASSERT, so one run reports every setting that differs and not just the
// first.
void ExpectSettings(const CVerstelApp& app, const Settings& s)
{
    EXPECT_EQ(app.m_nComPort, s.port);
    EXPECT_EQ(app.m_nBaudRate, s.baud);
    EXPECT_EQ(app.m_speedLimits.nCity1, s.city1);
    EXPECT_EQ(app.m_speedLimits.nCity2, s.city2);
    EXPECT_EQ(app.m_speedLimits.nRoute1, s.route1);
    EXPECT_EQ(app.m_speedLimits.nRoute2, s.route2);
    EXPECT_EQ(app.m_speedLimits.nSound1, s.sound1);
    EXPECT_EQ(app.m_speedLimits.nSound2, s.sound2);
    EXPECT_EQ(app.m_nSpeedControl, s.mode);
    // Exact comparison of doubles works here because the text in the file and the literal in the
    // test round to the same double.
    EXPECT_EQ(app.m_dOdometerFactor, s.factor);
    EXPECT_EQ(app.m_runSettings.nTargetSpeed, s.accelSpeed);
    EXPECT_EQ(app.m_runSettings.nTargetDistance, s.accelDistance);
    EXPECT_EQ(app.m_runSettings.nShowTime, s.accelShow);
}

// Starts from the defaults and lets the callable change them by reference, so a table row names
// only the settings its file affects.
template <class Change> Settings With(Change change)
{
    Settings s;
    change(s);
    return s;
}

struct SettingsCase
{
    const char* name;
    // Without a value no file is created at all, which is a different case from a file with an
    // empty section.
    std::optional<std::string> file;
    Settings expected;
};

// Pins what happens to a value that stops parsing halfway. Numbers read before the stop count, and
// the rest keep their defaults: "GPS=3 ,9600" gives port 3 and leaves baud at 4800. Accel differs,
// since its unread numbers become 0: "120 ,500,0" gives 120, 0, 0, and "abc" gives three zeros. A
// factor that is not a finite number above 0 reads as 1, while integers are not checked for sense,
// so a mode of -1 or 5 is kept.
TEST(VerstelAppTest, ReadsSettingsFile)
{
    // clang-format off
    const SettingsCase cases[] = {
        {"no file", std::nullopt, Settings{}},
        {"empty section", "[Config]\n", Settings{}},
        {"missing keys", "[Config]\nCity=50,100\n", With([](Settings& s) { s.city1 = 50; s.city2 = 100; })},
        {"all keys", "[Config]\nGPS=3,9600\nCity=50,110\nRoute=80,140\nSound=1,0\nSpeedContr=2\nOdometr=1.025000\n"
                     "Accel=60,201,0\n",
         With([](Settings& s) {
             // sound1 is not set here because the file's "Sound=1,0" gives it its default value of
             // 1.
             s.port = 3; s.baud = 9600; s.city1 = 50; s.city2 = 110; s.route1 = 80; s.route2 = 140;
             s.sound2 = 0; s.mode = 2; s.factor = 1.025; s.accelSpeed = 60; s.accelDistance = 201; s.accelShow = 0;
         })},
        {"GPS partial", "[Config]\nGPS=5\n", With([](Settings& s) { s.port = 5; })},
        {"blank after comma", "[Config]\nGPS=3, 9600\nAccel=120,\t500, 0\n",
         With([](Settings& s) { s.port = 3; s.baud = 9600; s.accelSpeed = 120; s.accelDistance = 500; s.accelShow = 0; })},
        {"blank before comma", "[Config]\nGPS=3 ,9600\nAccel=120 ,500,0\n",
         With([](Settings& s) { s.port = 3; s.accelSpeed = 120; s.accelDistance = 0; s.accelShow = 0; })},
        {"letters in Accel", "[Config]\nAccel=abc\n",
         With([](Settings& s) { s.accelSpeed = 0; s.accelDistance = 0; s.accelShow = 0; })},
        {"letters after the first number", "[Config]\nCity=70,abc\nSound=0x1,1\n",
         With([](Settings& s) { s.city1 = 70; s.sound1 = 0; })},
        {"letters in Odometr", "[Config]\nOdometr=x1.5\n", Settings{}},
        {"decimal comma in Odometr", "[Config]\nOdometr=1,025\n", Settings{}},
        {"signs", "[Config]\nCity=-5,+10\nOdometr=+1.5\nSpeedContr=-1\n",
         With([](Settings& s) { s.city1 = -5; s.city2 = 10; s.factor = 1.5; s.mode = -1; })},
        {"sign without digits", "[Config]\nGPS=-,9600\n", Settings{}},
        {"huge numbers saturate", "[Config]\nGPS=99999999999,-99999999999\nCity=2147483647,-2147483648\n"
                                  "Route=2147483648,-2147483649\n",
         With([](Settings& s) {
             // City holds the two limits of int themselves and Route the numbers one beyond them.
             // Both pairs must end at INT_MAX and INT_MIN, so an overflow is clamped and does not
             // wrap round.
             s.port = INT_MAX; s.baud = INT_MIN; s.city1 = INT_MAX; s.city2 = INT_MIN;
             s.route1 = INT_MAX; s.route2 = INT_MIN;
         })},
        {"very long number", "[Config]\nSpeedContr=" + std::string(500, '9') + "\n",
         With([](Settings& s) { s.mode = INT_MAX; })},
        {"stored mode 5", "[Config]\nSpeedContr=5\n", With([](Settings& s) { s.mode = 5; })},
        {"exponent factor", "[Config]\nOdometr=1.5e0\n", With([](Settings& s) { s.factor = 1.5; })},
        {"factor nan reads as 1", "[Config]\nOdometr=nan\n", With([](Settings& s) { s.factor = 1.0; })},
        {"factor inf reads as 1", "[Config]\nOdometr=inf\n", With([](Settings& s) { s.factor = 1.0; })},
        {"factor too large for a double reads as 1", "[Config]\nOdometr=1e999\n", With([](Settings& s) { s.factor = 1.0; })},
        {"factor 0 reads as 1", "[Config]\nOdometr=0\n", With([](Settings& s) { s.factor = 1.0; })},
        {"negative factor reads as 1", "[Config]\nOdometr=-0.98\n", With([](Settings& s) { s.factor = 1.0; })},
        {"small positive factor is kept", "[Config]\nOdometr=0.001\n", With([](Settings& s) { s.factor = 0.001; })},
    };
    // clang-format on
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTestDir dir;
        if (c.file)
            WriteBytes(dir.File("Verstel.ini"), *c.file);
        const CVerstelApp app(dir.Path());
        ExpectSettings(app, c.expected);
        // Nothing is written at start-up.
        EXPECT_EQ(std::filesystem::exists(dir.File("Verstel.ini")), c.file.has_value());
    }
}

// The section, the key and the word match in any letter case, and an unknown word falls back to
// Auto. The key counts only in its own section: the same line under [Config] is ignored.
TEST(VerstelAppTest, ColoursOfTheScreenSection)
{
    struct Row
    {
        const char* name;
        const char* file;
        LookChoice expected;
    };
    const Row rows[] = {
        {"no file", nullptr, LookChoice::Auto},
        {"no key", "[Config]\nGPS=2,9600\n", LookChoice::Auto},
        {"day", "[Screen]\nColours=day\n", LookChoice::Day},
        {"night, any case, CRLF", "[screen]\r\ncolours=Night\r\n", LookChoice::Night},
        {"auto", "[Screen]\nColours=auto\n", LookChoice::Auto},
        {"another word", "[Screen]\nColours=dark\n", LookChoice::Auto},
        {"bytes above 0x7F", "[Screen]\nColours=\xD0\xBD\xD0\xBE\xD1\x87\xD1\x8C\n", LookChoice::Auto},
        {"in another section", "[Config]\nColours=night\n", LookChoice::Auto},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTestDir dir;
        if (row.file != nullptr)
            WriteBytes(dir.File("Verstel.ini"), row.file);
        CVerstelApp app(dir.Path());
        EXPECT_EQ(app.m_lookChoice, row.expected);
        // Sets a value other than Auto first, so that the Auto expected below can only come from
        // the reset. The directory still holds the row's file, so in the "day" row this also shows
        // that the reset does not read it.
        app.m_lookChoice = LookChoice::Night;
        app.ResetSettings(dir.Path());
        EXPECT_EQ(app.m_lookChoice, LookChoice::Auto) << "a fresh installation goes by the sun";
    }
}

// Replacing an unusable factor by 1 happens in memory only; the file must keep its text, including
// the CR LF line ends and the odd mode.
TEST(VerstelAppTest, UnusableFactorLeavesTheFileAlone)
{
    CTestDir dir;
    const std::string file = "[Config]\r\nOdometr=nan\r\nSpeedContr=-3\r\n";
    WriteBytes(dir.File("Verstel.ini"), file);
    const CVerstelApp app(dir.Path());
    EXPECT_EQ(app.m_dOdometerFactor, 1.0);
    EXPECT_EQ(ReadBytes(dir.File("Verstel.ini")), file);
}

TEST(VerstelAppTest, NothingIsWrittenAtStartOrExit)
{
    CTestDir dir;
    {
        // The inner block ends the app's life before the directory is checked, so a write from the
        // destructor would be noticed too.
        const CVerstelApp app(dir.Path());
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(VerstelAppTest, UsesTheWorkingDirectory)
{
    CTestDir dir;
    WriteBytes(dir.File("Verstel.ini"), "[Config]\nGPS=7,57600\n");
    const std::string before = std::filesystem::current_path();
    // The directory has to be current only while the app is constructed. Going back before the
    // checks keeps a failed one from leaving later tests in the temporary directory.
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    const CVerstelApp app;
    ASSERT_EQ(chdir(before.c_str()), 0);
    // The current directory is reported with symbolic links resolved, so the expected path is made
    // canonical before comparing.
    EXPECT_EQ(app.m_strAppDir, std::filesystem::canonical(dir.Path()).string());
    EXPECT_EQ(app.m_strIniPath, app.m_strAppDir + "/Verstel.ini");
    EXPECT_EQ(app.m_nComPort, 7);
    EXPECT_EQ(app.m_nBaudRate, 57600);
}

// Both directories hold settings that differ from the defaults: the first proves that old values
// are dropped, the second that the new directory's file is not read.
TEST(VerstelAppTest, ResetSettingsGivesAFreshInstallationWithoutReading)
{
    CTestDir from, to;
    WriteBytes(from.File("Verstel.ini"),
               "[Config]\nGPS=7,57600\nCity=1,2\nRoute=3,4\nSound=0,0\n"
               "SpeedContr=2\nOdometr=1.5\nAccel=1,2,3\n");
    CVerstelApp app(from.Path());
    WriteBytes(to.File("Verstel.ini"), "[Config]\nGPS=9,9600\n");
    // The slash at the end must be dropped, otherwise the path of the ini file would contain two.
    app.ResetSettings(to.Path() + "/");
    ExpectSettings(app, Settings{});
    EXPECT_EQ(app.m_strAppDir, to.Path());
    EXPECT_EQ(app.m_strIniPath, to.File("Verstel.ini"));
}

// The first write creates the file and its section; later ones add their keys below in the order
// of the calls and leave the earlier lines alone. WriteSpeedSettings writes three lines at once:
// City, Route and Sound.
TEST(VerstelAppTest, WritersGiveExactLines)
{
    CTestDir dir;
    CVerstelApp app(dir.Path());
    app.m_nComPort = 3;
    app.m_nBaudRate = 9600;
    EXPECT_TRUE(app.WriteGpsSettings());
    EXPECT_EQ(ReadBytes(app.m_strIniPath), "[Config]\nGPS=3,9600\n");
    app.m_dOdometerFactor = 1.025;
    EXPECT_TRUE(app.WriteOdometerSettings());
    EXPECT_EQ(ReadBytes(app.m_strIniPath), "[Config]\nGPS=3,9600\nOdometr=1.025000\n");
    app.m_speedLimits.nSound2 = 0;
    EXPECT_TRUE(app.WriteSpeedSettings());
    app.m_nSpeedControl = 2;
    EXPECT_TRUE(app.WriteSpeedControl());
    app.m_runSettings.nTargetSpeed = -1;
    // The extremes of int must survive being written and read back, which the second app below
    // confirms.
    app.m_runSettings.nTargetDistance = INT_MIN;
    app.m_runSettings.nShowTime = INT_MAX;
    EXPECT_TRUE(app.WriteAccelSettings());
    EXPECT_EQ(ReadBytes(app.m_strIniPath),
              "[Config]\nGPS=3,9600\nOdometr=1.025000\nCity=60,120\nRoute=90,150\nSound=1,0\nSpeedContr=2\n"
              "Accel=-1,-2147483648,2147483647\n");
    const CVerstelApp again(dir.Path());
    EXPECT_EQ(again.m_nComPort, 3);
    EXPECT_EQ(again.m_dOdometerFactor, 1.025);
    EXPECT_EQ(again.m_speedLimits.nSound2, 0);
    EXPECT_EQ(again.m_nSpeedControl, 2);
    EXPECT_EQ(again.m_runSettings.nTargetDistance, INT_MIN);
    EXPECT_EQ(again.m_runSettings.nShowTime, INT_MAX);
}

// A UTF-16 file with CR LF must keep its encoding, line ends, comments and foreign sections when
// one key changes. Keys are found in any letter case, but a rewritten line takes the writer's own
// spelling, so "ODOMETR=1.1" becomes "Odometr=1.025000" in the same place. Accel was not there and
// goes to the end of the section, below the closing comment.
TEST(VerstelAppTest, FileMadeOnWindowsReadsAndSurvivesAWrite)
{
    const std::u16string before
        = u"; Верстель\r\n[Window]\r\nLeft=10\r\n\r\n[CONFIG]\r\ngps=4,19200\r\nODOMETR=1.1\r\nsound = 0 , "
          u"1\r\n"
          u"; конец\r\n";
    CTestDir dir;
    WriteBytes(dir.File("Verstel.ini"), Utf16Le(before));
    CVerstelApp app(dir.Path());
    EXPECT_EQ(app.m_nComPort, 4);
    EXPECT_EQ(app.m_nBaudRate, 19200);
    EXPECT_EQ(app.m_dOdometerFactor, 1.1);
    EXPECT_EQ(app.m_speedLimits.nSound1, 0);
    EXPECT_EQ(app.m_speedLimits.nSound2, 1);  // "0 ," stops at the blank before the comma
    app.m_dOdometerFactor = 1.025;
    EXPECT_TRUE(app.WriteOdometerSettings());
    EXPECT_TRUE(app.WriteAccelSettings());
    EXPECT_EQ(
        ReadBytes(app.m_strIniPath),
        Utf16Le(u"; Верстель\r\n[Window]\r\nLeft=10\r\n\r\n[CONFIG]\r\ngps=4,19200\r\nOdometr=1.025000\r\n"
                u"sound = 0 , 1\r\n; конец\r\nAccel=100,402,3000\r\n"));
}

TEST(VerstelAppTest, FailedWriteKeepsValuesInMemory)
{
    CTestDir dir;
    CVerstelApp app(dir.Path());
    WriteBytes(app.m_strIniPath, "[Config]\nGPS=1,4800\n");
    chmod(app.m_strIniPath.c_str(), 0444);
    app.m_nComPort = 9;
    EXPECT_FALSE(app.WriteGpsSettings());
    EXPECT_EQ(app.m_nComPort, 9);
    EXPECT_EQ(ReadBytes(app.m_strIniPath), "[Config]\nGPS=1,4800\n");
}

TEST(VerstelAppTest, ReadOnlyDirectoryWriteFailsQuietly)
{
    CTestDir dir;
    CVerstelApp app(dir.Path());
    chmod(dir.Path().c_str(), 0555);
    // The write is tried in a child process because giving up root cannot be undone, and the test
    // program itself must keep its rights.
    const pid_t pid = fork();
    if (pid == 0) {
        // root ignores directory modes: drop to the user nobody
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(99);
        app.m_dOdometerFactor = 1.5;
        const bool written = app.WriteOdometerSettings();
        // Leaves with _exit so that the child runs neither the destructors nor the exit handlers
        // it copied from the parent. The result travels in the exit code: 0 means the write was
        // refused and the value kept.
        _exit(written ? 1 : app.m_dOdometerFactor == 1.5 ? 0 : 2);
    }
    int status = 0;
    // Waiting must come before the mode is restored, or the child might find the directory
    // writable.
    waitpid(pid, &status, 0);
    chmod(dir.Path().c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: written, 2: value lost, 99: could not drop root";
    EXPECT_FALSE(std::filesystem::exists(app.m_strIniPath));
}

// A blank is skipped before a number but not before the comma of the format, so "7 ,8" stops after
// one number. Empty text gives 0, where the C library's scanf family would return EOF.
TEST(SettingScanTest, ScansLikeWideScanf)
{
    struct ScanCase
    {
        const char* name;
        const char* format;
        const char* text;
        int assigned;
        int a, b;
    };
    const ScanCase cases[] = {
        {"both", "%d,%d", "7,8", 2, 7, 8},
        {"leading blanks", "%d,%d", " \t7,8", 2, 7, 8},
        {"blank after comma", "%d,%d", "7,   8", 2, 7, 8},
        {"blank before comma", "%d,%d", "7 ,8", 1, 7, -1},
        {"trailing text", "%d,%d", "7,8xyz", 2, 7, 8},
        {"semicolon", "%d,%d", "7;8", 1, 7, -1},
        {"empty", "%d,%d", "", 0, -1, -1},
        {"plus sign", "%d,%d", "+7,-8", 2, 7, -8},
        {"double sign", "%d,%d", "--7,8", 0, -1, -1},
        {"decimal", "%d,%d", "7.5,8", 1, 7, -1},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting value -1 shows which targets the scan left untouched.
        int a = -1, b = -1;
        const SettingTarget targets[] = {&a, &b};
        EXPECT_EQ(ScanSetting(c.format, c.text, targets), c.assigned);
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
    }
}

// One target array serves both directions: FormatSetting reads the double through the pointer and
// ScanSetting writes it.
TEST(SettingScanTest, FormatsDoublesWithSixDecimalsInAnyLocale)
{
    double factor = 1.025;
    const SettingTarget targets[] = {&factor};
    // Whatever locale the UI sets, the file keeps a decimal point.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string that the pointer
    // refers to.
    const std::string saved = old ? old : "C";
    // The German locale is tried only if the Russian one cannot be set. A failed call leaves the
    // locale as it was.
    const bool comma = std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") || std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(FormatSetting("%lf", targets), "1.025000");
    // Cleared so that 2.5 can only come from the scan; a parser that followed a comma locale would
    // stop at the point and give 2.
    factor = 0.0;
    EXPECT_EQ(ScanSetting("%lf", "2.5", targets), 1);
    EXPECT_EQ(factor, 2.5);
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!comma)
        GTEST_LOG_(INFO) << "no locale with a decimal comma installed; checked in the C locale only";
    // Needs 29 characters: a sign, 21 digits, the point and six decimals. A double holds this
    // value exactly, so every digit can be compared.
    factor = -1e20;
    EXPECT_EQ(FormatSetting("%lf", targets), "-100000000000000000000.000000");
}

}  // namespace

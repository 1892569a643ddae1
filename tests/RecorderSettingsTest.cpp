// Where the drive recorder writes and its size cap: the command line, else [Recorder] of the
// settings file; unusable MaxMB values give the default.
#include "recorder/RecorderSettings.h"
#include "app/StartOptions.h"

#include "TestDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

// Each row runs ReadRecorderSettings on its own directory and settings file. Directory and cap are
// settled separately: in "the option wins" the command line replaces LogDir, yet MaxMB=20 from the
// file still counts. An out-of-range cap is not clamped to the nearest limit; 0 and 1000001 both
// give 500.
TEST(RecorderSettingsTest, DirectoryAndCap)
{
    struct Row
    {
        const char* name;
        // A missing file and a file without the section must give the same defaults, so the two
        // are kept apart here.
        std::optional<std::string> ini;  // none: no settings file
        std::string commandLine;
        std::string dir;  // expected; "@" stands for the working directory
        // Decimal megabytes: 500 stands for 500,000,000 bytes, not 500 * 1024 * 1024.
        std::uint64_t capMB;
    };
    const Row rows[] = {
        {"no file, no option", std::nullopt, "", "", 500},
        {"only [Config]", "[Config]\nGPS=3,9600\n", "", "", 500},
        {"option only", std::nullopt, "/var/log/verstel", "/var/log/verstel", 500},
        {"absolute LogDir", "[Recorder]\nLogDir=/media/usb/drives\n", "", "/media/usb/drives", 500},
        {"relative LogDir from the working directory", "[Recorder]\nLogDir=drives\n", "", "@/drives", 500},
        {"the option wins", "[Recorder]\nLogDir=/media/usb\nMaxMB=20\n", "/tmp/x", "/tmp/x", 20},
        {"empty LogDir", "[Recorder]\nLogDir=\n", "", "", 500},
        {"section in another case", "[recorder]\nlogdir=/d\nmaxmb=7\n", "", "/d", 7},
        {"smallest cap", "[Recorder]\nLogDir=/d\nMaxMB=1\n", "", "/d", 1},
        {"largest cap", "[Recorder]\nLogDir=/d\nMaxMB=1000000\n", "", "/d", 1000000},
        {"zero", "[Recorder]\nLogDir=/d\nMaxMB=0\n", "", "/d", 500},
        {"negative", "[Recorder]\nLogDir=/d\nMaxMB=-5\n", "", "/d", 500},
        {"beyond a terabyte", "[Recorder]\nLogDir=/d\nMaxMB=1000001\n", "", "/d", 500},
        {"overflowing", "[Recorder]\nLogDir=/d\nMaxMB=99999999999999999999\n", "", "/d", 500},
        {"not a number", "[Recorder]\nLogDir=/d\nMaxMB=lots\n", "", "/d", 500},
        {"trailing letters", "[Recorder]\nLogDir=/d\nMaxMB=20MB\n", "", "/d", 500},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTestDir dir;
        const std::string ini = dir.File("Verstel.ini");
        // Without a value nothing is created, and ini names a file that does not exist.
        if (row.ini)
            std::ofstream(ini) << *row.ini;
        const RecorderSettings settings = ReadRecorderSettings(ini, dir.Path(), row.commandLine);
        // rfind with position 0 can match at the very start only, so this is a prefix test.
        // "@/drives" becomes the test directory followed by "/drives", and "/d" stays as it is.
        const std::string expected = row.dir.rfind('@', 0) == 0 ? dir.Path() + row.dir.substr(1) : row.dir;
        EXPECT_EQ(settings.strDir, expected);
        EXPECT_EQ(settings.nCapBytes, row.capMB * 1000 * 1000);
    }
}

// An empty directory is refused in the option, although an empty LogDir in the settings file is
// accepted and leaves the directory empty.
TEST(RecorderSettingsTest, LogDirOption)
{
    struct Row
    {
        const char* name;
        std::vector<const char*> args;
        bool ok;
        std::string dir;
    };
    const Row rows[] = {
        {"none", {}, true, ""},
        {"separate value", {"--log-dir", "/media/usb"}, true, "/media/usb"},
        {"after '='", {"--log-dir=drives"}, true, "drives"},
        {"last one wins", {"--log-dir", "a", "--log-dir", "b"}, true, "b"},
        {"empty", {"--log-dir="}, false, ""},
        {"missing value", {"--log-dir"}, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<const char*> args = row.args;
        // The parser gets a normal argv, with the program name first; the row is const, so the
        // name goes into a copy.
        args.insert(args.begin(), "verstel");
        StartOptions options;
        std::string error;
        const ParseResult result
            = ParseStartOptions(static_cast<int>(args.size()), args.data(), options, error);
        EXPECT_EQ(result == ParseResult::Ok, row.ok) << error;
        // On failure the message has to name the option, and strLogDir is left unchecked.
        if (row.ok)
            EXPECT_EQ(options.strLogDir, row.dir);
        else
            EXPECT_NE(error.find("--log-dir"), std::string::npos) << error;
    }
}

}  // namespace

// verstel-cameras as a user runs it: --help and --version, usage errors (status 2), files that
// cannot be read or written and damaged imports (status 1, the cameras file as it was), and
// import, list and remove on a cameras file in the working directory or given by --file.
#include "AppTripTestDir.h"

#include "Version.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

struct ToolRun
{
    int code = -1;
    std::string out, err;
};

// Runs the tool in dir through the shell; args are trusted test strings.
ToolRun RunTool(const CTestDir& dir, const std::string& args)
{
    const std::string command = "cd '" + dir.Path() + "' && " VERSTEL_CAMERAS " " + args + " >"
        + dir.File(".out") + " 2>" + dir.File(".err");
    const int status = std::system(command.c_str());
    ToolRun run;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadBytes(dir.File(".out"));
    run.err = ReadBytes(dir.File(".err"));
    fs::remove(dir.File(".out"));
    fs::remove(dir.File(".err"));
    return run;
}

constexpr const char* kHeader = "X,Y,TYPE,SPEED,DIRTYPE,DIRECTION\n";
const std::string kOsm = "<?xml version='1.0' encoding='UTF-8'?>\n<osm version=\"0.6\">\n"
                         " <node id=\"7\" lat=\"55.7512440\" lon=\"37.6184230\">\n"
                         "  <tag k=\"highway\" v=\"speed_camera\"/><tag k=\"maxspeed\" v=\"60\"/>"
                         "<tag k=\"direction\" v=\"E\"/>\n </node>\n</osm>\n";

TEST(CamerasToolTest, HelpVersionAndUsageErrors)
{
    struct Row
    {
        const char* name;
        const char* args;
        int code;
        std::string out;
        const char* err;
    };
    const Row rows[] = {
        {"--help", "--help", 0, "Usage: verstel-cameras", ""},
        {"help wins over a bad option", "--bogus --help list", 0, "Usage: verstel-cameras", ""},
        {"--version", "--version", 0, std::string("verstel-cameras ") + kVerstelVersion + "\n", ""},
        {"no command", "", 2, "", "no command"},
        {"unknown command", "clear", 2, "", "unknown command 'clear'"},
        {"unknown option", "--bogus list", 2, "", "unknown option '--bogus'"},
        {"import without files", "import", 2, "", "import needs the files"},
        {"list with a file", "list a.txt", 2, "", "list takes no file"},
        {"remove without a place", "remove", 2, "", "remove needs --near"},
        {"a place that is no place", "remove --near 95,10", 2, "", "bad place '95,10'"},
        {"a place without a comma", "remove --near 55.7", 2, "", "bad place"},
        {"a radius of 0", "remove --near 55.7,37.6 --radius 0", 2, "", "bad radius '0'"},
        {"--near with list", "list --near 55.7,37.6", 2, "", "--near and --radius go with remove"},
        {"--file without a value", "list --file", 2, "", "needs a value"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTestDir dir;
        const ToolRun run = RunTool(dir, row.args);
        EXPECT_EQ(run.code, row.code);
        EXPECT_NE(run.out.find(row.out), std::string::npos) << run.out;
        EXPECT_NE(run.err.find(row.err), std::string::npos) << run.err;
        if (row.code == 2) {
            EXPECT_NE(run.err.find("Usage: verstel-cameras"), std::string::npos);
        }
        EXPECT_FALSE(fs::exists(dir.File("cameras.txt")));
    }
}

TEST(CamerasToolTest, ImportListAndRemove)
{
    CTestDir dir;
    WriteBytes(dir.File("a.txt"), std::string(kHeader) + "11.5,48.1,2,0,0,0\nbroken\n");
    WriteBytes(dir.File("moscow.osm"), kOsm);
    ToolRun run = RunTool(dir, "import a.txt moscow.osm");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out,
              "a.txt: cameras read 1, added 1, duplicates left out 0, lines that cannot be read 1 (the first "
              "is line 3)\n"
              "moscow.osm: cameras read 1, added 1, duplicates left out 0\n"
              "cameras.txt: cameras added 2\n");
    const std::string imported
        = std::string(kHeader) + "11.500000,48.100000,2,0,0,0\n37.618423,55.751244,1,60,1,90\n";
    EXPECT_EQ(ReadBytes(dir.File("cameras.txt")), imported);

    // Imported again: all of them are there already, and the file is not written.
    run = RunTool(dir, "import moscow.osm");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out,
              "moscow.osm: cameras read 1, added 0, duplicates left out 1\ncameras.txt: cameras added 0\n");

    // A line of the user's own in the file is listed as skipped and kept by a removal.
    WriteBytes(dir.File("cameras.txt"), imported + "my note\n");
    run = RunTool(dir, "list");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out,
              "lat\tlon\ttype\tlimit\tdirection\n"
              "48.100000\t11.500000\tmobile\t-\tall\n"
              "55.751244\t37.618423\tfixed\t60\t90\n");
    EXPECT_EQ(run.err, "verstel-cameras: cameras.txt: line 4 cannot be read and is skipped\n");

    run = RunTool(dir, "remove --near 55.75125,37.6184 --radius=30");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "removed\t55.751244\t37.618423\tfixed\t60\t90\ncameras.txt: cameras removed 1\n");
    EXPECT_EQ(ReadBytes(dir.File("cameras.txt")),
              std::string(kHeader) + "11.500000,48.100000,2,0,0,0\nmy note\n");

    // Nothing within the default 50 m: nothing removed, the file as it was.
    run = RunTool(dir, "remove --near 48.1005,11.5");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "cameras.txt: cameras removed 0\n");
    EXPECT_EQ(ReadBytes(dir.File("cameras.txt")),
              std::string(kHeader) + "11.500000,48.100000,2,0,0,0\nmy note\n");
}

TEST(CamerasToolTest, AnotherFileByFile)
{
    CTestDir dir;
    WriteBytes(dir.File("moscow.osm"), kOsm);
    fs::create_directory(dir.File("car"));
    const ToolRun run = RunTool(dir, "--file car/cams.txt import moscow.osm");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(ReadBytes(dir.File("car/cams.txt")), std::string(kHeader) + "37.618423,55.751244,1,60,1,90\n");
    EXPECT_FALSE(fs::exists(dir.File("cameras.txt")));
    EXPECT_EQ(RunTool(dir, "list --file=car/cams.txt").out,
              "lat\tlon\ttype\tlimit\tdirection\n55.751244\t37.618423\tfixed\t60\t90\n");
}

TEST(CamerasToolTest, FailuresLeaveTheCamerasFileAsItWas)
{
    struct Row
    {
        const char* name;
        const char* args;
        const char* err;
    };
    const Row rows[] = {
        {"a missing import file", "import moscow.osm missing.txt",
         "verstel-cameras: missing.txt: No such file or directory; nothing imported\n"},
        {"a directory to import", "import moscow.osm sub",
         "verstel-cameras: sub: Is a directory; nothing imported\n"},
        {"damaged XML", "import moscow.osm cut.osm",
         "verstel-cameras: cut.osm: damaged XML at line 2; nothing imported\n"},
        {"a cameras file that is a directory", "--file sub import moscow.osm",
         "verstel-cameras: sub: Is a directory\n"},
        {"a cameras file in a missing directory", "--file gone/cameras.txt import moscow.osm",
         "verstel-cameras: gone/cameras.txt: No such file or directory\n"},
        {"list of a directory", "--file sub list", "verstel-cameras: sub: Is a directory\n"},
        {"remove from a directory", "--file sub remove --near 55.7,37.6",
         "verstel-cameras: sub: Is a directory\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTestDir dir;
        WriteBytes(dir.File("moscow.osm"), kOsm);
        WriteBytes(dir.File("cut.osm"),
                   "<osm>\n<node lat=\"55.7\" lon=\"37.6\"><tag k=\"highway\" v=\"speed_camera");
        fs::create_directory(dir.File("sub"));
        const std::string before = std::string(kHeader) + "1,2,1,0,0,0\n";
        WriteBytes(dir.File("cameras.txt"), before);
        const ToolRun run = RunTool(dir, row.args);
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(row.err), std::string::npos) << run.err;
        EXPECT_EQ(ReadBytes(dir.File("cameras.txt")), before);
        EXPECT_TRUE(fs::is_directory(dir.File("sub")));
    }
}

// The extract made as README shows, by Debian's osmium-tool from a PBF file of a region with
// cameras, other nodes and a way: its XML imports as it must.
TEST(CamerasToolTest, AnOsmiumExtractImports)
{
    if (std::system("command -v osmium >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "osmium-tool is not installed";
    CTestDir dir;
    WriteBytes(
        dir.File("region.osm"),
        "<?xml version='1.0' encoding='UTF-8'?>\n<osm version=\"0.6\" generator=\"test\">\n"
        " <node id=\"1\" version=\"1\" timestamp=\"2024-01-01T00:00:00Z\" lat=\"55.751244\" "
        "lon=\"37.618423\">\n"
        "  <tag k=\"highway\" v=\"speed_camera\"/><tag k=\"maxspeed\" v=\"60\"/><tag k=\"direction\" "
        "v=\"E\"/>\n"
        " </node>\n"
        " <node id=\"2\" version=\"1\" timestamp=\"2024-01-01T00:00:00Z\" lat=\"55.76\" lon=\"37.63\"/>\n"
        " <node id=\"3\" version=\"1\" timestamp=\"2024-01-01T00:00:00Z\" lat=\"55.761\" lon=\"37.631\">\n"
        "  <tag k=\"highway\" v=\"speed_camera\"/><tag k=\"name\" v=\"A &amp; B &lt;1&gt;\"/>\n"
        " </node>\n"
        " <node id=\"4\" version=\"1\" timestamp=\"2024-01-01T00:00:00Z\" lat=\"55.762\" lon=\"37.632\">\n"
        "  <tag k=\"highway\" v=\"traffic_signals\"/>\n"
        " </node>\n"
        " <way id=\"10\" version=\"1\" timestamp=\"2024-01-01T00:00:00Z\"><nd ref=\"2\"/><nd ref=\"3\"/><nd "
        "ref=\"4\"/>"
        "<tag k=\"highway\" v=\"primary\"/></way>\n</osm>\n");
    const std::string make = "cd '" + dir.Path()
        + "' && osmium cat region.osm -o region.osm.pbf >/dev/null 2>&1"
          " && osmium tags-filter region.osm.pbf n/highway=speed_camera -o cameras.osm >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const ToolRun run = RunTool(dir, "import cameras.osm");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out,
              "cameras.osm: cameras read 2, added 2, duplicates left out 0\ncameras.txt: cameras added 2\n");
    EXPECT_EQ(ReadBytes(dir.File("cameras.txt")),
              std::string(kHeader) + "37.618423,55.751244,1,60,1,90\n37.631000,55.761000,1,0,0,0\n");
}

}  // namespace

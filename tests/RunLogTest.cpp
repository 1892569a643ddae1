// CRunLog: runs.csv with its header once, one whole row per run, a row cut short by a power cut
// taken away on opening, and a directory that cannot be written.
#include "recorder/RunLog.h"

#include "TestDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads the bytes unchanged, so newlines compare exactly. A file that cannot be opened gives an
// empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A standing start with every field of the first columns set. Trap speed and quality stay unset,
// so the row ends in empty fields.
RunRow SampleRow()
{
    RunRow row;
    // The third value, 0, does not show up in the row; the others print as
    // 2024-06-15T12:00:01.500Z.
    row.stStart = SystemTime{2024, 6, 0, 15, 12, 0, 1, 500};
    row.where = GeoPoint{55.752167, -37.626333};
    row.dTargetSpeed = 100.0;
    row.dTargetDistance = 402.0;
    row.timeToSpeed = 6.0;
    row.timeToDistance = 13.5;
    row.preciseToSpeed = 5.5556;
    row.preciseToDistance = 12.6789;
    row.nAltMin = -12;
    row.nAltMax = 5;
    return row;
}

// Collects the lines a CRunLog reports. The callback holds this object's address, so a Failures
// must stay in place and outlive the log; the tests declare it first for that reason.
struct Failures
{
    std::vector<std::string> lines;
    CRunLog::Report Report()
    {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

// The variants differ from SampleRow in a few fields each, showing that an unset value leaves its
// field empty while the commas stay, so later columns do not shift.
TEST(RunLogTest, RowFormat)
{
    struct Row
    {
        const char* name;
        RunRow row;
        const char* expected;
    };
    RunRow noPosition = SampleRow();
    noPosition.where.reset();
    RunRow notReached = SampleRow();
    notReached.preciseToSpeed.reset();
    notReached.preciseToDistance.reset();
    notReached.timeToDistance.reset();
    RunRow measured = SampleRow();
    measured.trapSpeed = 142.456;
    // The number of decimals depends on the column: 1.25 prints as 1.2, an exact tie going to the
    // even digit, and -0.834 as -0.83. The final false prints as 0.
    measured.quality = {7, 1.25, -0.834, false};
    RunRow weak = measured;
    // The missing slope leaves an empty field between 2.5 and the flag, which is now 1.
    weak.quality = {4, 2.5, std::nullopt, true};
    RunRow hdopOnly = SampleRow();
    // One known quality value is enough for the last flag to be written as 0; with none known, as
    // in SampleRow, that field is empty too.
    hdopOnly.quality.maxHdop = 0.9;
    // Starts from an empty RunRow, not SampleRow, so the target, time and altitude columns stay
    // blank. dToKmh is left at its default, which prints as 0.
    RunRow braking;
    braking.kind = RunRow::Kind::Braking;
    braking.stStart = SystemTime{2024, 6, 0, 15, 12, 3, 7, 42};
    braking.where = GeoPoint{55.752167, -37.626333};
    braking.dFromKmh = 100.0;
    braking.dSeconds = 2.8714;
    braking.dMetres = 38.5249;
    braking.quality = {9, 0.8, 0.25, false};
    RunRow rolling = braking;
    rolling.kind = RunRow::Kind::Rolling;
    rolling.dFromKmh = 60.0;
    rolling.dToKmh = 100.0;
    rolling.where.reset();
    const Row rows[] = {
        {"every field of the first columns", SampleRow(),
         "2024-06-15T12:00:01.500Z,55.752167,-37.626333,100,402,6.000,13.500,5.556,12.679,-12,5,standing,,,,,"
         ",,,,\n"},
        {"no position yet", noPosition,
         "2024-06-15T12:00:01.500Z,,,100,402,6.000,13.500,5.556,12.679,-12,5,standing,,,,,,,,,\n"},
        {"targets not reached", notReached,
         "2024-06-15T12:00:01.500Z,55.752167,-37.626333,100,402,6.000,,,,-12,5,standing,,,,,,,,,\n"},
        {"trap speed and fix quality", measured,
         "2024-06-15T12:00:01.500Z,55.752167,-37.626333,100,402,6.000,13.500,5.556,12.679,-12,5,standing,,,,,"
         "142.46,7,1.2,-0.83,0\n"},
        {"weak fix without a slope", weak,
         "2024-06-15T12:00:01.500Z,55.752167,-37.626333,100,402,6.000,13.500,5.556,12.679,-12,5,standing,,,,,"
         "142.46,4,2.5,,1\n"},
        {"HDOP without satellites still marks the fix", hdopOnly,
         "2024-06-15T12:00:01.500Z,55.752167,-37.626333,100,402,6.000,13.500,5.556,12.679,-12,5,standing,,,,,"
         ",,0.9,,0\n"},
        {"braking run", braking,
         "2024-06-15T12:03:07.042Z,55.752167,-37.626333,,,,,,,,,braking,100,0,2.871,38.52,,9,0.8,0.25,0\n"},
        {"rolling run without a position", rolling,
         "2024-06-15T12:03:07.042Z,,,,,,,,,,,rolling,60,100,2.871,38.52,,9,0.8,0.25,0\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CRunLog::FormatRow(row.row), row.expected);
    }
    // As many fields as the header names, and the first columns as they always were.
    const auto fields = [](const std::string& line) { return std::count(line.begin(), line.end(), ',') + 1; };
    for (const Row& row : rows)
        EXPECT_EQ(fields(CRunLog::kHeader), fields(row.expected)) << row.name;
    const std::string first = CRunLog::kFirstHeader;
    // The last character is left out of the comparison: the short header ends its line there,
    // while the full one goes on with more columns.
    EXPECT_EQ(std::string(CRunLog::kHeader).substr(0, first.size() - 1), first.substr(0, first.size() - 1));
}

// A runs.csv of the first columns gets the new ones when opened: its rows are kept, as
// standing starts with nothing more known, and new rows follow under the full header.
TEST(RunLogTest, FileOfTheFirstColumnsIsBroughtUpToTheHeader)
{
    CTestDir dir;
    Failures failures;
    const std::string oldRow
        = "2024-06-15T12:00:01.500Z,55.752167,-37.626333,100,402,6.000,13.500,5.556,12.679,-12,5\n";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the log opens it.
    std::ofstream(dir.File("runs.csv"), std::ios::binary) << CRunLog::kFirstHeader << oldRow << oldRow;
    {
        // The inner block destroys the log before the file is read back.
        CRunLog log(failures.Report());
        ASSERT_TRUE(log.Open(dir.Path()));
        ASSERT_TRUE(log.Append(SampleRow()));
    }
    // Replaces the newline with the kind and nine empty fields. The next check confirms that this
    // equals a freshly formatted row, so old and new rows can be compared with the same text.
    const std::string upgraded = oldRow.substr(0, oldRow.size() - 1) + ",standing,,,,,,,,,\n";
    EXPECT_EQ(upgraded, CRunLog::FormatRow(SampleRow()));
    EXPECT_EQ(ReadFile(dir.File("runs.csv")), std::string(CRunLog::kHeader) + upgraded + upgraded + upgraded);
    EXPECT_TRUE(failures.lines.empty());
}

// The header goes into a new file only; rows follow one another across reopenings.
TEST(RunLogTest, HeaderOnceThenRows)
{
    CTestDir dir;
    Failures failures;
    const std::string row = CRunLog::FormatRow(SampleRow());
    // The first pass creates the file with header and row; the second finds the header present and
    // adds just its row.
    for (int opening = 1; opening <= 2; ++opening) {
        CRunLog log(failures.Report());
        ASSERT_TRUE(log.Open(dir.Path()));
        EXPECT_EQ(log.Path(), dir.File("runs.csv"));
        ASSERT_TRUE(log.Append(SampleRow()));
    }
    EXPECT_EQ(ReadFile(dir.File("runs.csv")), std::string(CRunLog::kHeader) + row + row);
    EXPECT_TRUE(failures.lines.empty());
}

// A row counts as whole once its newline is there. Opening cuts the file back to the last newline,
// and writes the header again if even that was incomplete.
TEST(RunLogTest, RowCutShortIsTakenAwayOnOpening)
{
    const std::string header = CRunLog::kHeader;
    const std::string row = CRunLog::FormatRow(SampleRow());
    struct Row
    {
        const char* name;
        std::string before;  // the file as a power cut left it
        std::string kept;    // what is left of it once opened
    };
    // In "last row cut" the 20 characters "2024-06-15T12:00:01." follow a whole row; they go and
    // the row before them stays.
    const Row rows[] = {
        {"whole rows", header + row, header + row},
        {"last row cut", header + row + row.substr(0, 20), header + row},
        {"first row cut", header + row.substr(0, 30), header},
        {"header cut", header.substr(0, 10), header},
        {"empty file", "", header},
        // A long cut row: the newline before it lies more than one read back.
        {"cut row longer than a read", header + row + std::string(10000, '9'), header + row},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CTestDir dir;
        std::ofstream(dir.File("runs.csv"), std::ios::binary) << r.before;
        Failures failures;
        CRunLog log(failures.Report());
        ASSERT_TRUE(log.Open(dir.Path()));
        // Read before any Append, so the repair has to be done by Open itself.
        EXPECT_EQ(ReadFile(dir.File("runs.csv")), r.kept);
        ASSERT_TRUE(log.Append(SampleRow()));
        // The log is still open here, so Append must have passed the row to the file by the time
        // it returns. The new row has to start on a line of its own, right after what was kept.
        EXPECT_EQ(ReadFile(dir.File("runs.csv")), r.kept + row);
        // Taking away a cut row is not reported as a failure.
        EXPECT_TRUE(failures.lines.empty());
    }
}

TEST(RunLogTest, UnusableDirectoryIsReported)
{
    struct Row
    {
        const char* name;
        // Prepares the obstacle inside the test directory and returns the path to hand to Open.
        std::function<std::string(const CTestDir&)> make;  // the directory to give
        const char* reason;
    };
    const Row rows[] = {
        {"a file, not a directory",
         [](const CTestDir& dir) {
             std::ofstream(dir.File("plain")) << "x";
             return dir.File("plain");
         },
         "Not a directory"},
        {"read-only directory",
         [](const CTestDir& dir) {
             // Replaces the permissions with read and search for the owner, so the directory can
             // be entered but no file created in it.
             std::filesystem::permissions(
                 dir.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
             return dir.Path();
         },
         "Permission denied"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Permission bits do not stop root, so Open would succeed there; the row is skipped with a
        // note in the test log.
        if (std::string(row.reason) == "Permission denied" && geteuid() == 0) {
            GTEST_LOG_(INFO) << "root writes into a read-only directory: not checked";
            continue;
        }
        CTestDir dir;
        const std::string given = row.make(dir);
        Failures failures;
        CRunLog log(failures.Report());
        EXPECT_FALSE(log.Open(given));
        EXPECT_FALSE(log.IsOpen());
        // Append on a log that failed to open returns false and adds no report of its own; the
        // next check still expects a single line.
        EXPECT_FALSE(log.Append(SampleRow()));
        ASSERT_EQ(failures.lines.size(), 1u);
        // The line holds the full path of runs.csv, not just the directory, followed by the
        // system's text for the error.
        EXPECT_EQ(failures.lines[0], given + "/runs.csv: " + row.reason);
    }
}

}  // namespace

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

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

RunRow SampleRow()
{
    RunRow row;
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

struct Failures
{
    std::vector<std::string> lines;
    CRunLog::Report Report()
    {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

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
    const Row rows[] = {
        {"every field", SampleRow(),
         "2024-06-15T12:00:01.500Z,55.752167,-37.626333,100,402,6.000,13.500,5.556,12.679,-12,5\n"},
        {"no position yet", noPosition,
         "2024-06-15T12:00:01.500Z,,,100,402,6.000,13.500,5.556,12.679,-12,5\n"},
        {"targets not reached", notReached,
         "2024-06-15T12:00:01.500Z,55.752167,-37.626333,100,402,6.000,,,,-12,5\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CRunLog::FormatRow(row.row), row.expected);
    }
    // As many fields as the header names.
    const auto fields = [](const std::string& line) { return std::count(line.begin(), line.end(), ',') + 1; };
    EXPECT_EQ(fields(CRunLog::kHeader), fields(CRunLog::FormatRow(SampleRow())));
}

// The header goes into a new file only; rows follow one another across reopenings.
TEST(RunLogTest, HeaderOnceThenRows)
{
    CTestDir dir;
    Failures failures;
    const std::string row = CRunLog::FormatRow(SampleRow());
    for (int opening = 1; opening <= 2; ++opening) {
        CRunLog log(failures.Report());
        ASSERT_TRUE(log.Open(dir.Path()));
        EXPECT_EQ(log.Path(), dir.File("runs.csv"));
        ASSERT_TRUE(log.Append(SampleRow()));
    }
    EXPECT_EQ(ReadFile(dir.File("runs.csv")), std::string(CRunLog::kHeader) + row + row);
    EXPECT_TRUE(failures.lines.empty());
}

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
        EXPECT_EQ(ReadFile(dir.File("runs.csv")), r.kept);
        ASSERT_TRUE(log.Append(SampleRow()));
        EXPECT_EQ(ReadFile(dir.File("runs.csv")), r.kept + row);
        EXPECT_TRUE(failures.lines.empty());
    }
}

TEST(RunLogTest, UnusableDirectoryIsReported)
{
    struct Row
    {
        const char* name;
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
             std::filesystem::permissions(
                 dir.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
             return dir.Path();
         },
         "Permission denied"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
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
        EXPECT_FALSE(log.Append(SampleRow()));
        ASSERT_EQ(failures.lines.size(), 1u);
        EXPECT_EQ(failures.lines[0], given + "/runs.csv: " + row.reason);
    }
}

}  // namespace

// CDriveLog: the file named by the start or the first valid fix, the bytes kept as they came,
// the size cap over the recorder files of its directory; and CGpsReceiver handing it every
// chunk read from a real pseudo-terminal.
#include "GpsTestSupport.h"

#include "recorder/DriveLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

using namespace gpstest;
namespace fs = std::filesystem;

namespace {

const SystemTime kStart{2026, 12, 0, 15, 9, 50, 44, 250};
const std::string kStartName = "2026-12-15_09-50-44.nmea";
const std::string kFixName = "2024-06-15_12-00-01.nmea";
const std::string kValidRmc = Sentence("GPRMC,120001.00,A,5545.1300,N,03737.5800,E,30.918,359.6,150624,,,A");
const std::string kGga = Sentence("GPGGA,120001.00,5545.1300,N,03737.5800,E,1,07,1.2,150.0,M,14.0,M,,");

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> Names(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void Write(CDriveLog& log, const std::string& bytes)
{
    log.OnBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

struct Failures
{
    std::vector<std::string> lines;
    CDriveLog::Report Report()
    {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

TEST(DriveLogTest, FileNames)
{
    EXPECT_EQ(CDriveLog::FileName(kStart), kStartName);
    EXPECT_EQ(CDriveLog::FileName(kStart, 2), "2026-12-15_09-50-44_2.nmea");
    struct Row
    {
        const char* name;
        bool isLog;
    };
    const Row rows[] = {
        {"2026-12-15_09-50-44.nmea", true},
        {"2026-12-15_09-50-44_2.nmea", true},
        {"2026-12-15_09-50-44_17.nmea", true},
        {"2026-12-15_09-50-44_.nmea", false},
        {"2026-12-15_09-50-44_02.nmea", false},
        {"2026-12-15_09-50-44.nmea.bak", false},
        {"2026-12-15 09-50-44.nmea", false},
        {"2026-12-15_09-50-4x.nmea", false},
        {"drive.nmea", false},
        {"runs.csv", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CDriveLog::IsLogName(row.name), row.isLog);
    }
}

// What the file is called once the bytes are in, and what else is in the directory.
TEST(DriveLogTest, NamedByTheFirstValidFixOrTheStart)
{
    struct Row
    {
        const char* name;
        std::vector<std::string> present;  // files there before the start
        std::string bytes;
        std::string expected;  // the log's name
    };
    const std::string voidRmc = Sentence("GPRMC,120001.00,V,,,,,,,150624,,,N");
    const std::string noDate = Sentence("GPRMC,120001.00,A,5545.1300,N,03737.5800,E,30.918,359.6,,,,A");
    const std::string badSum = kValidRmc.substr(0, kValidRmc.size() - 4) + "00\r\n";
    const Row rows[] = {
        {"no fix: the start", {}, kGga, kStartName},
        {"status V", {}, voidRmc, kStartName},
        {"valid but no date", {}, noDate, kStartName},
        {"wrong checksum", {}, badSum, kStartName},
        {"first valid fix", {}, kGga + kValidRmc, kFixName},
        {"fix split across chunks and garbage first", {}, "\x80\x01$GPG" + kValidRmc, kFixName},
        {"start name taken", {kStartName}, kGga, "2026-12-15_09-50-44_2.nmea"},
        {"fix name taken", {kFixName}, kValidRmc, "2024-06-15_12-00-01_2.nmea"},
        {"fix name and _2 taken",
         {kFixName, "2024-06-15_12-00-01_2.nmea"},
         kValidRmc,
         "2024-06-15_12-00-01_3.nmea"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTestDir dir;
        for (const std::string& name : row.present)
            WriteFile(dir.File(name), "earlier drive\n");
        Failures failures;
        CDriveLog log(failures.Report());
        ASSERT_TRUE(log.Open(dir.Path(), CDriveLog::kDefaultCapBytes, kStart));
        // In two chunks, the way a read can split a sentence.
        const std::size_t half = row.bytes.size() / 2;
        Write(log, row.bytes.substr(0, half));
        Write(log, row.bytes.substr(half));
        log.Close();
        EXPECT_EQ(log.Path(), dir.File(row.expected));
        EXPECT_EQ(ReadFile(dir.File(row.expected)), row.bytes);
        for (const std::string& name : row.present)
            EXPECT_EQ(ReadFile(dir.File(name)), "earlier drive\n") << name;
        EXPECT_EQ(Names(dir.Path()).size(), row.present.size() + 1);
        EXPECT_TRUE(failures.lines.empty());
    }
}

TEST(DriveLogTest, LogThatGotNoBytesIsRemoved)
{
    CTestDir dir;
    Failures failures;
    CDriveLog log(failures.Report());
    ASSERT_TRUE(log.Open(dir.Path(), CDriveLog::kDefaultCapBytes, kStart));
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{kStartName});
    log.Flush();
    log.Close();
    EXPECT_TRUE(Names(dir.Path()).empty());
    EXPECT_TRUE(failures.lines.empty());
}

TEST(DriveLogTest, KeepsEveryByteAsItCame)
{
    CTestDir dir;
    Failures failures;
    CDriveLog log(failures.Report());
    ASSERT_TRUE(log.Open(dir.Path(), CDriveLog::kDefaultCapBytes, kStart));
    std::string bytes = kGga + std::string("\xC0\xFF\x7F", 3) + std::string(1, '\0') + "\r\n";
    bytes += "$" + std::string(500, 'A') + "\r\n";  // far beyond any sentence
    bytes += kValidRmc + std::string(1, '\0');
    Write(log, bytes);
    // A later fix does not rename the file again.
    const std::string later = Sentence("GPRMC,130000.00,A,5545.1300,N,03737.5800,E,0.0,0.0,160624,,,A");
    Write(log, later);
    log.Close();
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{kFixName});
    EXPECT_EQ(ReadFile(dir.File(kFixName)), bytes + later);
}

// Old drive logs are removed oldest first while all of them with the current one exceed the
// cap; the current file and files of other names are never touched.
TEST(DriveLogTest, CapRemovesTheOldestDriveLogsOnly)
{
    struct OldFile
    {
        std::string name;
        std::size_t size;
    };
    const std::vector<OldFile> files = {
        {"2024-01-01_10-00-00.nmea", 400},    // oldest
        {"2024-01-01_10-00-00_2.nmea", 300},  // same second, made after it
        {"2024-01-01_10-00-00_10.nmea", 200},
        {"2025-05-05_08-00-00.nmea", 100},
        {"2019-01-01_00-00-00.txt", 5000},  // not a drive log, however old
        {"runs.csv", 5000},
        {"notes.nmea", 5000},
    };
    struct Row
    {
        const char* name;
        std::uint64_t cap;
        std::size_t written;               // bytes the new log takes
        std::vector<std::string> removed;  // in that order of age
    };
    const Row rows[] = {
        {"all fit", 1000, 0, {}},
        {"one too many at the start", 999, 0, {"2024-01-01_10-00-00.nmea"}},
        {"the suffix counts as a number", 500, 0, {"2024-01-01_10-00-00.nmea", "2024-01-01_10-00-00_2.nmea"}},
        {"as the new log grows", 1000, 350, {"2024-01-01_10-00-00.nmea"}},
        {"the new log alone over the cap",
         100,
         700,
         {"2024-01-01_10-00-00.nmea", "2024-01-01_10-00-00_2.nmea", "2024-01-01_10-00-00_10.nmea",
          "2025-05-05_08-00-00.nmea"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTestDir dir;
        for (const OldFile& file : files)
            WriteFile(dir.File(file.name), std::string(file.size, 'x'));
        Failures failures;
        CDriveLog log(failures.Report());
        ASSERT_TRUE(log.Open(dir.Path(), row.cap, kStart));
        for (std::size_t done = 0; done < row.written; done += 50)
            Write(log, std::string(50, 'y'));
        log.Close();
        for (const OldFile& file : files) {
            const bool removed
                = std::find(row.removed.begin(), row.removed.end(), file.name) != row.removed.end();
            EXPECT_EQ(fs::exists(dir.File(file.name)), !removed) << file.name;
        }
        EXPECT_EQ(ReadFile(dir.File(kStartName)), std::string(row.written, 'y'));
        EXPECT_TRUE(failures.lines.empty());
    }
}

TEST(DriveLogTest, UnusableDirectoryIsReported)
{
    CTestDir dir;
    const std::string missing = dir.File("missing");
    Failures failures;
    CDriveLog log(failures.Report());
    EXPECT_FALSE(log.Open(missing, CDriveLog::kDefaultCapBytes, kStart));
    EXPECT_FALSE(log.IsOpen());
    ASSERT_EQ(failures.lines.size(), 1u);
    EXPECT_EQ(failures.lines[0], missing + "/" + kStartName + ": No such file or directory");
    // Bytes after a failure go nowhere and report nothing more.
    Write(log, kGga);
    log.Flush();
    EXPECT_EQ(failures.lines.size(), 1u);
}

// A write the file system refuses (here the file-size limit standing for a full disk) is
// reported once; the log ends there with what it had.
TEST(DriveLogTest, RefusedWriteIsReportedOnceAndEndsTheLog)
{
    CTestDir dir;
    Failures failures;
    CDriveLog log(failures.Report());
    ASSERT_TRUE(log.Open(dir.Path(), CDriveLog::kDefaultCapBytes, kStart));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Write(log, std::string(60, 'a'));
    Write(log, std::string(60, 'b'));
    Write(log, std::string(60, 'c'));
    log.Flush();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(log.IsOpen());
    ASSERT_EQ(failures.lines.size(), 1u);
    EXPECT_EQ(failures.lines[0], dir.File(kStartName) + ": File too large");
    EXPECT_EQ(ReadFile(dir.File(kStartName)), std::string(60, 'a') + std::string(40, 'b'));
}

// Every chunk the reader reads reaches the sink unchanged, and the sink is flushed when the
// reader stops.
TEST(DriveLogTest, ReceiverHandsItEveryChunk)
{
    CTempWorkDir work;
    CPty pty;
    work.Link("com3", pty.SlaveName());
    CTestDir logDir;
    Failures failures;
    CDriveLog log(failures.Report());
    ASSERT_TRUE(log.Open(logDir.Path(), CDriveLog::kDefaultCapBytes, kStart));
    CGpsReceiver rx;
    rx.SetByteSink(&log);
    CRecorder rec(rx);
    rx.Start(3, 4800, &rec);
    ASSERT_GE(rec.WaitForStatus(Waiting()), 0);
    std::string sent = kGga + std::string("\xE0\xFF", 2) + std::string(1, '\0') + "\r\n" + kValidRmc;
    sent += "$" + std::string(300, 'B') + "\r\n";
    ASSERT_TRUE(pty.Write(sent));
    // The directory, not the log, is looked at while the reader thread owns the log.
    const auto bytes = [&] {
        const std::vector<std::string> names = Names(logDir.Path());
        return names.size() == 1 ? ReadFile(logDir.File(names[0])) : std::string();
    };
    ASSERT_TRUE(WaitUntil([&] { return bytes().size() >= sent.size(); }));
    rx.Stop();
    rx.SetByteSink(nullptr);
    EXPECT_EQ(log.Path(), logDir.File(kFixName));
    EXPECT_EQ(ReadFile(log.Path()), sent);
    EXPECT_TRUE(failures.lines.empty());
}

}  // namespace

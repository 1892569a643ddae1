// CDriveLog and the place it writes to: no empty log is left behind (none that got no byte, none
// after a refused write or a full disk, none that a killed run left), and a directory removed,
// replaced or unmounted while recording is reported once and recorded into again once a
// directory is there; runs.csv follows it. The full disk and the unmount run in a child process
// with a small tmpfs in a mount namespace of its own, where the machine allows it.
#include "GpsTestSupport.h"

#include "recorder/DriveLog.h"
#include "recorder/RunLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace gpstest;
namespace fs = std::filesystem;

namespace {

const SystemTime kStart{2026, 12, 0, 15, 9, 50, 44, 250};
const std::string kStartName = "2026-12-15_09-50-44.nmea";
// The clock when the directory is back.
const SystemTime kLater{2026, 12, 0, 15, 10, 5, 0, 0};
const std::string kLaterName = "2026-12-15_10-05-00.nmea";

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The directory's names, sorted; empty when it is not there.
std::vector<std::string> Names(const std::string& dir)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void Write(CDriveLog& log, const std::string& bytes)
{
    log.OnBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Long enough for the next chunk to come at a flush moment.
void PastFlushPeriod()
{
    std::this_thread::sleep_for(CDriveLog::kSyncPeriod + 100ms);
}

struct Lines
{
    std::vector<std::string> lines;
    std::function<void(const std::string&)> Report()
    {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

// Runs body in a child process in a mount namespace of its own; the text it returns, or nullopt
// when the namespace or the mount cannot be had here.
std::optional<std::string> InMountNamespace(const std::function<std::string()>& body)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        std::string text = "\x01";  // no namespace
        if (::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0)
            text = body();
        [[maybe_unused]] const ssize_t n = ::write(fds[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    ::waitpid(child, nullptr, 0);
    if (text == "\x01")
        return std::nullopt;
    return text;
}

bool MountSmallDisk(const std::string& dir, const char* size)
{
    return ::mount("tmpfs", dir.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
}

// A drive log that a killed run left empty goes at the next start; one a running program still
// holds, one with bytes and files of other names stay.
TEST(DriveLogPlace, EmptyLogsThatAKillLeftGoAtTheNextStart)
{
    CTestDir dir;
    struct Row
    {
        const char* name;
        std::string bytes;
        bool held;  // open and locked, as a running program holds its log
        bool stays;
    };
    const Row rows[] = {
        {"2026-12-14_08-00-00.nmea", "", false, false},
        {"2026-12-14_08-00-00_2.nmea", "", false, false},
        {"2026-12-14_09-00-00.nmea", "", true, true},
        {"2026-12-14_10-00-00.nmea", "$GPGGA\r\n", false, true},
        {"notes.nmea", "", false, true},
        {"2026-12-14_11-00-00.txt", "", false, true},
    };
    std::vector<int> held;
    for (const Row& row : rows) {
        WriteFile(dir.File(row.name), row.bytes);
        if (row.held) {
            held.push_back(::open(dir.File(row.name).c_str(), O_WRONLY | O_CLOEXEC));
            ASSERT_EQ(::flock(held.back(), LOCK_EX | LOCK_NB), 0);
        }
    }
    Lines failures;
    CDriveLog log(failures.Report());
    ASSERT_TRUE(log.Open(dir.Path(), CDriveLog::kDefaultCapBytes, kStart));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fs::exists(dir.File(row.name)), row.stays);
    }
    EXPECT_TRUE(fs::exists(dir.File(kStartName)));
    // This program's own log, still empty, is held as well: another start keeps it.
    {
        CDriveLog other(failures.Report());
        ASSERT_TRUE(other.Open(dir.Path(), CDriveLog::kDefaultCapBytes, kLater));
        EXPECT_TRUE(fs::exists(dir.File(kStartName)));
    }
    log.Close();
    for (const int fd : held)
        ::close(fd);
    EXPECT_TRUE(failures.lines.empty());
}

// A disk that refuses the first bytes: the failure is reported once, and the log, which holds
// nothing, is not left behind.
TEST(DriveLogPlace, RefusedFirstWriteLeavesNoEmptyLog)
{
    struct Row
    {
        const char* name;
        const char* reason;
        bool fullDisk;  // else the file-size limit refuses the write
    };
    const Row rows[] = {
        {"file-size limit", "File too large", false},
        {"full disk", "No space left on device", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTestDir dir;
        // What the child saw: the report's lines, then the directory's names, one a line.
        const auto attempt = [&]() -> std::string {
            if (row.fullDisk) {
                if (!MountSmallDisk(dir.Path(), "8k"))
                    return "\x01";
                const int fd = ::open(dir.File("filler").c_str(), O_WRONLY | O_CREAT, 0644);
                const std::string block(512, 'f');
                while (::write(fd, block.data(), block.size()) > 0) {
                }
                ::close(fd);
            }
            rlimit saved{};
            getrlimit(RLIMIT_FSIZE, &saved);
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            if (!row.fullDisk) {
                rlimit none = saved;
                none.rlim_cur = 0;
                setrlimit(RLIMIT_FSIZE, &none);
            }
            Lines failures;
            std::string text;
            {
                CDriveLog log(failures.Report());
                if (!log.Open(dir.Path(), CDriveLog::kDefaultCapBytes, kStart))
                    text += "not opened\n";
                Write(log, "$GPGGA,1*00\r\n");
                Write(log, "$GPGGA,2*00\r\n");
                log.Flush();
            }
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, oldHandler);
            for (const std::string& line : failures.lines)
                text += line + "\n";
            text += "--\n";
            for (const std::string& name : Names(dir.Path()))
                text += name + "\n";
            return text;
        };
        const std::optional<std::string> seen = row.fullDisk ? InMountNamespace(attempt) : attempt();
        if (!seen || *seen == "\x01") {
            GTEST_LOG_(INFO) << row.name << ": no tmpfs can be mounted here: not checked";
            continue;
        }
        const std::string filler = row.fullDisk ? "filler\n" : "";
        EXPECT_EQ(*seen, dir.File(kStartName) + ": " + row.reason + "\n--\n" + filler);
    }
}

struct GoneCase
{
    const char* name;
    std::function<void(const CTestDir& root, const std::string& dir)> takeAway;
    std::function<void(const CTestDir& root, const std::string& dir)> bringBack;  // null: nothing to do
    std::string line;  // the report's, {dir} for the path
    bool oldLogStays;  // the bytes before went with the directory and are still to be read there
    int rows;          // in the runs.csv of the directory at the end
};

std::string Expand(std::string text, const std::string& dir)
{
    const std::size_t at = text.find("{dir}");
    return at == std::string::npos ? text : text.replace(at, 5, dir);
}

// The directory goes away between two flushes: one line; while it is away, bytes are dropped
// and rows of runs.csv are reported as not kept, once; once a directory is there again, the
// next chunk at a flush moment opens a new log in it, and the next run a new runs.csv.
TEST(DriveLogPlace, DirectoryThatGoesAwayIsReportedOnceAndRecordedIntoWhenBack)
{
    const char* const resumes = ": the recording goes on in a new log once the directory is there again";
    const GoneCase cases[] = {
        {"removed, then made again", [](const CTestDir&, const std::string& dir) { fs::remove_all(dir); },
         [](const CTestDir&, const std::string& dir) { fs::create_directory(dir); },
         "{dir}: No such file or directory (the directory went away while recording)" + std::string(resumes),
         false, 1},
        {"replaced by another",
         [](const CTestDir& root, const std::string& dir) {
             fs::rename(dir, root.File("drives.old"));
             fs::create_directory(dir);
         },
         nullptr, "{dir}: the directory was replaced or unmounted while recording" + std::string(resumes),
         true, 1},
        {"the log removed",
         [](const CTestDir&, const std::string& dir) { fs::remove(dir + "/" + kStartName); }, nullptr,
         "{dir}/" + kStartName + ": the file was removed while recording" + std::string(resumes), false, 2},
    };
    for (const GoneCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTestDir root;
        const std::string dir = root.File("drives");
        fs::create_directory(dir);
        Lines lines;
        CDriveLog log(lines.Report(), [] { return kLater; });
        CRunLog runs(lines.Report());
        ASSERT_TRUE(log.Open(dir, CDriveLog::kDefaultCapBytes, kStart));
        ASSERT_TRUE(runs.Open(dir));
        Write(log, "before\r\n");
        RunRow row;
        row.stStart = kStart;
        ASSERT_TRUE(runs.Append(row));

        c.takeAway(root, dir);
        log.Flush();
        EXPECT_TRUE(log.IsWaitingForDirectory());
        ASSERT_EQ(lines.lines.size(), 1u);
        EXPECT_EQ(lines.lines[0], Expand(c.line, dir));
        if (c.bringBack) {
            PastFlushPeriod();
            Write(log, "while away\r\n");  // nowhere to go
            EXPECT_FALSE(runs.Append(row));
            EXPECT_FALSE(runs.Append(row));
            ASSERT_EQ(lines.lines.size(), 2u);
            EXPECT_EQ(
                lines.lines[1],
                dir
                    + ": No such file or directory (the directory went away while recording): the run is "
                      "not kept in runs.csv");
            c.bringBack(root, dir);
        }
        PastFlushPeriod();
        Write(log, "after\r\n");
        EXPECT_FALSE(log.IsWaitingForDirectory());
        EXPECT_TRUE(runs.Append(row));
        log.Close();
        runs.Close();

        EXPECT_EQ(lines.lines.size(), c.bringBack ? 2u : 1u);
        EXPECT_EQ(Names(dir), (std::vector<std::string>{kLaterName, "runs.csv"}));
        EXPECT_EQ(ReadFile(dir + "/" + kLaterName), "after\r\n");
        std::string csv = CRunLog::kHeader;
        for (int i = 0; i < c.rows; ++i)
            csv += CRunLog::FormatRow(row);
        EXPECT_EQ(ReadFile(dir + "/runs.csv"), csv);
        if (c.oldLogStays) {
            EXPECT_EQ(ReadFile(root.File("drives.old/" + kStartName)), "before\r\n");
        }
    }
}

// A USB stick unmounted under the log: the bare mount point is not the directory back (the log
// would fill the disk under it); the stick mounted again is.
TEST(DriveLogPlace, UnmountedDirectoryIsBackOnlyWhenMountedAgain)
{
    CTestDir root;
    const std::string dir = root.File("usb");
    fs::create_directory(dir);
    const std::optional<std::string> seen = InMountNamespace([&]() -> std::string {
        if (!MountSmallDisk(dir, "1m"))
            return "\x01";
        std::string text;
        Lines lines;
        CDriveLog log(lines.Report(), [] { return kLater; });
        log.Open(dir, CDriveLog::kDefaultCapBytes, kStart);
        Write(log, "before\r\n");
        ::umount2(dir.c_str(), MNT_DETACH);
        log.Flush();
        PastFlushPeriod();
        Write(log, "under the mount point\r\n");
        text += "waiting: " + std::to_string(log.IsWaitingForDirectory()) + "\n";
        text += "at the mount point: " + std::to_string(Names(dir).size()) + "\n";
        MountSmallDisk(dir, "1m");
        PastFlushPeriod();
        Write(log, "after\r\n");
        text += "waiting: " + std::to_string(log.IsWaitingForDirectory()) + "\n";
        text += "new log: " + ReadFile(dir + "/" + kLaterName);
        log.Close();
        for (const std::string& line : lines.lines)
            text += line + "\n";
        return text;
    });
    if (!seen || *seen == "\x01")
        GTEST_SKIP() << "no tmpfs can be mounted here";
    EXPECT_EQ(*seen,
              "waiting: 1\nat the mount point: 0\nwaiting: 0\nnew log: after\r\n" + dir
                  + ": the directory was replaced or unmounted while recording: the recording goes on in a "
                    "new log once the directory is there again\n");
}

}  // namespace

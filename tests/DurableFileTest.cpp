// The durable file writer: whole contents replaced so that the old or the new file survives,
// failures told as "<path>: <reason>" with the old file left as it was and no temporary left
// behind; every byte written through interrupted and short writes; rows appended whole.
#include "platform/DurableFile.h"

#include "AppTripTestDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <optional>
#include <random>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Exit code of a child that could not set up the conditions of its case.
constexpr int kCannotSetUp = 99;

std::vector<std::string> Names(const std::string& dir)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What is at the path: the bytes of a regular file, else what kind of thing it is.
std::string WhatIsAt(const std::string& path)
{
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(path, ec);
    switch (st.type()) {
    case fs::file_type::not_found: return "<nothing>";
    case fs::file_type::regular: return ReadBytes(path);
    case fs::file_type::directory: return "<directory>";
    case fs::file_type::symlink: return "<link>";
    default: return "<other>";
    }
}

std::string Join(const std::vector<std::string>& names)
{
    std::string out;
    for (const std::string& name : names)
        out += name + "/";
    return out;
}

// One replace as its directory shows it before and after.
struct Outcome
{
    std::string error;
    std::string after;        // WhatIsAt the path afterwards
    std::string namesBefore;  // the directory's entries
    std::string namesAfter;

    std::string Serialize() const { return error + '\0' + after + '\0' + namesBefore + '\0' + namesAfter; }
    static Outcome Parse(const std::string& s)
    {
        std::vector<std::string> parts(1);
        for (char c : s) {
            if (c == '\0')
                parts.emplace_back();
            else
                parts.back() += c;
        }
        parts.resize(4);
        return {parts[0], parts[1], parts[2], parts[3]};
    }
};

// Replaces the file, under a file-size limit when sizeLimit is not 0 (a write beyond it fails
// with EFBIG, as a full disk fails a write with ENOSPC).
Outcome Attempt(const std::string& path, const std::string& data, rlim_t sizeLimit)
{
    const std::string dir = DirectoryOf(path);
    Outcome out;
    out.namesBefore = Join(Names(dir));
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (sizeLimit != 0) {
        rlimit small = saved;
        small.rlim_cur = sizeLimit;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    out.error = ReplaceFileContents(path, data);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    out.after = WhatIsAt(path);
    out.namesAfter = Join(Names(dir));
    return out;
}

// Runs fn in a child process and returns the text it hands back, or nullopt when the child
// exited with kCannotSetUp.
std::optional<std::string> InChild(const std::function<std::optional<std::string>()>& fn)
{
    int fds[2];
    if (pipe(fds) != 0)
        return std::nullopt;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::optional<std::string> text = fn();
        if (!text)
            _exit(kCannotSetUp);
        _exit(WriteAll(fds[1], *text) ? 0 : 1);
    }
    close(fds[1]);
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            text.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotSetUp)
        return std::nullopt;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return text;
}

// As a user who cannot write the directory: root becomes the user nobody.
bool DropDirectoryWrite(const std::string& dir)
{
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
        return false;
    return access(dir.c_str(), W_OK) != 0;
}

// A small tmpfs over the directory, in a mount namespace of this process alone.
bool MountSmallDisk(const std::string& dir)
{
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
        && mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=16k") == 0;
}

// Takes up the rest of the disk with a file of its own.
void FillDisk(const std::string& dir)
{
    const int fd = open((dir + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string block(512, 'f');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    close(fd);
}

enum class Where {
    Here,
    WithoutDirectoryWrite,  // in a child that cannot write the directory
    OnFullDisk              // in a child, on a small tmpfs filled up after the scene is made
};

TEST(DurableFileTest, FailureIsToldAndLeavesTheOldFile)
{
    const std::string oldState = "odometer=1234.5\n";
    const std::string newState(4096, 'n');
    const struct
    {
        const char* name;
        Where where;
        std::function<std::string(const std::string& dir)> makeScene;  // returns the path to replace
        const char* reason;
        std::string after;  // WhatIsAt the path afterwards
        rlim_t sizeLimit = 0;
    } cases[] = {
        {"missing directory", Where::Here, [](const std::string& dir) { return dir + "/missing/trip.txt"; },
         "No such file or directory", "<nothing>"},
        {"a plain file where the directory should be", Where::Here,
         [](const std::string& dir) {
             WriteBytes(dir + "/plain", "x");
             return dir + "/plain/trip.txt";
         },
         "Not a directory", "<nothing>"},
        {"path is a directory", Where::Here,
         [](const std::string& dir) {
             fs::create_directory(dir + "/trip.txt");
             return dir + "/trip.txt";
         },
         "Is a directory", "<directory>"},
        {"path is a FIFO", Where::Here,
         [](const std::string& dir) {
             mkfifo((dir + "/trip.txt").c_str(), 0644);
             return dir + "/trip.txt";
         },
         "not a regular file", "<other>"},
        {"link loop", Where::Here,
         [](const std::string& dir) {
             symlink("loop", (dir + "/trip.txt").c_str());
             symlink("trip.txt", (dir + "/loop").c_str());
             return dir + "/trip.txt";
         },
         "Too many levels of symbolic links", "<link>"},
        {"write refused part-way (file-size limit)", Where::Here,
         [&](const std::string& dir) {
             WriteBytes(dir + "/trip.txt", oldState);
             return dir + "/trip.txt";
         },
         "File too large", oldState, 1000},
        {"read-only directory", Where::WithoutDirectoryWrite,
         [&](const std::string& dir) {
             WriteBytes(dir + "/trip.txt", oldState);
             chmod((dir + "/trip.txt").c_str(), 0666);
             return dir + "/trip.txt";
         },
         "Permission denied", oldState},
        {"full disk", Where::OnFullDisk,
         [&](const std::string& dir) {
             WriteBytes(dir + "/trip.txt", oldState);
             return dir + "/trip.txt";
         },
         "No space left on device", oldState},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTestDir dir;
        std::string path;
        std::optional<std::string> text;
        switch (c.where) {
        case Where::Here:
            path = c.makeScene(dir.Path());
            text = Attempt(path, newState, c.sizeLimit).Serialize();
            break;
        case Where::WithoutDirectoryWrite:
            path = c.makeScene(dir.Path());
            chmod(dir.Path().c_str(), 0555);
            text = InChild([&]() -> std::optional<std::string> {
                if (!DropDirectoryWrite(dir.Path()))
                    return std::nullopt;
                return Attempt(path, newState, c.sizeLimit).Serialize();
            });
            chmod(dir.Path().c_str(), 0755);
            break;
        case Where::OnFullDisk:
            path = dir.Path() + "/trip.txt";
            text = InChild([&]() -> std::optional<std::string> {
                if (!MountSmallDisk(dir.Path()))
                    return std::nullopt;
                c.makeScene(dir.Path());
                FillDisk(dir.Path());
                return Attempt(path, newState, c.sizeLimit).Serialize();
            });
            break;
        }
        if (!text) {
            GTEST_LOG_(INFO) << c.name << ": the conditions cannot be made here (needs root with the right "
                             << "to change user and to mount in a namespace of its own): not checked";
            continue;
        }
        const Outcome out = Outcome::Parse(*text);
        EXPECT_EQ(out.error, path + ": " + c.reason);
        EXPECT_EQ(out.after, c.after);
        // No temporary left behind, nothing else made or removed.
        EXPECT_EQ(out.namesAfter, out.namesBefore);
    }
}

TEST(DurableFileTest, ReplacesTheWholeContents)
{
    const mode_t mask = umask(022);
    umask(mask);
    const struct
    {
        const char* name;
        std::optional<std::string> before;  // nullopt: no file
        std::optional<mode_t> mode;         // of the file before
        bool staleTemporary;                // a temporary left by a killed write
        std::string data;
        mode_t modeAfter;
    } cases[] = {
        {"new file", std::nullopt, std::nullopt, false, "speed=0\n", 0666 & ~mask},
        {"longer contents", "a\n", 0644, false, std::string(100000, 'x'), 0644},
        {"shorter contents", std::string(100000, 'x'), 0644, false, "a\n", 0644},
        {"empty contents", "a\n", 0644, false, "", 0644},
        {"the file's mode is kept", "a\n", 0600, false, "b\n", 0600},
        {"a stale temporary is removed", "a\n", 0644, true, "b\n", 0644},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTestDir dir;
        const std::string path = dir.File("cams.txt");
        if (c.before) {
            WriteBytes(path, *c.before);
            chmod(path.c_str(), *c.mode);
        }
        if (c.staleTemporary)
            WriteBytes(path + ".tmp", "half");
        EXPECT_EQ(ReplaceFileContents(path, c.data), "");
        EXPECT_EQ(ReadBytes(path), c.data);
        struct stat st = {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.modeAfter);
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"cams.txt"});
    }
}

// A link stays a link; its final target, in another directory, gets the contents.
TEST(DurableFileTest, WritesThroughALink)
{
    CTestDir dir;
    fs::create_directory(dir.File("data"));
    WriteBytes(dir.File("data/cams.txt"), "old\n");
    ASSERT_EQ(symlink("data/cams.txt", dir.File("cams.txt").c_str()), 0);
    EXPECT_EQ(ReplaceFileContents(dir.File("cams.txt"), "new\n"), "");
    EXPECT_TRUE(fs::is_symlink(dir.File("cams.txt")));
    EXPECT_EQ(ReadBytes(dir.File("data/cams.txt")), "new\n");
    EXPECT_EQ(Names(dir.File("data")), std::vector<std::string>{"cams.txt"});
}

// A process killed at any moment of a replace (the nearest a test comes to a power cut) leaves
// the old or the new file, whole.
TEST(DurableFileTest, KilledReplaceLeavesOldOrNewFile)
{
    CTestDir dir;
    const std::string path = dir.File("trip.txt");
    const std::string a(64 * 1024, 'a'), b = "distance=12.5\nduration=600\n";
    std::mt19937 random(2024);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        WriteBytes(path, a);
        const pid_t pid = fork();
        if (pid == 0) {
            for (unsigned i = 0;; ++i)
                ReplaceFileContents(path, i % 2 == 0 ? b : a);
        }
        usleep(std::uniform_int_distribution<useconds_t>(0, 4000)(random));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        const std::string after = ReadBytes(path);
        ASSERT_TRUE(after == a || after == b) << after.size() << " bytes";
    }
    EXPECT_EQ(ReplaceFileContents(path, b), "");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"trip.txt"});
}

volatile sig_atomic_t g_alarms = 0;

void OnAlarm(int)
{
    g_alarms = g_alarms + 1;
}

std::uint64_t Fnv1a(std::uint64_t hash, const char* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ static_cast<unsigned char>(data[i])) * 1099511628211ull;
    return hash;
}

// A timer signal without SA_RESTART interrupts the writes into a pipe a slow reader drains:
// write() fails with EINTR or returns short, and every byte must still arrive once, in order.
TEST(DurableFileTest, WriteAllGetsThroughInterruptedAndShortWrites)
{
    std::string data(4 * 1024 * 1024, '\0');
    std::mt19937 random(7);
    for (char& c : data)
        c = static_cast<char>(random());
    int toReader[2], fromReader[2];
    ASSERT_EQ(pipe(toReader), 0);
    ASSERT_EQ(pipe(fromReader), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(toReader[1]);
        std::uint64_t hash = 14695981039346656037ull, total = 0;
        char buf[1000];
        ssize_t n;
        while ((n = read(toReader[0], buf, sizeof buf)) != 0) {
            if (n < 0)
                _exit(1);
            hash = Fnv1a(hash, buf, static_cast<std::size_t>(n));
            total += static_cast<std::uint64_t>(n);
            if (total % 64000 < 1000)
                usleep(100);
        }
        const std::string result = std::to_string(total) + " " + std::to_string(hash);
        _exit(WriteAll(fromReader[1], result) ? 0 : 1);
    }
    close(toReader[0]);
    close(fromReader[1]);
    struct sigaction action = {}, saved = {};
    action.sa_handler = OnAlarm;  // no SA_RESTART: the write returns early
    sigaction(SIGALRM, &action, &saved);
    itimerval timer = {{0, 200}, {0, 200}}, off = {};
    g_alarms = 0;
    setitimer(ITIMER_REAL, &timer, nullptr);
    const bool written = WriteAll(toReader[1], data);
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &saved, nullptr);
    close(toReader[1]);
    std::string result(100, '\0');
    const ssize_t n = read(fromReader[0], result.data(), result.size());
    result.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    close(fromReader[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(written);
    EXPECT_GT(g_alarms, 0) << "no write was interrupted: the case was not made";
    EXPECT_EQ(result,
              std::to_string(data.size()) + " "
                  + std::to_string(Fnv1a(14695981039346656037ull, data.data(), data.size())));
}

TEST(DurableFileTest, AppendKeepsWholeRowsOnly)
{
    const struct
    {
        const char* name;
        rlim_t sizeLimit;  // 0: none
        bool appended;
        const char* after;
        int error;
    } cases[] = {
        {"row appended after the last", 0, true, "row 1\nrow 2 of the log\n", 0},
        {"row cut short by the file-size limit is taken away", 10, false, "row 1\n", EFBIG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTestDir dir;
        const std::string path = dir.File("runs.csv");
        WriteBytes(path, "row 1\n");
        const int fd = open(path.c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(fd, 0);
        lseek(fd, 0, SEEK_SET);  // O_APPEND writes at the end wherever the offset stands
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (c.sizeLimit != 0) {
            rlimit small = saved;
            small.rlim_cur = c.sizeLimit;
            setrlimit(RLIMIT_FSIZE, &small);
        }
        errno = 0;
        const bool appended = AppendWhole(fd, "row 2 of the log\n");
        const int error = errno;
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        close(fd);
        EXPECT_EQ(appended, c.appended);
        if (!c.appended) {
            EXPECT_EQ(error, c.error);
        }
        EXPECT_EQ(ReadBytes(path), c.after);
    }
}

TEST(DurableFileTest, DirectoryOfAPath)
{
    const struct
    {
        const char* path;
        const char* dir;
    } cases[] = {
        {"trip.txt", "."},
        {"/trip.txt", "/"},
        {"/home/pi/trip.txt", "/home/pi"},
        {"data/trip.txt", "data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(DirectoryOf(c.path), c.dir);
    }
}

TEST(DurableFileTest, ErrorTextAndDirectorySync)
{
    CTestDir dir;
    EXPECT_TRUE(SyncDirectory(dir.Path()));
    EXPECT_FALSE(SyncDirectory(dir.File("missing")));
    EXPECT_EQ(FileErrorText(dir.File("missing"), errno), dir.File("missing") + ": No such file or directory");
}

}  // namespace

// Runs the built verstel-gpssim and reads its pseudo-terminal as Verstel would.
#include "TestDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
// Only keeps a fault from hanging CI; every run here ends well before it.
constexpr auto kHangGuard = std::chrono::seconds(60);

// Starts the simulator as a child process, opens the link it makes to its pseudo-terminal, and
// checks the sentences that arrive, the exit code and the removal of the link. Most tests follow
// one path: CSimProcess starts the program, OpenLink waits for the link, ReadLines collects lines,
// and Wait gives the exit code. ChecksumOk, Fields and ParseRmc turn the lines into values to
// compare. The simulator runs at the same time as the test, so each wait polls against a common
// time limit.
class CSimProcess
{
public:
    // Returns in the parent at once, before the simulator has made its link; callers must wait for
    // it through OpenLink or Wait. The child sends stdout to /dev/null and stderr to errFile,
    // which it truncates first.
    explicit CSimProcess(const std::vector<std::string>& args, const fs::path& errFile = "/dev/null")
    {
        m_pid = fork();
        if (m_pid == 0) {
            const int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, STDERR_FILENO);
            dup2(open("/dev/null", O_WRONLY), STDOUT_FILENO);
            // execv wants an array of non-const pointers ended by a null. They point into args,
            // which stays alive in the child until the program is replaced.
            std::vector<char*> argv{const_cast<char*>(VERSTEL_GPSSIM)};
            for (const auto& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(VERSTEL_GPSSIM, argv.data());
            // Reached only if execv fails. Without it the child would go on running the tests as a
            // second copy of this program.
            _exit(127);
        }
    }
    ~CSimProcess()
    {
        // Ends a simulator that a failed assertion left running, and reaps it. Once Wait has an
        // exit code the pid may belong to another process, so it must not be signalled; a pid of
        // -1 would address every process that may be signalled.
        if (m_pid > 0 && !m_nExit) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    void Signal(int nSignal) { kill(m_pid, nSignal); }
    // The exit code, or -1 if it did not end normally before the guard.
    int Wait()
    {
        // Polls with WNOHANG, since a blocking waitpid could not give up at the deadline. The
        // result is kept, so a second call returns it without waiting for a child that is already
        // reaped.
        const auto deadline = Clock::now() + kHangGuard;
        while (!m_nExit && Clock::now() < deadline) {
            int nStatus = 0;
            if (waitpid(m_pid, &nStatus, WNOHANG) == m_pid)
                m_nExit = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return m_nExit.value_or(-1);
    }

private:
    pid_t m_pid = -1;
    // Empty until the child is reaped; -1 if a signal killed it.
    std::optional<int> m_nExit;
};

// Retries every 10 ms, because the link appears some time after the process starts. Returns -1
// once the guard has passed; otherwise the caller must close the descriptor.
int OpenLink(const fs::path& link)
{
    const auto deadline = Clock::now() + kHangGuard;
    while (Clock::now() < deadline) {
        // O_NOCTTY keeps the terminal from becoming the controlling one of the test. O_NONBLOCK
        // lets ReadLines look at its deadline instead of hanging in read.
        const int fd = open(link.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0)
            return fd;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

// Reads until the simulator closes the pty, or until nMaxLines lines have come.
std::vector<std::string> ReadLines(int fd, size_t nMaxLines = SIZE_MAX)
{
    std::vector<std::string> lines;
    std::string current;
    const auto deadline = Clock::now() + kHangGuard;
    while (lines.size() < nMaxLines && Clock::now() < deadline) {
        pollfd pfd{fd, POLLIN, 0};
        // Just limits the wait to 100 ms; its result is not needed, as the read below tells data,
        // nothing yet and hang-up apart.
        poll(&pfd, 1, 100);
        // One byte at a time, so that nothing after the last wanted line is taken from the port.
        char c = 0;
        const ssize_t n = read(fd, &c, 1);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            break;  // hung up: the simulator ended
        if (n < 0)
            continue;
        current += c;
        if (c == '\n')
            lines.push_back(std::exchange(current, {}));
    }
    // Lines keep their LF. A last piece without one is dropped, and after a hang-up or the time
    // limit there may be fewer lines than asked for.
    return lines;
}

bool ChecksumOk(const std::string& line)
{
    const size_t nStar = line.find('*');
    // The star must be followed by exactly two digits, CR and LF, hence nStar + 5. The shortest
    // line to pass is "$*00" with CR LF: size 6, star at 1.
    if (line.size() < 6 || line[0] != '$' || nStar == std::string::npos || nStar + 5 != line.size())
        return false;
    unsigned sum = 0;
    for (size_t i = 1; i < nStar; ++i)
        sum ^= static_cast<unsigned char>(line[i]);
    char sz[3];
    // Two digits and the terminator fill sz, as an XOR of bytes cannot exceed FF. The digits must
    // be upper-case here.
    std::snprintf(sz, sizeof sz, "%02X", sum);
    return line.compare(nStar + 1, 2, sz) == 0 && line.compare(nStar + 3, 2, "\r\n") == 0;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line.substr(0, line.find('*')));
    // Empty fields in the middle are kept, so the field numbers hold; an empty one at the very end
    // is not returned. Field 0 is the name with its dollar.
    for (std::string f; std::getline(in, f, ',');)
        fields.push_back(f);
    return fields;
}

struct Rmc
{
    double dSeconds;  // since 1970, from date and time
    double dKmh;
};

// Needs at least 10 fields: 1 is the time as hhmmss with decimals, 7 the speed in knots, 9 the
// date as ddmmyy. A year of 24 becomes 124, counted from 1900.
Rmc ParseRmc(const std::vector<std::string>& f)
{
    std::tm tm{};
    tm.tm_mday = std::stoi(f[9].substr(0, 2));
    tm.tm_mon = std::stoi(f[9].substr(2, 2)) - 1;
    tm.tm_year = 100 + std::stoi(f[9].substr(4, 2));
    tm.tm_hour = std::stoi(f[1].substr(0, 2));
    tm.tm_min = std::stoi(f[1].substr(2, 2));
    const double dSecond = std::stod(f[1].substr(4));
    // timegm reads the time as UTC, where mktime would apply the local zone. It takes whole
    // seconds only, so the seconds and their fraction are added afterwards.
    return {static_cast<double>(timegm(&tm)) + dSecond, std::stod(f[7]) * 1.852};
}
}  // namespace

TEST(GpsSimTest, CommandLineExitCodes)
{
    CTestDir dir;
    const struct
    {
        const char* szName;
        std::vector<std::string> args;
        // 2 is a command line that is refused, 1 a well-formed one whose file or directory does
        // not exist, 0 success.
        int nExit;
    } cases[] = {
        {"help", {"--help"}, 0},
        {"short help", {"-h"}, 0},
        {"version", {"--version"}, 0},
        {"values after '='", {"--dir=" + dir.Path(), "--port=3", "--fast", "--duration=1"}, 0},
        {"unknown option", {"--bogus"}, 2},
        {"unknown short option", {"-x"}, 2},
        {"bad value after '='", {"--port=0"}, 2},
        {"stray argument", {"com1"}, 2},
        {"rate not 1, 5 or 10", {"--rate", "3"}, 2},
        {"port 0", {"--port", "0"}, 2},
        {"baud not a number", {"--baud", "fast"}, 2},
        {"value missing", {"--port"}, 2},
        {"impossible start date", {"--start", "2023-02-29T00:00:00"}, 2},
        {"replay file missing",
         {"--dir", dir.Path(), "--replay", (fs::path(dir.Path()) / "none.nmea").string()},
         1},
        {"directory missing",
         {"--dir", (fs::path(dir.Path()) / "none").string(), "--fast", "--duration", "1"},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        CSimProcess sim(c.args);
        EXPECT_EQ(sim.Wait(), c.nExit);
    }
}

TEST(GpsSimTest, ScriptedDriveShowsEverythingTheDashboardNeeds)
{
    for (const int nRate : {1, 5, 10}) {
        SCOPED_TRACE("rate " + std::to_string(nRate));
        CTestDir dir;
        // Starts a minute before the new year, so the drive crosses midnight and the year.
        CSimProcess sim({"--dir", dir.Path(), "--port", "7", "--rate", std::to_string(nRate), "--fast",
                         "--baud", "230400", "--wait", "--start", "2024-12-31T23:59:00"});
        const int fd = OpenLink(fs::path(dir.Path()) / "com7");
        ASSERT_GE(fd, 0);
        // With no line limit this returns when the simulator closes its end, so the whole drive is
        // collected.
        const std::vector<std::string> lines = ReadLines(fd);
        close(fd);
        EXPECT_EQ(sim.Wait(), 0);
        // symlink_status looks at the link itself. Plain exists would follow it and call a link
        // left behind to a closed pty absent.
        EXPECT_FALSE(fs::exists(fs::symlink_status(fs::path(dir.Path()) / "com7")));

        std::vector<Rmc> rmcs;
        std::vector<double> altitudes;
        for (const std::string& line : lines) {
            ASSERT_TRUE(ChecksumOk(line)) << line;
            const std::vector<std::string> f = Fields(line);
            ASSERT_TRUE(f[0] == "$GPGGA" || f[0] == "$GPRMC" || f[0] == "$GPVTG") << line;
            if (f[0] == "$GPRMC")
                rmcs.push_back(ParseRmc(f));
            if (f[0] == "$GPGGA")
                altitudes.push_back(std::stod(f[9]));
        }
        ASSERT_GT(rmcs.size(), 100u);
        // At rate 5 the step is 0.2 s. If the date did not change together with the time at
        // midnight, the step there would be about -86399.8 s.
        for (size_t i = 1; i < rmcs.size(); ++i)
            ASSERT_NEAR(rmcs[i].dSeconds - rmcs[i - 1].dSeconds, 1.0 / nRate, 1e-3) << "RMC " << i;
        EXPECT_EQ(rmcs.front().dKmh, 0.0);
        EXPECT_GT(*std::max_element(altitudes.begin(), altitudes.end()), altitudes.front() + 10);

        // The run: from the last standing fix, past 100 km/h and over 402 m by the speed.
        const auto firstMove
            = std::find_if(rmcs.begin(), rmcs.end(), [](const Rmc& r) { return r.dKmh > 0; });
        ASSERT_NE(firstMove, rmcs.end());
        // The loop below reads the fix before firstMove, so there must be one.
        ASSERT_NE(firstMove, rmcs.begin());
        double dMetres = 0.0;
        bool bReached100 = false;
        for (auto it = firstMove; it != rmcs.end() && it->dKmh > 0; ++it) {
            // Mean speed of two neighbouring fixes times the time between them; 3.6 turns km/h
            // into m/s. From 36 to 72 km/h in 0.2 s: 54 / 3.6 * 0.2 = 3 m. The loop ends at the
            // first standing fix, so later runs add nothing.
            dMetres += ((it - 1)->dKmh + it->dKmh) / 2 / 3.6 * (it->dSeconds - (it - 1)->dSeconds);
            bReached100 = bReached100 || it->dKmh > 100;
        }
        EXPECT_TRUE(bReached100);
        EXPECT_GT(dMetres, 402.0);
        const double dTop = std::max_element(rmcs.begin(), rmcs.end(), [](const Rmc& a, const Rmc& b) {
                                return a.dKmh < b.dKmh;
                            })->dKmh;
        EXPECT_GT(dTop, 150.0);
        const auto townSpeeding
            = std::find_if(firstMove, rmcs.end(), [](const Rmc& r) { return r.dKmh > 60 && r.dKmh < 90; });
        EXPECT_NE(townSpeeding, rmcs.end());
        // A stop after the first departure.
        EXPECT_NE(std::find_if(firstMove, rmcs.end(), [](const Rmc& r) { return r.dKmh == 0.0; }),
                  rmcs.end());
    }
}

TEST(GpsSimTest, KeepsToTheLineSpeedAndEndsCleanlyOnASignal)
{
    for (const int nSignal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(nSignal));
        CTestDir dir;
        CSimProcess sim({"--dir", dir.Path(), "--baud", "4800", "--rate", "10", "--fast", "--loop"});
        const int fd = OpenLink(fs::path(dir.Path()) / "com1");
        ASSERT_GE(fd, 0);
        // Timing starts after the first line, so that the start of the process does not count as
        // sending time.
        ReadLines(fd, 1);
        const auto start = Clock::now();
        size_t nBytes = 0;
        for (const std::string& line : ReadLines(fd, 40))
            nBytes += line.size();
        const double dSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        // 480 bytes a second at most; generous for a test reader that was held up before it began.
        EXPECT_LE(static_cast<double>(nBytes), 480.0 * dSeconds * 1.25 + 480.0) << dSeconds << " s";
        // Sent while the port is still open. With --loop the drive does not end by itself, and a
        // simulator killed by the signal's default action would make Wait return -1, not 0.
        sim.Signal(nSignal);
        EXPECT_EQ(sim.Wait(), 0);
        close(fd);
        EXPECT_FALSE(fs::exists(fs::symlink_status(fs::path(dir.Path()) / "com1")));
    }
}

TEST(GpsSimTest, ReaderMayComeAndGo)
{
    CTestDir dir;
    CSimProcess sim({"--dir", dir.Path(), "--baud", "115200", "--fast", "--loop"});
    // One simulator serves all four openings, so it must survive both the hang-up and the 100 ms
    // with nobody reading.
    for (int nOpen = 0; nOpen < 4; ++nOpen) {
        SCOPED_TRACE("open " + std::to_string(nOpen));
        const int fd = OpenLink(fs::path(dir.Path()) / "com1");
        ASSERT_GE(fd, 0);
        // The first line may be cut by the moment of opening; the rest must be whole.
        const std::vector<std::string> lines = ReadLines(fd, 10);
        close(fd);
        // Checked before the loop, which would pass without comparing anything if no lines had
        // come.
        ASSERT_EQ(lines.size(), 10u);
        for (size_t i = 1; i < lines.size(); ++i)
            EXPECT_TRUE(ChecksumOk(lines[i])) << lines[i - 1] << lines[i];
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    sim.Signal(SIGTERM);
    EXPECT_EQ(sim.Wait(), 0);
}

TEST(GpsSimTest, ReplaysALogLineByLineWithCrLf)
{
    CTestDir dir;
    const std::vector<std::string> log = {
        "# Name: test drive",
        "$GPRMC,235958.00,A,4810.8509,N,01133.9095,E,008.5,171.1,010409,002.0,E,A*3B",
        "$GPGSA,A,3,23,13,,20,25,,,,,,,,56.6,23.9,51.4*09",
        "",
        std::string(500, 'x'),
        "$GPGGA,235959.00,4810.8509,N,01133.9095,E,1,04,23.9,-0704.5,M,0046.3,M,,*41",
        "$GPRMC,000000.00,A,4810.8487,N,01133.9051,E,009.3,173.7,020409,002.0,E,A*36",
    };
    {
        // The block closes the stream, which puts the whole log on disk before the simulator opens
        // it.
        std::ofstream out(fs::path(dir.Path()) / "drive.nmea", std::ios::binary);
        // Entries with an odd index end with CR LF, the others with LF alone, so both kinds are
        // among the four sentences sent.
        for (size_t i = 0; i < log.size(); ++i)
            out << log[i] << (i % 2 ? "\r\n" : "\n");
    }
    const fs::path err = fs::path(dir.Path()) / "err.txt";
    CSimProcess sim({"--dir", dir.Path(), "--replay", (fs::path(dir.Path()) / "drive.nmea").string(),
                     "--fast", "--baud", "115200", "--wait"},
                    err);
    const int fd = OpenLink(fs::path(dir.Path()) / "com1");
    ASSERT_GE(fd, 0);
    const std::vector<std::string> lines = ReadLines(fd);
    close(fd);
    EXPECT_EQ(sim.Wait(), 0);
    const std::vector<std::string> expected
        = {log[1] + "\r\n", log[2] + "\r\n", log[5] + "\r\n", log[6] + "\r\n"};
    // Compares whole lines, so the sentences must come in order and as logged, odd forms such as
    // the altitude "-0704.5" included.
    EXPECT_EQ(lines, expected);
    std::ifstream errIn(err);
    const std::string strErr((std::istreambuf_iterator<char>(errIn)), std::istreambuf_iterator<char>());
    // Three entries are not sent, the "#" line, the empty one and the 500 characters, yet the
    // count is 1: not every line left out counts as skipped. The file is read after Wait, when the
    // simulator can write no more.
    EXPECT_NE(strErr.find("skipped 1 lines"), std::string::npos) << strErr;
}

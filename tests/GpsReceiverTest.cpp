// CGpsReceiver through a real pseudo-terminal: the reader thread, the opening cycle, bytes
// reaching line assembly unchanged, and the stop protocol; snapshots while a reader stores lines.
#include "GpsTestSupport.h"
#include "ThreadNames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <ctime>
#include <string>
#include <thread>

using namespace gpstest;

namespace {

const std::string kGga = "GPGGA,083559.25,5545.205,N,03737.100,E,1,07,1.2,1234.5,M,14.0,M,,";
constexpr int kPort = 3;

class GpsLink : public ::testing::Test
{
protected:
    void SetUp() override { m_dir.Link("com3", m_pty.SlaveName()); }
    void TearDown() override { m_rx.Stop(); }

    // Start, then wait for the port to be open and in raw mode before the "receiver" talks.
    void StartReady(IGpsNotify* notify)
    {
        m_rx.Start(kPort, 4800, notify);
        ASSERT_EQ(m_rec.WaitForStatus(Waiting()), 1);
    }
    void StartReady() { StartReady(&m_rec); }

    // The notifications after the two of the opening cycle, once count of them have come.
    std::vector<Note> After(std::size_t count)
    {
        EXPECT_TRUE(m_rec.WaitForCount(2 + count));
        std::vector<Note> notes = m_rec.Notes();
        notes.erase(notes.begin(), notes.begin() + 2);
        return notes;
    }

    CTempWorkDir m_dir;
    CPty m_pty;
    CGpsReceiver m_rx;
    CRecorder m_rec{m_rx};
};

double CpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

TEST_F(GpsLink, FirstTwoNotificationsAreOpenErrorThenWaitingAbout500msLater)
{
    m_rx.Start(kPort, 4800, &m_rec);
    ASSERT_TRUE(m_rec.WaitForCount(2));
    const std::vector<Note> notes = m_rec.Notes();
    EXPECT_EQ(notes[0].kind, GPSDATA_STATUS);
    EXPECT_EQ(notes[0].status, OpenError());
    EXPECT_EQ(notes[1].kind, GPSDATA_STATUS);
    EXPECT_EQ(notes[1].status, Waiting());
    const auto gap = notes[1].when - notes[0].when;
    EXPECT_GE(gap, 490ms);
    EXPECT_LT(gap, 800ms);
    EXPECT_TRUE(m_rx.IsPortOpen());
}

// Line assembly itself is checked from memory (GpsLineAssemblyTest); through a real port every
// byte must reach it unchanged: no CR turned into LF, no 8th bit stripped, no byte taken as a
// control character (XON/XOFF, interrupt, end of file, erase) and no echo.
TEST_F(GpsLink, BytesArriveUnchangedThroughThePort)
{
    std::string bytes = Sentence(kGga) + Sentence(kGga, /*lowerHex=*/true);
    bytes += Sentence("GPRMC,083559.25,A,5545.205,N,03737.100,E,010.0,045.0,150608,,,A");
    bytes += Sentence("GNVTG,054.7,T,034.4,M,005.5,N,010.2,K");
    bytes += Sentence("GPTXT,\xC0\xFF\x80,\xB0\x7F") + Sentence("GP\rXX,1");  // 8-bit, DEL, a CR inside
    bytes += "$GPGGA,1\n\n\r\n";                                              // LF without CR, CR LF alone
    bytes += "$GPGGA,0835" + std::string("\x03\x04\x11\x13\x1A\t", 6) + std::string(1, '\0');
    bytes += "X" + Sentence(kGga).substr(1);
    bytes += Sentence(kGga + std::string(127 - 5 - kGga.size(), '9'));  // 127 characters
    bytes += "$GPRMC,0835$GPGG$" + Sentence(kGga).substr(1);

    CGpsReceiver memory;
    CRecorder expected(memory);
    memory.SetNotifyTarget(&expected);
    Feed(memory, bytes);
    const std::vector<Note> wanted = expected.Notes();
    ASSERT_EQ(wanted.size(), 19u) << "one per LF and per control byte";

    StartReady();
    m_pty.Write(bytes);
    const std::vector<Note> notes = After(wanted.size());
    ASSERT_EQ(notes.size(), wanted.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(notes[i].kind, wanted[i].kind);
        EXPECT_EQ(notes[i].status, wanted[i].status);
        EXPECT_EQ(notes[i].fix.stTime, wanted[i].fix.stTime);
        EXPECT_EQ(notes[i].fix.nAltitude, wanted[i].fix.nAltitude);
        EXPECT_EQ(notes[i].fix.dSpeed, wanted[i].fix.dSpeed);
    }
}

// The reader takes what the port has in one read: a burst of whole lines and the start of the
// next one. The partial line waits for the rest of it, which comes in a later read.
TEST_F(GpsLink, ABurstOfLinesAndAPartialOneIsAssembledAcrossReads)
{
    const std::string rmc = Sentence("GPRMC,083559.25,A,5545.205,N,03737.100,E,010.0,045.0,150608,,,A");
    const std::string vtg = Sentence("GNVTG,054.7,T,034.4,M,005.5,N,010.2,K");
    const std::size_t cut = 11;
    StartReady();
    ASSERT_TRUE(m_pty.Write(Sentence(kGga) + rmc + vtg.substr(0, cut)));
    const std::vector<Note> burst = After(2);
    ASSERT_EQ(burst.size(), 2u);
    EXPECT_EQ(burst[0].kind, GPSDATA_GGA);
    EXPECT_EQ(burst[1].kind, GPSDATA_RMC);
    EXPECT_EQ(burst[1].status, rmc.substr(0, rmc.size() - 2));
    // Nothing is posted for the partial line until its LF arrives.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(m_rec.Count(), 4u);

    ASSERT_TRUE(m_pty.Write(vtg.substr(cut)));
    const std::vector<Note> notes = After(3);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[2].kind, GPSDATA_VTG);
    EXPECT_EQ(notes[2].status, vtg.substr(0, vtg.size() - 2));
}

TEST_F(GpsLink, WithoutATargetLinesAreStillDecodedButNothingIsPosted)
{
    m_rx.Start(kPort, 4800, nullptr);
    const auto status = [this] { return std::string(m_rx.Snapshot().szStatus); };
    ASSERT_TRUE(WaitUntil([&] { return status() == Waiting(); }));
    m_pty.Write(Sentence(kGga));
    ASSERT_TRUE(WaitUntil([&] { return status() == "$" + kGga + "*5E"; }));
    EXPECT_EQ(m_rx.Snapshot().fix.nAltitude, 1234);
    EXPECT_EQ(m_rec.Count(), 0u);
}

// A reader thread stores line after line while this thread takes snapshots: the altitude in
// every GGA status must be the altitude of the fix taken with it.
TEST(GpsSnapshot, NeverPairsALinesStatusWithAnotherLinesValues)
{
    CGpsReceiver rx;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        for (int altitude = 1; altitude <= 50000; ++altitude)
            Feed(rx, Sentence("GPGGA,,5545.205,N,03737.100,E,1,,," + std::to_string(altitude) + ",M"));
        done = true;
    });
    int checked = 0;
    int mismatched = 0;
    while (!done) {
        const GpsSnapshot snapshot = rx.Snapshot();
        const std::string status = snapshot.szStatus;
        const std::size_t from = status.find(",,,");
        if (from == std::string::npos)
            continue;
        ++checked;
        mismatched += std::stoi(status.substr(from + 3)) != snapshot.fix.nAltitude;
    }
    reader.join();
    EXPECT_EQ(mismatched, 0) << "of " << checked;
    EXPECT_GT(checked, 0);
    EXPECT_EQ(rx.Snapshot().fix.nAltitude, 50000);
}

TEST_F(GpsLink, StopWhileWaitingForAByteReturnsWithin100ms)
{
    StartReady();
    std::this_thread::sleep_for(100ms);  // the reader is blocked in its read now
    const auto start = Clock::now();
    m_rx.Stop();
    EXPECT_LT(Clock::now() - start, 100ms);
    EXPECT_FALSE(m_rx.IsPortOpen());
    EXPECT_FALSE(m_rx.IsRunning());
}

TEST_F(GpsLink, StopDuringTheRetryPauseReturnsWithin100ms)
{
    m_dir.Link("com3", "/nonexistent/device");
    m_rx.Start(kPort, 4800, &m_rec);
    ASSERT_EQ(m_rec.WaitForStatus(OpenError()), 0);
    std::this_thread::sleep_for(100ms);
    const auto start = Clock::now();
    m_rx.Stop();
    EXPECT_LT(Clock::now() - start, 100ms);
    EXPECT_EQ(m_rec.Count(), 1u);
}

TEST_F(GpsLink, NothingIsPostedAfterStopReturnsEvenWhileLinesStream)
{
    StartReady();
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        const std::string lines = Sentence(kGga) + "junk \n";
        while (writing)
            if (!m_pty.TryWrite(lines))
                std::this_thread::sleep_for(1ms);
    });
    ASSERT_TRUE(m_rec.WaitForCount(50));
    const auto start = Clock::now();
    m_rx.Stop();
    m_rec.MarkStopped();
    EXPECT_LT(Clock::now() - start, 100ms);
    std::this_thread::sleep_for(100ms);
    writing = false;
    writer.join();
    EXPECT_EQ(m_rec.LatePosts(), 0);
}

TEST_F(GpsLink, TwoHundredStartStopCyclesLeaveNoDescriptorOrThread)
{
    // One cycle first: ThreadSanitizer starts a helper thread of its own at the first thread.
    m_rx.Start(kPort, 4800, &m_rec);
    m_rx.Stop();
    const int fds = CountOpenFds();
    const int threads = CountThreads();
    for (int i = 0; i < 200; ++i) {
        m_rx.Start(kPort, 4800, &m_rec);
        if (i % 40 == 0)  // now and then with the port open and the reader in its read
            ASSERT_GE(m_rec.WaitForStatus(Waiting(), m_rec.Count()), 0);
        else if (i % 3 == 0)
            std::this_thread::yield();
        m_rx.Stop();
        ASSERT_FALSE(m_rx.IsPortOpen());
    }
    EXPECT_EQ(CountOpenFds(), fds);
    EXPECT_TRUE(WaitUntil([&] { return CountThreads() == threads; }, 1s)) << CountThreads();
}

// The reader's thread is told from the window's thread by its name (top -H, the benchmarks).
TEST_F(GpsLink, TheReaderRunsOnAThreadOfItsOwnName)
{
    ASSERT_EQ(CountThreadsNamed("verstel-reader"), 0);
    m_rx.Start(kPort, 4800, &m_rec);
    EXPECT_EQ(CountThreadsNamed("verstel-reader"), 1);
    m_rx.Stop();
    EXPECT_EQ(CountThreadsNamed("verstel-reader"), 0);
}

// An unplugged adapter: the port is closed, the opening cycle reports every 500 ms without
// spinning, and reading resumes once a device is there again.
TEST_F(GpsLink, DeviceVanishesThenComesBack)
{
    StartReady();
    m_pty.Write(Sentence(kGga));
    ASSERT_TRUE(m_rec.WaitForCount(3));

    const double cpuBefore = CpuSeconds();
    // The node goes first, as udev removes /dev/ttyUSB0: a pty number freed by the close may
    // be taken at once by another test process, and com3 must not lead to its pty.
    m_dir.Link("com3", "/nonexistent/ttyUSB0");
    m_pty.Close();
    ASSERT_TRUE(m_rec.WaitForCount(6, 4s));  // three rounds of the opening cycle
    const double cpuUsed = CpuSeconds() - cpuBefore;
    const std::vector<Note> notes = m_rec.Notes();
    for (std::size_t i = 3; i < 6; ++i) {
        EXPECT_EQ(notes[i].status, OpenError());
        EXPECT_EQ(notes[i].kind, GPSDATA_STATUS);
    }
    EXPECT_GE(notes[5].when - notes[4].when, 490ms);
    EXPECT_LT(notes[5].when - notes[4].when, 800ms);
    EXPECT_LT(cpuUsed, 0.3) << "about a second of retries must not busy-loop";

    CPty replacement;
    m_dir.Link("com3", replacement.SlaveName());
    const int ready = m_rec.WaitForStatus(Waiting(), 6);
    ASSERT_GE(ready, 6);
    replacement.Write(Sentence(kGga));
    ASSERT_TRUE(m_rec.WaitForCount(static_cast<std::size_t>(ready) + 2));
    EXPECT_EQ(m_rec.Notes()[ready + 1].kind, GPSDATA_GGA);
    m_rx.Stop();
}

// Lines of the opening failures, as the receiver reports them (on its reader thread).
class CFailureLines
{
public:
    explicit CFailureLines(CGpsReceiver& rx)
    {
        rx.SetFailureReport([this](const std::string& line) {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_lines.push_back(line);
        });
    }
    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_lines;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// The simulator's drive ends: it removes its link and closes the pty. The link was there, so
// the receiver keeps looking for it (no /dev/ttyS2 behind the user's back) and reads the next
// device linked there.
TEST_F(GpsLink, AVanishedComLinkIsLookedForThereUntilItComesBack)
{
    CFailureLines failures(m_rx);
    StartReady();
    ASSERT_EQ(::unlink("com3"), 0);
    m_pty.Close();
    ASSERT_TRUE(WaitUntil([&] { return m_rec.Count() >= 6; }, 4s));  // several rounds of retries
    const std::vector<std::string> lines = failures.Lines();
    ASSERT_EQ(lines.size(), 1u) << "one line for one reason, however many retries";
    EXPECT_EQ(lines[0].rfind("com3: missing", 0), 0u) << lines[0];

    CPty replacement;
    m_dir.Link("com3", replacement.SlaveName());
    const int ready = m_rec.WaitForStatus(Waiting(), 6);
    ASSERT_GE(ready, 6);
    replacement.Write(Sentence(kGga));
    ASSERT_TRUE(m_rec.WaitForCount(static_cast<std::size_t>(ready) + 2));
    EXPECT_EQ(m_rec.Notes()[ready + 1].kind, GPSDATA_GGA);
    m_rx.Stop();
    EXPECT_EQ(failures.Lines().size(), 1u);
}

// A port that never had a link is the system's serial port, and a new port number is looked
// up afresh: the link of port 3 says nothing about port 4.
TEST_F(GpsLink, WithoutALinkThePortNumberNamesTheSystemPort)
{
    CFailureLines failures(m_rx);
    StartReady();
    m_rx.Stop();
    m_rx.Start(999, 4800, &m_rec);
    ASSERT_TRUE(WaitUntil([&] { return !failures.Lines().empty(); }, 2s));
    m_rx.Stop();
    EXPECT_EQ(failures.Lines()[0].rfind("/dev/ttyS998: missing", 0), 0u) << failures.Lines()[0];
}

}  // namespace

namespace {

// Lines a child process writes to its stderr, read as they come.
class CChildStderr
{
public:
    explicit CChildStderr(int fd)
        : m_fd(fd)
    {}
    ~CChildStderr() { ::close(m_fd); }

    // Waits for the next whole line; empty on time-out or end of file.
    std::string Next(Clock::duration timeout)
    {
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            if (const std::size_t lf = m_buffer.find('\n'); lf != std::string::npos) {
                std::string line = m_buffer.substr(0, lf);
                m_buffer.erase(0, lf + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd fd{m_fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0)
                return {};
            char chunk[256];
            const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
            if (n <= 0)
                return {};
            m_buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

private:
    int m_fd;
    std::string m_buffer;
};

// What the driver reads on stderr while the device named by --gps is missing, then held by
// another program, then forbidden, then missing again: one line per reason, naming the path the
// user gave and the fix, however many 500 ms retries pass. Root opens a device in spite of
// TIOCEXCL and of its permissions, so the reader runs in a child as the unprivileged user
// nobody (65534).
TEST(GpsFailureLines, OneLinePerReasonForAMissingBusyOrForbiddenDevice)
{
    CTestDir dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    const std::string link = dir.File("gps");
    ASSERT_EQ(::symlink(dir.File("absent").c_str(), link.c_str()), 0);
    const bool root = ::geteuid() == 0;
    const uid_t user = root ? 65534 : ::geteuid();

    // Held exclusively by this process, as gpsd holds a receiver; the child may open it otherwise.
    CPtyLink busy;
    const int held = ::open(busy.SlaveName().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::ioctl(held, TIOCEXCL), 0);
    ASSERT_EQ(::chown(busy.SlaveName().c_str(), user, static_cast<gid_t>(-1)), 0);
    // Neither the owner nor anybody else may open this one.
    CPtyLink forbidden;
    ASSERT_EQ(::chmod(forbidden.SlaveName().c_str(), 0), 0);

    int err[2];
    int control[2];
    ASSERT_EQ(::pipe2(err, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(control, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(control[1]);  // else the read below never sees the end
        ::close(err[0]);
        ::dup2(err[1], STDERR_FILENO);
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        {
            CGpsReceiver rx;
            rx.SetSource(link);
            rx.Start(1, 4800, nullptr);
            // Until the parent closes its end; a parent that failed early is not waited for long.
            pollfd end{control[0], POLLIN, 0};
            ::poll(&end, 1, 20000);
            rx.Stop();
        }
        ::_exit(0);
    }
    ::close(err[1]);
    ::close(control[0]);
    CChildStderr lines(err[0]);

    // Each state lasts three retries or more; the target changes atomically.
    const auto pointAt = [&](const std::string& target) {
        const std::string next = link + ".new";
        ::unlink(next.c_str());
        ASSERT_EQ(::symlink(target.c_str(), next.c_str()), 0);
        ASSERT_EQ(::rename(next.c_str(), link.c_str()), 0);
    };
    std::vector<std::string> seen;
    seen.push_back(lines.Next(3s));
    std::this_thread::sleep_for(1200ms);
    pointAt(busy.SlaveName());
    seen.push_back(lines.Next(3s));
    std::this_thread::sleep_for(1200ms);
    pointAt(forbidden.SlaveName());
    seen.push_back(lines.Next(3s));
    std::this_thread::sleep_for(1200ms);
    pointAt(dir.File("absent"));
    seen.push_back(lines.Next(3s));
    std::this_thread::sleep_for(1200ms);
    ::close(control[1]);
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ::close(held);
    for (std::string rest; !(rest = lines.Next(100ms)).empty();)
        seen.push_back(rest);

    const std::string name = "GPS: " + link + ": ";
    const std::vector<std::string> expected = {
        name + "missing: no such device (plug the receiver in, or name its device with --gps)",
        name + "busy: another program, such as gpsd, holds it: use --gps gpsd to share it",
        name
            + "permission denied: add the user to the dialout group (sudo adduser $USER dialout), then "
              "log in again",
        name + "missing: no such device (plug the receiver in, or name its device with --gps)",
    };
    EXPECT_EQ(seen, expected);
}

}  // namespace

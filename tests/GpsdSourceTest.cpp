// The receiver's bytes through a real gpsd (Debian's package), started here on a private port
// and control socket and fed from a pseudo-terminal: the reader, verstel-nmea and the dashboard
// read the fixes while another client shares them; gpsd stopping gives the opening error every
// 500 ms and its restart recovers. Skipped, with a message, where gpsd is not installed; the
// protocol itself is also checked against a gpsd played by the test, which always runs.
#include "GpsTestSupport.h"
#include "GpsdTestSupport.h"
#include "platform/GpsdLink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace gpstest;

namespace {

const std::string kRmc = Sentence("GPRMC,083559.25,A,5545.205,N,03737.100,E,010.0,045.0,150608,,,A");
const std::string kGga = Sentence("GPGGA,083559.25,5545.205,N,03737.100,E,1,07,1.2,1234.5,M,14.0,M,,");

class GpsdSource : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_program = FindGpsd();
        if (m_program.empty())
            GTEST_SKIP() << "gpsd is not installed (Debian package gpsd, see scripts/install-deps.sh)";
        // gpsd may give up root before it opens the device again.
        ASSERT_EQ(::chmod(m_pty.SlaveName().c_str(), 0666), 0);
        m_port = FreePort();
        ASSERT_GT(m_port, 0);
        m_gpsd = std::make_unique<CGpsd>(m_program, m_port, m_dir.File("gpsd.sock"), m_pty.SlaveName());
        ASSERT_TRUE(m_gpsd->Start()) << "gpsd did not start listening on port " << m_port;
        m_feeder = std::make_unique<CRepeatingReceiver>(m_pty, kGga + kRmc);
        m_feeder->On();
    }
    void TearDown() override
    {
        m_feeder.reset();
        if (m_gpsd)
            m_gpsd->Stop();
    }

    std::string Source() const { return "gpsd:127.0.0.1:" + std::to_string(m_port); }

    CTestDir m_dir;
    CPty m_pty;
    std::string m_program;
    int m_port = -1;
    std::unique_ptr<CGpsd> m_gpsd;
    std::unique_ptr<CRepeatingReceiver> m_feeder;
};

// Index of the first RMC notification at or after from, or -1 within the time.
int WaitForRmc(const CRecorder& rec, std::size_t from, Clock::duration timeout = 5s)
{
    int found = -1;
    WaitUntil(
        [&] {
            const std::vector<Note> notes = rec.Notes();
            for (std::size_t i = from; i < notes.size(); ++i)
                if (notes[i].kind == GPSDATA_RMC) {
                    found = static_cast<int>(i);
                    return true;
                }
            return false;
        },
        timeout);
    return found;
}

TEST_F(GpsdSource, TwoClientsGetTheSentencesAsTheReceiverSentThem)
{
    CGpsReceiver first;
    CGpsReceiver second;
    CRecorder firstNotes(first);
    CRecorder secondNotes(second);
    for (CGpsReceiver* rx : {&first, &second}) {
        rx->SetSource(Source());
        rx->Start(1, 4800, rx == &first ? &firstNotes : &secondNotes);
    }
    for (const CRecorder* notes : {&firstNotes, &secondNotes}) {
        ASSERT_GE(notes->WaitForStatus(Waiting()), 1);
        const int rmc = WaitForRmc(*notes, 0);
        ASSERT_GE(rmc, 0);
        const Note note = notes->Notes()[static_cast<std::size_t>(rmc)];
        EXPECT_EQ(note.status + "\r\n", kRmc);
        EXPECT_NEAR(note.fix.dSpeed, 18.52, 1e-9);
    }
    first.Stop();
    second.Stop();
    // gpsd's JSON replies never reach line assembly: no read error on the way.
    for (const CRecorder* notes : {&firstNotes, &secondNotes})
        for (const Note& note : notes->Notes())
            for (int n = 1; n <= 3; ++n)
                EXPECT_NE(note.status, ReadError(n));
}

TEST_F(GpsdSource, StoppedGpsdIsAnOpeningErrorEvery500msAndItsRestartRecovers)
{
    CGpsReceiver rx;
    CRecorder notes(rx);
    std::vector<std::string> failures;
    std::mutex failuresLock;
    rx.SetFailureReport([&](const std::string& line) {
        std::lock_guard<std::mutex> guard(failuresLock);
        failures.push_back(line);
    });
    rx.SetSource(Source());
    rx.Start(1, 4800, &notes);
    ASSERT_GE(WaitForRmc(notes, 0), 0);

    m_gpsd->Stop();
    const std::size_t stopped = notes.Count();
    const int firstError = notes.WaitForStatus(OpenError(), stopped);
    ASSERT_GE(firstError, 0);
    ASSERT_TRUE(notes.WaitForCount(static_cast<std::size_t>(firstError) + 4, 4s));
    std::vector<Note> all = notes.Notes();
    for (std::size_t i = firstError + 1; i < static_cast<std::size_t>(firstError) + 4; ++i) {
        EXPECT_EQ(all[i].status, OpenError());
        EXPECT_GE(all[i].when - all[i - 1].when, 490ms);
        EXPECT_LT(all[i].when - all[i - 1].when, 800ms);
    }
    {
        std::lock_guard<std::mutex> guard(failuresLock);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0],
                  "gpsd 127.0.0.1:" + std::to_string(m_port)
                      + ": not reachable: connection refused (is gpsd running? start it, or "
                        "check the address)");
    }

    ASSERT_TRUE(m_gpsd->Start());
    const int ready = notes.WaitForStatus(Waiting(), firstError + 4, 5s);
    ASSERT_GE(ready, 0);
    EXPECT_GE(WaitForRmc(notes, static_cast<std::size_t>(ready)), ready);
    rx.Stop();
}

// Lines a child prints until count of them hold text, or the time is up.
std::vector<std::string> ReadChildLines(int fd, const std::string& text, int count, Clock::duration timeout)
{
    std::vector<std::string> lines;
    std::string pending;
    int matched = 0;
    const auto deadline = Clock::now() + timeout;
    while (matched < count && Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t lf; (lf = pending.find('\n')) != std::string::npos;) {
            lines.push_back(pending.substr(0, lf));
            pending.erase(0, lf + 1);
            if (lines.back().find(text) != std::string::npos)
                ++matched;
        }
    }
    return lines;
}

// Runs program with args in dir, stdout to a pipe: its pid and the pipe's reading end.
pid_t Spawn(const std::vector<std::string>& args, const std::string& dir, int* out)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        if (::chdir(dir.c_str()) != 0)
            ::_exit(126);
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    *out = fds[0];
    return pid;
}

TEST_F(GpsdSource, VerstelNmeaShowsTheFixes)
{
    int out = -1;
    const pid_t tool = Spawn({VERSTEL_NMEA, "--gps", Source()}, m_dir.Path(), &out);
    ASSERT_GT(tool, 0);
    const std::vector<std::string> lines = ReadChildLines(out, R"js({"kind":2,)js", 2, 5s);
    ::kill(tool, SIGTERM);
    int status = -1;
    ASSERT_EQ(::waitpid(tool, &status, 0), tool);
    ::close(out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    int fixes = 0;
    for (const std::string& line : lines)
        if (line.rfind(R"js({"kind":2,)js", 0) == 0) {
            ++fixes;
            EXPECT_NE(line.find(R"js("speed":18.52,"course":45)js"), std::string::npos) << line;
        }
    EXPECT_EQ(fixes, 2);
}

TEST_F(GpsdSource, TheDashboardShowsTheFixes)
{
    int out = -1;
    const pid_t verstel
        = Spawn({VERSTEL_PATH, "--gps", Source(), "--quit-after", "3", "--print-tiles"}, m_dir.Path(), &out);
    ASSERT_GT(verstel, 0);
    const std::vector<std::string> lines = ReadChildLines(out, "\t", 16, 20s);
    int status = -1;
    ASSERT_EQ(::waitpid(verstel, &status, 0), verstel);
    ::close(out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The speed tile (1008) shows 10 knots in km/h.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "1008\t18.5"), lines.end());
}

// gpsd's side played by this test on a loopback socket: the request Verstel sends, and its JSON
// replies dropped wherever the reads split them, the sentences kept byte for byte.
TEST(GpsdLink, AsksForNmeaAndDropsJsonRepliesSplitAcrossReads)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

    CGpsdLink link;
    ASSERT_EQ(link.Open("gpsd:127.0.0.1:" + std::to_string(ntohs(address.sin_port))), 0);
    EXPECT_EQ(link.Failure(), "");
    const int server = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(server, 0);
    char request[128] = {};
    ASSERT_GT(::recv(server, request, sizeof request - 1, 0), 0);
    EXPECT_STREQ(request, "?WATCH={\"enable\":true,\"nmea\":true};\n");

    const std::vector<std::string> pieces = {
        "{\"class\":\"VERSION\",\"release\":\"3.22\"}\r\n" + kGga.substr(0, 10),
        kGga.substr(10) + "{\"class\":\"DEVI",
        "CES\",\"devices\":[]}\r",
        "\n" + kRmc,
        "{\"class\":\"WATCH\"}\r\n",
    };
    std::string received;
    for (const std::string& piece : pieces) {
        ASSERT_EQ(::send(server, piece.data(), piece.size(), 0), static_cast<ssize_t>(piece.size()));
        std::this_thread::sleep_for(20ms);  // one read per piece
        std::uint8_t buffer[256];
        std::size_t count = 0;
        const IGpsSource::ReadResult result = link.Read(buffer, sizeof buffer, &count);
        ASSERT_TRUE(result == IGpsSource::ReadResult::Byte || result == IGpsSource::ReadResult::NoByte);
        received.append(reinterpret_cast<const char*>(buffer), count);
    }
    EXPECT_EQ(received, kGga + kRmc);

    // gpsd going away is the end of the source, as an unplugged device is.
    ::close(server);
    std::uint8_t byte = 0;
    std::size_t count = 0;
    EXPECT_EQ(link.Read(&byte, 1, &count), IGpsSource::ReadResult::DeviceError);
    ::close(listener);
    link.Close();
    EXPECT_EQ(link.Open("gpsd:127.0.0.1:" + std::to_string(ntohs(address.sin_port))), -1);
    EXPECT_EQ(link.Failure(),
              "gpsd 127.0.0.1:" + std::to_string(ntohs(address.sin_port))
                  + ": not reachable: connection refused (is gpsd running? start it, or check "
                    "the address)");
}

}  // namespace

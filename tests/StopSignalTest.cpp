// SIGTERM, SIGINT and SIGHUP end the real verstel as closing its window does: at once, with
// status 0, its drive log closed (an empty one removed) and runs.csv whole, with a receiver
// talking and without one. A SIGHUP the program was started to ignore stays ignored.
#include "GpsTestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace gpstest;
namespace fs = std::filesystem;

namespace {

const QString kVerstel = QStringLiteral(VERSTEL_PATH);
// What closing the window takes; the sanitizers' own work at exit (the leak check) comes on top.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr auto kExitBound = 3s;
#else
constexpr auto kExitBound = 1s;
#endif

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The drive logs of the directory with their sizes.
std::vector<std::pair<std::string, std::uintmax_t>> DriveLogs(const std::string& dir)
{
    std::vector<std::pair<std::string, std::uintmax_t>> logs;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == ".nmea")
            logs.emplace_back(entry.path().filename().string(), entry.file_size());
    return logs;
}

// runs.csv as the recorder writes it: its header, then rows of 21 fields, each with its newline.
bool Whole(const std::string& csv, std::string* why)
{
    if (csv.rfind("start_utc,", 0) != 0 || csv.back() != '\n') {
        *why = "no header, or no newline at the end: " + csv;
        return false;
    }
    std::stringstream in(csv);
    for (std::string line; std::getline(in, line);)
        if (std::count(line.begin(), line.end(), ',') != 20) {
            *why = "not a whole row: " + line;
            return false;
        }
    return true;
}

std::size_t Rows(const std::string& csv)
{
    return static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n'));
}

// An RMC and a GGA at t seconds after 12:00:00 (under a minute), at kmh.
std::string Fix(double t, double kmh)
{
    char rmc[160];
    std::snprintf(rmc, sizeof rmc, "GPRMC,1200%05.2f,A,5545.1300,N,03737.5800,E,%.3f,0.0,150624,,,A", t,
                  kmh / 1.852);
    char gga[160];
    std::snprintf(gga, sizeof gga, "GPGGA,1200%05.2f,5545.1300,N,03737.5800,E,1,07,1.2,150.0,M,14.0,M,,", t);
    return Sentence(rmc) + Sentence(gga);
}

struct Case
{
    const char* name;
    int signal;
    bool receiver;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class StopSignal : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        // Runs of 20 km/h and 5 m, no results dialog.
        std::ofstream(m_work.File("Verstel.ini")) << "[Config]\nAccel=20,5,0\n";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(QString::fromStdString(m_work.Path()));
    }
    void TearDown() override
    {
        m_bFeeding = false;
        if (m_feeder.joinable())
            m_feeder.join();
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    std::string Drives() const { return m_work.File("drives"); }

    // verstel on the receiver of com1, or on a device that is not there.
    void Start(bool receiver)
    {
        QStringList args{"--log-dir", "drives", "--quit-after", "60"};
        if (receiver)
            m_work.Link("com1", m_pty.SlaveName());
        else
            args << "--gps" << QString::fromStdString(m_work.File("absent"));
        m_process.start(kVerstel, args);
        ASSERT_TRUE(m_process.waitForStarted(20000));
        // The log is made once the signals are taken: from then on a signal is a clean stop.
        ASSERT_TRUE(WaitUntil([&] { return !DriveLogs(Drives()).empty(); }, 20s))
            << m_process.readAllStandardError().toStdString();
    }

    // A standing start at 4 m/s2, 10 fixes a second in real time, until runs.csv has its row;
    // then fixes go on until the test stops them.
    void Drive()
    {
        double t = 0.0;
        // At rest until the reader has the port set up (what came before is dropped by it).
        ASSERT_TRUE(WaitUntil(
            [&] {
                m_pty.Write(Fix(t, 0.0));
                t += 0.1;
                std::this_thread::sleep_for(20ms);
                return DriveLogs(Drives()).front().second > 0;
            },
            20s));
        const double start = t;
        auto next = Clock::now();
        ASSERT_TRUE(WaitUntil(
            [&] {
                const double moving = t - start - 0.5;
                m_pty.Write(Fix(t, moving > 0.0 ? 4.0 * moving * 3.6 : 0.0));
                t += 0.1;
                next += 100ms;
                std::this_thread::sleep_until(next);
                return Rows(ReadFile(Drives() + "/runs.csv")) >= 2;
            },
            30s))
            << ReadFile(Drives() + "/runs.csv");
        m_bFeeding = true;
        m_feeder = std::thread([this, t]() mutable {
            for (; m_bFeeding && t < 59.0; t += 0.1) {
                m_pty.TryWrite(Fix(t, 30.0));
                std::this_thread::sleep_for(100ms);
            }
        });
    }

    // Sends the signal; how long the program took to end, or -1 s when it did not end in 10 s.
    Clock::duration Signal(int signal)
    {
        const auto sent = Clock::now();
        if (::kill(static_cast<pid_t>(m_process.processId()), signal) != 0)
            return -1s;
        if (!m_process.waitForFinished(10000))
            return -1s;
        return Clock::now() - sent;
    }

    CTempWorkDir m_work;
    CPty m_pty;
    QProcess m_process;
    std::atomic<bool> m_bFeeding{false};
    std::thread m_feeder;
};

TEST_P(StopSignal, EndsAsClosingTheWindowDoes)
{
    const Case& c = GetParam();
    Start(c.receiver);
    if (c.receiver)
        Drive();

    const Clock::duration took = Signal(c.signal);
    m_bFeeding = false;
    ASSERT_GE(took, 0s) << "still running after the signal";
    EXPECT_LT(took, kExitBound) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                                << " ms";
    EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_process.exitCode(), 0) << m_process.readAllStandardError().toStdString();

    const auto logs = DriveLogs(Drives());
    for (const auto& [name, size] : logs)
        EXPECT_GT(size, 0u) << name;
    EXPECT_EQ(logs.size(), c.receiver ? 1u : 0u);
    const std::string csv = ReadFile(Drives() + "/runs.csv");
    std::string why;
    EXPECT_TRUE(Whole(csv, &why)) << why;
    EXPECT_EQ(Rows(csv), c.receiver ? 2u : 1u) << csv;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, ::testing::Values(
    Case{"SIGTERM_receiver", SIGTERM, true},
    Case{"SIGINT_receiver", SIGINT, true},
    Case{"SIGHUP_receiver", SIGHUP, true},
    Case{"SIGTERM_no_receiver", SIGTERM, false},
    Case{"SIGINT_no_receiver", SIGINT, false},
    Case{"SIGHUP_no_receiver", SIGHUP, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
// clang-format on

// Started as nohup starts it, a closed terminal does not end it; SIGTERM still does.
TEST(StopSignalIgnored, SighupIgnoredAtTheStartStaysIgnored)
{
    CTempWorkDir work;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(QString::fromStdString(work.Path()));
    process.setChildProcessModifier([] { std::signal(SIGHUP, SIG_IGN); });
    process.start(kVerstel, {"--log-dir", "drives", "--gps", "absent", "--quit-after", "60"});
    ASSERT_TRUE(process.waitForStarted(20000));
    ASSERT_TRUE(WaitUntil([&] { return !DriveLogs(work.File("drives")).empty(); }, 20s));
    const auto pid = static_cast<pid_t>(process.processId());
    ASSERT_EQ(::kill(pid, SIGHUP), 0);
    EXPECT_FALSE(process.waitForFinished(1500));
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

}  // namespace

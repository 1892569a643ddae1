// The drive recorder of the real verstel, fed through a pseudo-terminal: the log holds the bytes
// sent, a completed run is a row of runs.csv, and a SIGKILL at any moment loses at most the last
// second of bytes and never leaves a row cut short.
#include "GpsTestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace gpstest;
namespace fs = std::filesystem;

namespace {

const QString kVerstel = QStringLiteral(VERSTEL_PATH);
// What the "receiver" repeats until verstel's log shows that its reader has the port set up:
// bytes that came before are dropped by the port's set-up, not lost by the recorder.
const std::string kProbe = Sentence("GPGGA,115959.00,5545.1300,N,03737.5800,E,1,07,1.2,150.0,M,14.0,M,,");
constexpr double kLat = 55.0 + 45.13 / 60.0;
constexpr double kLon = 37.0 + 37.58 / 60.0;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> DriveLogs(const std::string& dir)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == ".nmea")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// HHMMSS.ss of 12:00:00 plus t seconds (under an hour).
std::string Hms(double t)
{
    const long cs = std::lround(t * 100);
    char buf[32];
    std::snprintf(buf, sizeof buf, "12%02ld%02ld.%02ld", cs / 6000, cs / 100 % 60, cs % 100);
    return buf;
}

// An RMC and a GGA of one fix at the drive's fixed place.
std::string Fix(double t, double kmh)
{
    char rmc[160];
    std::snprintf(rmc, sizeof rmc, "GPRMC,%s,A,5545.1300,N,03737.5800,E,%.3f,0.0,150624,,,A", Hms(t).c_str(),
                  kmh / 1.852);
    char gga[160];
    std::snprintf(gga, sizeof gga, "GPGGA,%s,5545.1300,N,03737.5800,E,1,07,1.2,150.0,M,14.0,M,,",
                  Hms(t).c_str());
    return Sentence(rmc) + Sentence(gga);
}

// A whole row of runs.csv: eleven fields and its newline.
bool WholeRows(const std::string& csv, std::string* why)
{
    if (csv.empty() || csv.back() != '\n') {
        *why = "does not end in a newline";
        return false;
    }
    std::stringstream in(csv);
    for (std::string line; std::getline(in, line);) {
        if (std::count(line.begin(), line.end(), ',') != 20) {
            *why = "not a whole row: " + line;
            return false;
        }
    }
    return true;
}

// verstel on the link com1 of a working directory, recording into its "drives" directory.
class CRecordingRun
{
public:
    explicit CRecordingRun(const CTempWorkDir& work)
        : m_work(work)
    {
        m_work.Link("com1", m_pty.SlaveName());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(QString::fromStdString(work.Path()));
    }
    ~CRecordingRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    std::string LogDir() const { return m_work.File("drives"); }

    // Starts verstel and probes until its new drive log has bytes; false if it never does.
    bool Start()
    {
        m_before = DriveLogs(LogDir());
        m_process.start(kVerstel, {"--log-dir", "drives", "--quit-after", "60"});
        if (!m_process.waitForStarted(20000))
            return false;
        return WaitUntil(
            [&] {
                Send(kProbe);
                m_probeBytes = m_sent.size();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return !LogBytes().empty();
            },
            20s);
    }

    // Written to the pty while verstel has it open; the moment each write completed is kept.
    void Send(const std::string& bytes)
    {
        if (m_pty.Write(bytes)) {
            m_sent += bytes;
            m_sentAt.push_back({Clock::now(), m_sent.size()});
        }
    }

    // This run's drive log as it is now, under its name of the moment (a valid fix renames it).
    std::string LogBytes() const
    {
        for (const std::string& name : DriveLogs(LogDir()))
            if (std::find(m_before.begin(), m_before.end(), name) == m_before.end())
                return ReadFile(LogDir() + "/" + name);
        return {};
    }

    // Where in what was sent the log starts: within the probes, the log a contiguous piece of
    // what was sent from there. npos when it is not.
    std::size_t LogStart(const std::string& log) const
    {
        for (std::size_t s = std::min(m_probeBytes, m_sent.size()) + 1; s-- > 0;)
            if (m_sent.compare(s, log.size(), log) == 0 && s + log.size() <= m_sent.size())
                return s;
        return std::string::npos;
    }

    // Bytes sent up to the moment t.
    std::size_t SentBy(Clock::time_point t) const
    {
        std::size_t bytes = 0;
        for (const auto& [when, total] : m_sentAt)
            if (when <= t)
                bytes = total;
        return bytes;
    }

    QProcess m_process;
    std::string m_sent;  // every byte written to the pty while verstel had it open
    std::size_t m_probeBytes = 0;

private:
    const CTempWorkDir& m_work;
    CPty m_pty;
    std::vector<std::string> m_before;  // the drive logs there before this run
    std::vector<std::pair<Clock::time_point, std::size_t>> m_sentAt;
};

TEST(DriveRecorderProgramTest, LogHoldsTheBytesSent)
{
    CTempWorkDir work;
    CRecordingRun run(work);
    ASSERT_TRUE(run.Start()) << run.m_process.readAllStandardError().toStdString();
    std::string payload = Fix(1.0, 0.0);
    payload += std::string("$GPTXT,\xC0\xE1\xE2\xFF\x80,", 13) + std::string(1, '\0') + "*00\r\n";
    payload += "$" + std::string(300, 'Z') + "\r\n";  // beyond any line the reader takes
    payload += "no dollar, no CR\n" + Fix(1.1, 0.0);
    run.Send(payload);
    ASSERT_TRUE(
        WaitUntil([&] { return run.LogBytes().size() >= run.m_sent.size() - run.m_probeBytes; }, 10s));
    const std::string log = run.LogBytes();
    const std::size_t start = run.LogStart(log);
    ASSERT_NE(start, std::string::npos);
    EXPECT_EQ(start + log.size(), run.m_sent.size());
    EXPECT_EQ(log.substr(log.size() - payload.size()), payload);
    // Named by the first valid fix.
    EXPECT_EQ(DriveLogs(run.LogDir()), std::vector<std::string>{"2024-06-15_12-00-01.nmea"});
    EXPECT_EQ(run.m_process.readAllStandardError().toStdString().find("drive recorder"), std::string::npos);
}

// A directory that cannot be made is one line on stderr; the dashboard runs on and closes as usual.
TEST(DriveRecorderProgramTest, UnusableDirectoryIsOneLine)
{
    CTempWorkDir work;
    std::ofstream(work.File("plain")) << "a file";
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(QString::fromStdString(work.Path()));
    process.start(kVerstel, {"--log-dir", "plain/drives", "--quit-after", "0.5"});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    const std::string err = process.readAllStandardError().toStdString();
    const std::string line = "verstel: drive recorder: plain/drives: Not a directory\n";
    EXPECT_NE(err.find(line), std::string::npos) << err;
    EXPECT_EQ(err.find("drive recorder"), err.rfind("drive recorder")) << err;
}

// Constant acceleration of 5 m/s2 from rest at 12:00:02.05, fixes at 10 Hz sent faster than
// real time: the meter completes the run and runs.csv has its row.
TEST(DriveRecorderProgramTest, CompletedRunIsARow)
{
    CTempWorkDir work;
    CRecordingRun run(work);
    ASSERT_TRUE(run.Start()) << run.m_process.readAllStandardError().toStdString();
    constexpr double kA = 5.0;
    constexpr double kRest = 2.05;
    for (int k = 0; k <= 170; ++k) {
        const double t = k / 10.0;
        run.Send(Fix(t, t <= kRest ? 0.0 : kA * (t - kRest) * 3.6));
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    const std::string csv = run.LogDir() + "/runs.csv";
    // The standing start's row; the rolling runs the same pull passes through have theirs.
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(csv).find(",standing,") != std::string::npos; }, 10s))
        << ReadFile(csv);
    std::stringstream in(ReadFile(csv));
    std::string header;
    std::string row;
    std::getline(in, header);
    while (std::getline(in, row) && row.find(",standing,") == std::string::npos) {
    }
    std::vector<std::string> f;
    for (std::size_t from = 0, comma;; from = comma + 1) {
        comma = row.find(',', from);
        f.push_back(row.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos)
            break;
    }
    ASSERT_EQ(f.size(), 21u) << row;
    EXPECT_EQ(f[0].substr(0, 17), "2024-06-15T12:00:") << row;
    EXPECT_NEAR(std::stod(f[1]), kLat, 1e-6);
    EXPECT_NEAR(std::stod(f[2]), kLon, 1e-6);
    EXPECT_EQ(f[3], "100");
    EXPECT_EQ(f[4], "402");
    EXPECT_GT(std::stod(f[5]), 0.0);
    EXPECT_GT(std::stod(f[6]), std::stod(f[5]));
    EXPECT_NEAR(std::stod(f[7]), 100.0 / 3.6 / kA, 0.02);
    EXPECT_NEAR(std::stod(f[8]), std::sqrt(2 * 402.0 / kA), 0.02);
    EXPECT_EQ(f[9], "0");
    EXPECT_EQ(f[10], "0");
}

// Drives of 10 Hz in real time, start after start, each ended by SIGKILL at a random moment;
// runs of 20 km/h and 5 m end about 2 s into each drive. A row cut short before a start is taken away.
TEST(DriveRecorderProgramTest, SigkillLosesAtMostTheLastSecond)
{
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killAfterMs(300, 3000);
    // The first drive lasts until its run has ended (2.1 s in), so that runs.csv has a row.
    std::uniform_int_distribution<int> firstKillAfterMs(2600, 3000);

    CTempWorkDir work;
    std::ofstream(work.File("Verstel.ini")) << "[Config]\nAccel=20,5,3000\n";
    double gpsTime = 0.0;
    for (int kill = 0; kill < 3; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const std::string csv = work.File("drives/runs.csv");
        if (kill == 1)
            std::ofstream(csv, std::ios::app) << "2024-06-15T12:00:09.000Z,55.7";
        CRecordingRun run(work);
        ASSERT_TRUE(run.Start()) << run.m_process.readAllStandardError().toStdString();
        const auto killAt = Clock::now()
            + std::chrono::milliseconds(kill == 0 ? firstKillAfterMs(random) : killAfterMs(random));
        // 0.5 s at rest, 1.8 s at 4 m/s2, a stop: a run each 2.4 s.
        auto next = Clock::now();
        for (int k = 0; Clock::now() < killAt; ++k, gpsTime += 0.1) {
            const double moving = (k % 24 - 5) / 10.0;
            run.Send(Fix(gpsTime, moving > 0.0 && k % 24 != 23 ? 4.0 * moving * 3.6 : 0.0));
            next += std::chrono::milliseconds(100);
            std::this_thread::sleep_until(std::min(next, killAt));
        }
        const auto killed = Clock::now();
        run.m_process.kill();
        ASSERT_TRUE(run.m_process.waitForFinished(5000));

        const std::string log = run.LogBytes();
        const std::size_t start = run.LogStart(log);
        ASSERT_NE(start, std::string::npos)
            << "the log is not a piece of what was sent: " << log.size() << " bytes\n"
            << log << "\nsent " << run.m_sent.size() << "\n"
            << run.m_sent;
        EXPECT_GE(start + log.size(), run.SentBy(killed - 1s));
        std::string why;
        EXPECT_TRUE(WholeRows(ReadFile(csv), &why)) << why;
        EXPECT_EQ(ReadFile(csv).rfind("start_utc,", 0), 0u);
    }
    EXPECT_EQ(DriveLogs(work.File("drives")).size(), 3u);
    const std::string rows = ReadFile(work.File("drives/runs.csv"));
    EXPECT_GE(std::count(rows.begin(), rows.end(), '\n'), 2) << rows;
}

}  // namespace

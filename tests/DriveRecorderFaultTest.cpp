// The real verstel's drive recorder when its disk or directory fails it: a full disk (a small
// tmpfs, where this machine lets the test mount one) is one line and leaves no empty log; a log
// directory removed while recording is one line, and the recording resumes in the directory
// made again; an empty log that a SIGKILL left goes at the next start.
#include "GpsTestSupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace gpstest;
namespace fs = std::filesystem;

namespace {

const QString kVerstel = QStringLiteral(VERSTEL_PATH);
const std::string kHeader = "start_utc,lat_deg,lon_deg,target_speed_kmh,target_distance_m,time_to_speed_s,"
                            "time_to_distance_s,precise_time_to_speed_s,precise_time_to_distance_s,alt_min_m,"
                            "alt_max_m,run_kind,from_kmh,to_kmh,run_time_s,run_distance_m,trap_speed_kmh,"
                            "min_satellites,max_hdop,slope_pct,weak_fix\n";

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The drive logs of the directory and their sizes.
std::vector<std::pair<std::string, std::uintmax_t>> DriveLogs(const std::string& dir)
{
    std::vector<std::pair<std::string, std::uintmax_t>> logs;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == ".nmea")
            logs.emplace_back(entry.path().filename().string(), entry.file_size(ec));
    return logs;
}

std::size_t Lines(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The lines of stderr that the drive recorder wrote.
std::vector<std::string> RecorderLines(const std::string& err)
{
    std::vector<std::string> lines;
    std::stringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("verstel: drive recorder: ", 0) == 0)
            lines.push_back(line);
    return lines;
}

// An RMC and a GGA at t seconds after 12:00:00 (under an hour), at kmh.
std::string Fix(double t, double kmh)
{
    const long cs = std::lround(t * 100);
    char hms[32];
    std::snprintf(hms, sizeof hms, "12%02ld%02ld.%02ld", cs / 6000, cs / 100 % 60, cs % 100);
    char rmc[160];
    std::snprintf(rmc, sizeof rmc, "GPRMC,%s,A,5545.1300,N,03737.5800,E,%.3f,0.0,150624,,,A", hms,
                  kmh / 1.852);
    char gga[160];
    std::snprintf(gga, sizeof gga, "GPGGA,%s,5545.1300,N,03737.5800,E,1,07,1.2,150.0,M,14.0,M,,", hms);
    return Sentence(rmc) + Sentence(gga);
}

// verstel recording into drives/ of a working directory, on the receiver of com1 or on none.
class CRecorderRun
{
public:
    explicit CRecorderRun(const CTempWorkDir& work)
        : m_work(work)
    {
        // Runs of 20 km/h and 5 m, no results dialog.
        std::ofstream(work.File("Verstel.ini")) << "[Config]\nAccel=20,5,0\n";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(QString::fromStdString(work.Path()));
    }
    ~CRecorderRun()
    {
        StopDriving();
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    std::string Drives() const { return m_work.File("drives"); }

    // Started once its log is there: the signals are then a clean stop.
    bool Start(bool receiver)
    {
        QStringList args{"--log-dir", "drives", "--quit-after", "120"};
        if (receiver)
            m_work.Link("com1", m_pty.SlaveName());
        else
            args << "--gps" << QString::fromStdString(m_work.File("absent"));
        const auto before = DriveLogs(Drives());
        m_process.start(kVerstel, args);
        const auto isNew = [&](const std::pair<std::string, std::uintmax_t>& log) {
            return std::none_of(before.begin(), before.end(),
                                [&](const auto& old) { return old.first == log.first; });
        };
        return m_process.waitForStarted(20000)
            && WaitUntil(
                   [&] {
                       const auto logs = DriveLogs(Drives());
                       return std::any_of(logs.begin(), logs.end(), isNew);
                   },
                   20s);
    }

    // 10 fixes a second in real time: 0.5 s at rest, 1.8 s at 4 m/s2, a stop; a run each 2.4 s.
    void StartDriving()
    {
        m_bDriving = true;
        m_driver = std::thread([this] {
            auto next = Clock::now();
            for (int k = 0; m_bDriving && k < 36000; ++k) {
                const double moving = (k % 24 - 5) / 10.0;
                m_pty.TryWrite(Fix(k / 10.0, moving > 0.0 && k % 24 != 23 ? 4.0 * moving * 3.6 : 0.0));
                next += 100ms;
                std::this_thread::sleep_until(next);
            }
        });
    }
    void StopDriving()
    {
        m_bDriving = false;
        if (m_driver.joinable())
            m_driver.join();
    }

    // What stderr has said so far.
    const std::string& Err()
    {
        // QProcess reads the pipe in the event loop.
        QCoreApplication::processEvents();
        m_err += m_process.readAllStandardError().toStdString();
        return m_err;
    }

    // SIGTERM, then the end; false when it did not end.
    bool Stop()
    {
        StopDriving();
        ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
        const bool ended = m_process.waitForFinished(10000);
        Err();
        return ended && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

    QProcess m_process;

private:
    const CTempWorkDir& m_work;
    CPty m_pty;
    std::atomic<bool> m_bDriving{false};
    std::thread m_driver;
    std::string m_err;
};

// The disk has room for runs.csv's header and nothing more when the receiver starts to talk.
TEST(DriveRecorderFault, FullDiskIsOneLineAndLeavesNoEmptyLog)
{
    CTempWorkDir work;
    const std::string drives = work.File("drives");
    fs::create_directory(drives);
    // In a mount namespace of this thread, which the program started from it shares.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || ::mount("tmpfs", drives.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here (the unit test refuses writes with a file-size limit)";
    {
        // One page kept free for runs.csv, the rest taken.
        std::ofstream(drives + "/reserve") << "r";
        const int fd = ::open((drives + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
        const std::string block(512, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
        fs::remove(drives + "/reserve");
    }
    {
        CRecorderRun run(work);
        ASSERT_TRUE(run.Start(true)) << run.Err();
        run.StartDriving();
        ASSERT_TRUE(
            WaitUntil([&] { return run.Err().find("No space left on device") != std::string::npos; }, 20s))
            << run.Err();
        ASSERT_TRUE(run.Stop()) << run.Err();
        const std::vector<std::string> lines = RecorderLines(run.Err());
        ASSERT_EQ(lines.size(), 1u) << run.Err();
        EXPECT_TRUE(std::regex_match(lines[0],
                                     std::regex("verstel: drive recorder: drives/"
                                                "\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d(_\\d+)?\\.nmea: "
                                                "No space left on device")))
            << lines[0];
        EXPECT_TRUE(DriveLogs(drives).empty());
        EXPECT_EQ(ReadFile(drives + "/runs.csv"), kHeader);
    }
    ::umount2(drives.c_str(), MNT_DETACH);
}

// rm -rf of the log directory while recording, and the directory made again a little later.
TEST(DriveRecorderFault, RemovedDirectoryIsOneLineAndRecordingResumesWhenItIsBack)
{
    CTempWorkDir work;
    CRecorderRun run(work);
    ASSERT_TRUE(run.Start(true)) << run.Err();
    run.StartDriving();
    const std::string drives = run.Drives();
    ASSERT_TRUE(WaitUntil([&] { return Lines(ReadFile(drives + "/runs.csv")) >= 2; }, 20s));

    fs::remove_all(drives);
    const std::string gone
        = "verstel: drive recorder: drives: No such file or directory (the directory went away "
          "while recording): the recording goes on in a new log once the directory is there "
          "again";
    ASSERT_TRUE(WaitUntil([&] { return run.Err().find(gone) != std::string::npos; }, 10s)) << run.Err();
    std::this_thread::sleep_for(1s);
    fs::create_directory(drives);
    // A new log with bytes, and a new runs.csv with a run.
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto logs = DriveLogs(drives);
            return logs.size() == 1 && logs[0].second > 0 && Lines(ReadFile(drives + "/runs.csv")) >= 2;
        },
        20s))
        << run.Err();
    ASSERT_TRUE(run.Stop()) << run.Err();

    // The line of the directory, and at most one of a run that ended while it was away.
    const std::vector<std::string> lines = RecorderLines(run.Err());
    ASSERT_GE(lines.size(), 1u);
    EXPECT_LE(lines.size(), 2u) << run.Err();
    EXPECT_EQ(lines[0], gone);
    if (lines.size() == 2) {
        EXPECT_EQ(lines[1],
                  "verstel: drive recorder: drives: No such file or directory (the directory went away "
                  "while recording): the run is not kept in runs.csv");
    }
    for (const auto& [name, size] : DriveLogs(drives))
        EXPECT_GT(size, 0u) << name;
    const std::string csv = ReadFile(drives + "/runs.csv");
    EXPECT_EQ(csv.rfind(kHeader, 0), 0u) << csv;
    EXPECT_EQ(csv.back(), '\n');
}

// Killed before its receiver said anything: the empty log stays until the next start removes it.
TEST(DriveRecorderFault, EmptyLogOfAKilledRunGoesAtTheNextStart)
{
    CTempWorkDir work;
    std::string killedLog;
    {
        CRecorderRun run(work);
        ASSERT_TRUE(run.Start(false)) << run.Err();
        killedLog = DriveLogs(run.Drives()).at(0).first;
        run.m_process.kill();
        ASSERT_TRUE(run.m_process.waitForFinished(5000));
        EXPECT_EQ(DriveLogs(run.Drives()).size(), 1u);
    }
    // The next start may come within the same second: its own log then has "_2".
    CRecorderRun next(work);
    ASSERT_TRUE(next.Start(false)) << next.Err();
    EXPECT_TRUE(WaitUntil([&] { return DriveLogs(next.Drives()).size() == 1; }, 10s));
    const auto logs = DriveLogs(next.Drives());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].first, killedLog);
    ASSERT_TRUE(next.Stop()) << next.Err();
    EXPECT_TRUE(DriveLogs(next.Drives()).empty());
    EXPECT_TRUE(RecorderLines(next.Err()).empty()) << next.Err();
}

}  // namespace

// The trip values of the real verstel across restarts, fed through a pseudo-terminal: after a
// drive and a clean stop (SIGTERM, SIGINT, SIGHUP) the next start shows the same values on its
// tiles; a parked car with fixes coming writes nothing; StartAtZero=1 starts at zero; a tap's
// reset is written at once and survives a SIGKILL; SIGKILLs at seeded random moments of a 10 Hz
// drive leave a whole state file at most the last 10 s behind what was shown.
#include "GpsTestSupport.h"
#include "XvfbDisplay.h"

#include "trip/TripStateText.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace gpstest;
namespace fs = std::filesystem;

namespace {

const QString kVerstel = QStringLiteral(VERSTEL_PATH);
constexpr double kKnotKmh = 1.852;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// HHMMSS.ss of 12:00:00 plus t seconds (under an hour).
std::string Hms(double t)
{
    const long cs = std::lround(t * 100);
    char buf[32];
    std::snprintf(buf, sizeof buf, "12%02ld%02ld.%02ld", cs / 6000, cs / 100 % 60, cs % 100);
    return buf;
}

// An RMC and a GGA of one fix; the speed in knots with three decimals, as a receiver gives it.
std::string Fix(double t, double knots)
{
    char rmc[160];
    std::snprintf(rmc, sizeof rmc, "GPRMC,%s,A,5545.1300,N,03737.5800,E,%.3f,0.0,150624,,,A", Hms(t).c_str(),
                  knots);
    char gga[160];
    std::snprintf(gga, sizeof gga, "GPGGA,%s,5545.1300,N,03737.5800,E,1,07,1.2,150.0,M,14.0,M,,",
                  Hms(t).c_str());
    return Sentence(rmc) + Sentence(gga);
}

// The tiles printed by --print-tiles: ID -> text lines.
std::map<int, QStringList> ParseTiles(const QString& out)
{
    std::map<int, QStringList> tiles;
    for (const QString& row : out.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype tab = row.indexOf(u'\t');
        if (tab >= 0)
            tiles[row.left(tab).toInt()] = row.mid(tab + 1).split(u'|');
    }
    return tiles;
}

// What the tiles show of the kept values: the odometers, the highest speed, the acceleration
// extremes and the best times.
std::map<int, QString> KeptOnTiles(const std::map<int, QStringList>& tiles)
{
    std::map<int, QString> kept;
    for (int id : {1012, 1013, 1014})
        kept[id] = tiles.count(id) ? tiles.at(id).value(0) : QString();
    for (int id : {1010, 1019, 1020, 1022, 1023})
        kept[id] = tiles.count(id) ? tiles.at(id).value(4) : QString();
    return kept;
}

std::string Show(const std::map<int, QString>& kept)
{
    std::string text;
    for (const auto& [id, value] : kept)
        text += std::to_string(id) + "=" + value.toStdString() + " ";
    return text;
}

// verstel in a working directory with its receiver on the link com1 there and a drive log in
// "drives" (its first bytes say the reader has the port set up). GPS time goes on across runs.
class CVerstelRun
{
public:
    CVerstelRun(const CTempWorkDir& work, double& gpsTime, const QString& display = {})
        : m_work(work)
        , m_gpsTime(gpsTime)
    {
        m_work.Link("com1", m_pty.SlaveName());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", display.isEmpty() ? "offscreen" : "xcb");
        if (!display.isEmpty())
            env.insert("DISPLAY", display);
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(QString::fromStdString(work.Path()));
    }
    ~CVerstelRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Starts verstel and sends fixes at a standstill until its reader has the port, then for
    // another second at 10 Hz while its window settles (a fix that comes while the previous
    // one still waits is taken together with it); false if the port is never read.
    bool Start(double quitAfterS, bool printTiles)
    {
        const std::size_t logsBefore = DriveLogBytes();
        QStringList args = {"--log-dir", "drives", "--quit-after", QString::number(quitAfterS)};
        if (printTiles)
            args << "--print-tiles";
        m_process.start(kVerstel, args);
        if (!m_process.waitForStarted(20000))
            return false;
        const bool reading = WaitUntil(
            [&] {
                Send(0.0);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return DriveLogBytes() > logsBefore;
            },
            20s);
        if (reading)
            Drive(1.0, [](double) { return 0.0; });
        return reading;
    }

    // The next fix, a tenth of a second of GPS time after the last.
    void Send(double knots)
    {
        m_gpsTime += 0.1;
        m_pty.Write(Fix(m_gpsTime, knots));
    }

    // Fixes at 10 Hz in real time for the given time, at the speed the function gives for the
    // seconds since the first of them; stops early when until() says so.
    void Drive(double seconds, const std::function<double(double)>& knotsAt,
               const std::function<bool()>& until = {})
    {
        const auto start = Clock::now();
        auto next = start;
        for (int k = 0; k < std::lround(seconds * 10); ++k) {
            if (until && until())
                return;
            Send(knotsAt(k / 10.0));
            next += std::chrono::milliseconds(100);
            std::this_thread::sleep_until(next);
        }
    }

    // Waits for verstel to end by itself; its tiles as printed, empty when it did not end well.
    std::map<int, QStringList> Finish(int timeoutMs)
    {
        if (!m_process.waitForFinished(timeoutMs) || m_process.exitStatus() != QProcess::NormalExit
            || m_process.exitCode() != 0)
            return {};
        return ParseTiles(QString::fromUtf8(m_process.readAllStandardOutput()));
    }

    std::string Stderr() { return m_process.readAllStandardError().toStdString(); }

    QProcess m_process;

private:
    // All the drive logs' bytes together.
    std::size_t DriveLogBytes() const
    {
        std::size_t bytes = 0;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(m_work.File("drives"), ec))
            bytes += entry.is_regular_file(ec) ? entry.file_size(ec) : 0;
        return bytes;
    }

    const CTempWorkDir& m_work;
    double& m_gpsTime;
    CPty m_pty;
};

// The state file as verstel last replaced it: each write is a new file renamed into place.
struct FileMark
{
    ino_t inode = 0;
    std::int64_t mtimeNs = 0;
    friend bool operator==(const FileMark&, const FileMark&) = default;
};

FileMark MarkOf(const std::string& path)
{
    struct stat st = {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return {st.st_ino, static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The tiles of a start that reads the state file and closes again at once.
std::map<int, QStringList> TilesOfAStart(const CTempWorkDir& work, double& gpsTime)
{
    CVerstelRun run(work, gpsTime);
    run.m_process.start(kVerstel, {"--quit-after", "0.5", "--print-tiles"});
    const auto tiles = run.Finish(20000);
    EXPECT_EQ(run.Stderr().find("trip state"), std::string::npos);
    return tiles;
}

// Each value moved away from where a start without kept values has it.
void ExpectNoneAtItsStart(const std::map<int, QString>& kept)
{
    const std::map<int, QString> fresh = {{1010, "0.0"},  {1012, "0.000"}, {1013, "0.000"}, {1014, "0.000"},
                                          {1019, "0.00"}, {1020, "0.00"},  {1022, "99.9"},  {1023, "99.9"}};
    for (const auto& [id, value] : fresh)
        EXPECT_NE(kept.at(id), value) << id << " " << Show(kept);
}

// 1 s at rest, 3 s at 4 m/s2 (to 43.2 km/h; a run to 20 km/h and over 5 m completes), 1 s at that
// speed, braking at 6 m/s2, in knots.
double RunAndStop(double s)
{
    const double mps = s < 1.0 ? 0.0
        : s < 4.0              ? 4.0 * (s - 1.0)
        : s < 5.0              ? 12.0
                               : std::max(0.0, 12.0 - 6.0 * (s - 5.0));
    return mps * 3.6 / kKnotKmh;
}

// A drive and a clean stop by each of the signals a car PC's shutdown sends: the last values
// (changed within the 10 s after the first write) are written by the stop, and the next start
// shows on its tiles the odometers, extremes and best times the stopped one showed.
TEST(TripStateProgramTest, CleanStopThenRestartShowsTheSameValues)
{
    const struct
    {
        const char* name;
        int signal;
    } cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTempWorkDir work;
        std::ofstream(work.File("Verstel.ini")) << "[Config]\nAccel=20,5,0\n";
        const std::string state = work.File("Verstel.trip");
        double gpsTime = 0.0;
        std::map<int, QString> shownAtStop;
        {
            CVerstelRun run(work, gpsTime);
            ASSERT_TRUE(run.Start(120, true)) << run.Stderr();
            run.Drive(7.0, RunAndStop);
            // Everything sent is shown by now; the file still waits for its period.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const std::string before = ReadFile(state);
            ASSERT_EQ(::kill(static_cast<pid_t>(run.m_process.processId()), c.signal), 0);
            const auto tiles = run.Finish(20000);
            ASSERT_EQ(tiles.size(), 16u) << run.Stderr();
            shownAtStop = KeptOnTiles(tiles);
            ExpectNoneAtItsStart(shownAtStop);
            EXPECT_NE(ReadFile(state), before);
            EXPECT_EQ(run.Stderr().find("trip state"), std::string::npos);
        }
        const TripStateParse parse = ParseTripState(ReadFile(state));
        EXPECT_EQ(parse.strProblem, "");
        char km[32];
        std::snprintf(km, sizeof km, "%.3f", parse.record.odometerKm[0]);
        EXPECT_EQ(shownAtStop.at(1012).toStdString(), km);

        const std::string kept = ReadFile(state);
        const auto tiles = TilesOfAStart(work, gpsTime);
        ASSERT_EQ(tiles.size(), 16u);
        EXPECT_EQ(Show(KeptOnTiles(tiles)), Show(shownAtStop));
        // Nothing changed: the file is as it was.
        EXPECT_EQ(ReadFile(state), kept);
    }
}

// Parked with fixes coming for 19 s after a drive: after the first 11 s of it nothing more is
// written (each write is a new file renamed into place, so the inode would change).
TEST(TripStateProgramTest, ParkedWithFixesComingWritesNothing)
{
    CTempWorkDir work;
    const std::string state = work.File("Verstel.trip");
    double gpsTime = 0.0;
    CVerstelRun run(work, gpsTime);
    ASSERT_TRUE(run.Start(120, false)) << run.Stderr();
    run.Drive(7.0, RunAndStop);
    run.Drive(11.0, [](double) { return 0.0; });
    const FileMark settled = MarkOf(state);
    EXPECT_NE(settled, FileMark{});
    run.Drive(8.0, [](double) { return 0.0; });
    EXPECT_EQ(MarkOf(state), settled) << "written while parked";
    EXPECT_FALSE(fs::exists(state + ".tmp"));
    run.m_process.terminate();
    ASSERT_TRUE(run.m_process.waitForFinished(20000));
    // The clean stop writes where and when the car stands.
    EXPECT_NE(MarkOf(state), settled);
    EXPECT_EQ(run.Stderr().find("trip state"), std::string::npos);
}

// With StartAtZero=1 a start shows every value at zero and leaves the file alone until this
// run's values change; then the file has them.
TEST(TripStateProgramTest, StartAtZeroShowsZerosAndKeepsTheFile)
{
    CTempWorkDir work;
    const std::string state = work.File("Verstel.trip");
    TripRecord record;
    record.odometerKm = {1234.5678, 56.25, 7.0};
    record.dMaxSpeed = 187.3;
    record.dMaxAccel = 4.5;
    record.dMinAccel = -7.25;
    record.dBestSpeedRun = 8.7;
    record.dBestDistanceRun = 15.3;
    const std::string kept = FormatTripState(record);
    std::ofstream(state) << kept;
    double gpsTime = 0.0;
    {
        const auto tiles = TilesOfAStart(work, gpsTime);
        ASSERT_EQ(tiles.size(), 16u);
        EXPECT_EQ(Show(KeptOnTiles(tiles)),
                  "1010=187.3 1012=1234.568 1013=56.250 1014=7.000 1019=-7.25 "
                  "1020=4.50 1022=8.7 1023=15.3 ");
    }
    std::ofstream(work.File("Verstel.ini")) << "[Trip]\nStartAtZero=1\n";
    {
        const auto tiles = TilesOfAStart(work, gpsTime);
        ASSERT_EQ(tiles.size(), 16u);
        EXPECT_EQ(Show(KeptOnTiles(tiles)),
                  "1010=0.0 1012=0.000 1013=0.000 1014=0.000 1019=0.00 1020=0.00 "
                  "1022=99.9 1023=99.9 ");
    }
    EXPECT_EQ(ReadFile(state), kept);
    CVerstelRun run(work, gpsTime);
    ASSERT_TRUE(run.Start(120, false)) << run.Stderr();
    EXPECT_EQ(ReadFile(state), kept);
    run.Drive(1.0, [](double) { return 20.0; });
    run.m_process.terminate();
    ASSERT_TRUE(run.m_process.waitForFinished(20000));
    const TripStateParse parse = ParseTripState(ReadFile(state));
    EXPECT_EQ(parse.strProblem, "");
    EXPECT_EQ(parse.record.dMaxSpeed, 20.0 * kKnotKmh);
    EXPECT_LT(parse.record.odometerKm[0], 0.1);
}

// On a real X server: a drive, a tap on the second odometer, then SIGKILL before any clean
// stop; the next start shows the second odometer at zero and the others with the whole drive.
TEST(TripStateProgramTest, TapResetIsWrittenAtOnceAndSurvivesAPowerCut)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";
    XvfbDisplay display;
    if (!display.IsRunning())
        GTEST_SKIP() << "no X server for this test: " << display.Error().toStdString();
    CTempWorkDir work;
    const std::string state = work.File("Verstel.trip");
    double gpsTime = 0.0;
    constexpr double kKnots = 40.0;
    constexpr int kFixes = 30;
    {
        CVerstelRun run(work, gpsTime, display.Name());
        QProcessEnvironment onDisplay = QProcessEnvironment::systemEnvironment();
        onDisplay.insert("DISPLAY", display.Name());
        QProcess search;
        search.setProcessEnvironment(onDisplay);
        ASSERT_TRUE(run.Start(60, false)) << run.Stderr();
        search.start("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^Verstel$"});
        ASSERT_TRUE(search.waitForFinished(10000));
        const QString window = QString::fromLatin1(search.readAllStandardOutput()).split(u'\n').value(0);
        ASSERT_FALSE(window.isEmpty());
        run.Drive(1.0, [](double) { return 0.0; });
        run.Drive(kFixes / 10.0, [](double) { return kKnots; });
        // The first change is written at once; the rest waits for its 10 s.
        ASSERT_TRUE(
            WaitUntil([&] { return ParseTripState(ReadFile(state)).record.odometerKm[1] > 0.0; }, 10s));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_EQ(run.m_process.state(), QProcess::Running) << run.Stderr();
        // The middle of the second odometer's tile: (596, 127) + (130, 70) / 2 in the window.
        QProcess tap;
        tap.setProcessEnvironment(onDisplay);
        tap.start("xdotool", {"mousemove", "--window", window, "661", "162", "click", "1"});
        ASSERT_TRUE(tap.waitForFinished(10000));
        ASSERT_TRUE(
            WaitUntil([&] { return ParseTripState(ReadFile(state)).record.odometerKm[1] == 0.0; }, 5s))
            << ReadFile(state) << run.Stderr();
        run.m_process.kill();
        ASSERT_TRUE(run.m_process.waitForFinished(5000));
    }
    const double step = kKnots * kKnotKmh * 0.1 / 3600.0;  // km a fix at the speed
    char total[32];
    std::snprintf(total, sizeof total, "%.3f", step / 2 + (kFixes - 1) * step);
    CVerstelRun again(work, gpsTime);
    again.m_process.start(kVerstel, {"--quit-after", "0.5", "--print-tiles"});
    const auto tiles = again.Finish(20000);
    ASSERT_EQ(tiles.size(), 16u) << again.Stderr();
    EXPECT_EQ(tiles.at(1012).value(0).toStdString(), total);
    EXPECT_EQ(tiles.at(1013).value(0).toStdString(), "0.000");
    EXPECT_EQ(tiles.at(1014).value(0).toStdString(), total);
}

// SIGKILLs at seeded random moments, 0.5 to 13 s into a drive of 10 Hz fixes in real time at
// 74.08 km/h, start after start. The first fix after a start is a baseline; the first moving
// one adds half a step. What was shown is at most what was sent, and at least what was sent
// half a second before the kill (the time verstel takes to read, show and write a fix, with room
// for a loaded machine).
TEST(TripStateProgramTest, SigkillKeepsAWholeFileAtMostTenSecondsBehind)
{
    constexpr unsigned kSeed = 150624;
    constexpr int kKills = 8;
    constexpr double kKnots = 40.0;
    const double step = kKnots * kKnotKmh * 0.1 / 3600.0;
    const auto distance
        = [step](std::size_t fixes) { return fixes == 0 ? 0.0 : step / 2 + (fixes - 1) * step; };
    SCOPED_TRACE("seed " + std::to_string(kSeed));
    std::mt19937 random(kSeed);
    std::uniform_real_distribution<double> killAfterS(0.5, 13.0);

    CTempWorkDir work;
    const std::string state = work.File("Verstel.trip");
    double gpsTime = 0.0;
    double onDisk = 0.0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        CVerstelRun run(work, gpsTime);
        ASSERT_TRUE(run.Start(60, false)) << run.Stderr();
        const auto killAt = Clock::now()
            + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(killAfterS(random)));
        std::vector<Clock::time_point> sentAt;
        run.Drive(
            14.0,
            [&](double) {
                sentAt.push_back(Clock::now());
                return kKnots;
            },
            [&] { return Clock::now() >= killAt; });
        const auto killed = Clock::now();
        run.m_process.kill();
        ASSERT_TRUE(run.m_process.waitForFinished(5000));

        const std::string text = ReadFile(state);
        const TripStateParse parse = ParseTripState(text);
        ASSERT_EQ(parse.strProblem, "") << text;
        const double restored = parse.record.odometerKm[0];
        const auto sentBy = [&](Clock::time_point t) {
            return static_cast<std::size_t>(
                std::count_if(sentAt.begin(), sentAt.end(), [t](auto s) { return s <= t; }));
        };
        EXPECT_LE(restored, onDisk + distance(sentAt.size()) + 1e-9) << "fixes sent " << sentAt.size();
        EXPECT_GE(restored, onDisk + distance(sentBy(killed - 10500ms)) - 1e-9)
            << "fixes sent " << sentAt.size();
        EXPECT_EQ(run.Stderr().find("trip state"), std::string::npos);
        onDisk = restored;
    }
    EXPECT_FALSE(fs::exists(state + ".damaged"));
    // The next start shows what the file holds.
    CVerstelRun again(work, gpsTime);
    again.m_process.start(kVerstel, {"--quit-after", "0.5", "--print-tiles"});
    const auto tiles = again.Finish(20000);
    ASSERT_EQ(tiles.size(), 16u) << again.Stderr();
    char km[32];
    std::snprintf(km, sizeof km, "%.3f", onDisk);
    EXPECT_EQ(tiles.at(1012).value(0).toStdString(), km);
    EXPECT_GT(onDisk, 0.0);
}

}  // namespace

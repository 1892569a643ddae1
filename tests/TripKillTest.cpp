// Power cuts at random moments: a drive of 10 Hz fixes in simulated time, run by the keeper in
// a child process that writes the real state file, killed with SIGKILL after a seeded random
// delay, started again from what the file holds, many times over. The file is always whole
// and readable, and the odometer it brings back is never more than was shown, nor further
// behind it than the distance of the last 10 s.
#include "app/TripKeeper.h"

#include "platform/DurableFile.h"
#include "trip/TripComputer.h"
#include "trip/TripStateText.h"

#include "AppTripTestDir.h"
#include "AppTripTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr unsigned kSeed = 20240615;
constexpr int kKills = 250;
constexpr int kLongestDelayUs = 40000;
constexpr int kFixesAPeriod = static_cast<int>(CTripSaver::kPeriodMs / 100);
constexpr int kLongestDrive = 30000;  // fixes: then the child waits to be killed

std::string Exact(double value)
{
    char buf[64];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

double ReadExact(const std::string& text)
{
    double value = -1.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The child: the values back from the file ("R <km>"), then a fix at a time, each shown
// ("S <km>") before the keeper hears of it; lines about the file as "P <line>". Never returns.
[[noreturn]] void DriveUntilKilled(const std::string& statePath, const std::string& logPath, unsigned seed)
{
    const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    const auto say = [log](const std::string& line) { WriteAll(log, line); };
    CTripComputer trip;
    CTripKeeper keeper(statePath, false, [&](const std::string& line) { say("P " + line + "\n"); });
    keeper.Restore(trip, 0);
    say("R " + Exact(trip.m_odometer1.m_dDistance) + "\n");
    std::mt19937 random(seed);
    double kmh = 60.0;
    for (int k = 0; k < kLongestDrive; ++k) {
        kmh = std::uniform_int_distribution<int>(0, 199)(random) == 0
            ? 0.0
            : std::clamp(kmh + std::normal_distribution<double>(0.3, 4.0)(random), 0.0, 180.0);
        trip.OnRmc(kmh, At(k / 10.0), 150, true, GeoPoint{55.75, 37.62});
        say("S " + Exact(trip.m_odometer1.m_dDistance) + "\n");
        keeper.OnValues(trip, static_cast<std::int64_t>(k) * 100);
    }
    for (;;)
        ::pause();
}

struct DriveLog
{
    std::vector<std::string> problems;
    bool restored = false;
    double restoredKm = 0.0;
    std::vector<double> shown;  // after each fix, in order
};

// The whole lines of the child's log; a line cut by the kill is not one.
DriveLog ReadDriveLog(const std::string& path)
{
    DriveLog log;
    std::string text = ReadBytes(path);
    text.erase(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("P ", 0) == 0)
            log.problems.push_back(line.substr(2));
        else if (line.rfind("R ", 0) == 0) {
            log.restored = true;
            log.restoredKm = ReadExact(line.substr(2));
        } else if (line.rfind("S ", 0) == 0)
            log.shown.push_back(ReadExact(line.substr(2)));
    }
    return log;
}

TEST(TripKillTest, SigkillAtRandomMomentsLeavesAWholeFileAtMostOnePeriodBehind)
{
    SCOPED_TRACE("seed " + std::to_string(kSeed));
    std::mt19937 random(kSeed);
    CTestDir dir;
    const std::string path = dir.File("Verstel.trip");
    double onDisk = 0.0;  // the odometer the file holds
    int midWrite = 0;
    int withoutWrite = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const std::string logPath = dir.File("drive.log");
        const unsigned seed = random();
        const int delayUs = std::uniform_int_distribution<int>(0, kLongestDelayUs)(random);
        // A child killed before it made its log leaves none, rather than the last one.
        fs::remove(logPath);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
            DriveUntilKilled(path, logPath, seed);
        const timespec delay{0, static_cast<long>(delayUs) * 1000};
        ::nanosleep(&delay, nullptr);
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        const DriveLog log = ReadDriveLog(logPath);
        EXPECT_TRUE(log.problems.empty()) << log.problems.front();
        // A child killed before it read the file took nothing from it.
        if (log.restored) {
            ASSERT_EQ(log.restoredKm, onDisk);
        }
        midWrite += fs::exists(path + ".tmp") ? 1 : 0;

        // Whole and readable, whatever the moment.
        const double before = onDisk;
        if (fs::exists(path)) {
            const TripStateParse parse = ParseTripState(ReadBytes(path));
            ASSERT_EQ(parse.strProblem, "") << ReadBytes(path);
            onDisk = parse.record.odometerKm[0];
        }
        if (!log.restored || log.shown.empty()) {
            ASSERT_EQ(onDisk, before);
            ++withoutWrite;
            continue;
        }
        // Never more than the tile showed; never behind what it showed 10 s (100 fixes) before.
        const std::size_t last = log.shown.size() - 1;
        ASSERT_LE(onDisk, log.shown[last]);
        const double tenSecondsBefore
            = last >= kFixesAPeriod ? log.shown[last - kFixesAPeriod] : log.restoredKm;
        ASSERT_GE(onDisk, tenSecondsBefore) << "fixes shown: " << log.shown.size();
        // And it is a value that was shown.
        ASSERT_TRUE(onDisk == log.restoredKm
                    || std::find(log.shown.begin(), log.shown.end(), onDisk) != log.shown.end());
    }
    EXPECT_TRUE(fs::exists(path));
    EXPECT_FALSE(fs::exists(path + ".damaged"));
    EXPECT_GT(onDisk, 0.0);
    // The kills did land inside writes too (a temporary file left behind), not only between them.
    EXPECT_GT(midWrite, 0);
    RecordProperty("killed_mid_write", midWrite);
    RecordProperty("killed_before_a_fix", withoutWrite);
    std::printf("%d kills, %d of them in the middle of a write, %d before a fix was shown\n", kKills,
                midWrite, withoutWrite);
}

}  // namespace

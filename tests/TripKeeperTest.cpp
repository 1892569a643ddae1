// The trip state file beside the settings file: the kept values come back at the start; a
// damaged file gives zero for what cannot be read, one line naming the file and the reason, and
// is kept aside, never written over; a file that cannot be written is one line per reason; the
// setting that starts at zero.
#include "app/TripKeeper.h"

#include "platform/DurableFile.h"
#include "trip/TripComputer.h"
#include "trip/TripStateText.h"

#include "AppTripTestDir.h"
#include "AppTripTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kCannotSetUp = 99;

TripRecord Kept()
{
    TripRecord r;
    r.odometerKm = {1234.5678, 56.25, 7.0};
    r.dMaxSpeed = 187.3;
    r.dMaxAccel = 4.5;
    r.dMinAccel = -7.25;
    r.dBestSpeedRun = 8.7;
    r.dBestDistanceRun = 15.3;
    r.lastPosition = GeoPoint{55.75, 37.62};
    r.stLastFix = MakeTime(2024, 6, 15, 12, 0, 1, 500);
    return r;
}

std::vector<std::string> Names(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A keeper of dir/Verstel.trip whose lines land in a list.
struct CKeeperRun
{
    explicit CKeeperRun(const std::string& path, bool startAtZero = false)
        : keeper(path, startAtZero, [this](const std::string& line) { lines.push_back(line); })
    {}
    std::vector<std::string> lines;
    CTripKeeper keeper;
    CTripComputer trip;
};

// A minute of driving at 10 Hz in simulated time, the keeper told after every fix.
void Drive(CKeeperRun& run, std::int64_t fromMs, std::int64_t forMs, double kmh)
{
    for (std::int64_t t = fromMs; t < fromMs + forMs; t += 100) {
        run.trip.OnRmc(kmh, At(static_cast<double>(t) / 1000.0), 150, true, GeoPoint{55.75, 37.62});
        run.keeper.OnValues(run.trip, t);
    }
}

TEST(TripKeeperTest, PathIsBesideTheSettingsFile)
{
    EXPECT_EQ(CTripStateFile::PathBeside("/home/u/.config/verstel/Verstel.ini"),
              "/home/u/.config/verstel/Verstel.trip");
    EXPECT_EQ(CTripStateFile::PathBeside("/Verstel.ini"), "/Verstel.trip");
    EXPECT_EQ(CTripStateFile::PathBeside("Verstel.ini"), "./Verstel.trip");
}

TEST(TripKeeperTest, WholeFileComesBackAndAMissingOneIsZero)
{
    CTestDir dir;
    const std::string path = dir.File("Verstel.trip");
    {
        CKeeperRun run(path);
        run.keeper.Restore(run.trip, 0);
        EXPECT_TRUE(run.lines.empty());
        EXPECT_TRUE(run.trip.Record() == TripRecord{});
        // Nothing changed: no file is made.
        run.keeper.OnValues(run.trip, 20000);
        run.keeper.OnStop(run.trip, 30000);
        EXPECT_FALSE(fs::exists(path));
    }
    WriteBytes(path, FormatTripState(Kept()));
    CKeeperRun run(path);
    run.keeper.Restore(run.trip, 0);
    EXPECT_TRUE(run.lines.empty());
    EXPECT_TRUE(run.trip.Record() == Kept()) << FormatTripState(run.trip.Record());
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"Verstel.trip"});
    // Driving on, then a clean stop: the file has the last values.
    Drive(run, 0, 5000, 72.0);
    run.keeper.OnStop(run.trip, 5000);
    EXPECT_EQ(ReadBytes(path), FormatTripState(run.trip.Record()));
    EXPECT_NEAR(run.trip.Record().odometerKm[0], 1234.5678 + 4.9 * 0.02, 1e-9);
}

TEST(TripKeeperTest, DamagedFileGivesZerosOneLineAndIsKeptAside)
{
    const std::string whole = FormatTripState(Kept());
    const auto keptWith = [](const std::function<void(TripRecord&)>& change) {
        TripRecord r = Kept();
        change(r);
        return r;
    };
    const struct
    {
        const char* name;
        std::string bytes;
        const char* reason;
        TripRecord shown;
    } cases[] = {
        {"damaged", std::string("\x00\x13\x37garbage\n\xFF", 12), "not a trip state file (no version line)",
         TripRecord{}},
        {"truncated", whole.substr(0, whole.find("odometer3_km") + 16), "truncated: line 5 is cut short",
         [] {
             TripRecord r;
             r.odometerKm = {1234.5678, 56.25, 0.0};
             return r;
         }()},
        {"empty", "", "empty", TripRecord{}},
        {"newer version", "version = 7\n" + whole.substr(whole.find("odometer1")),
         "written by a newer version (7)", TripRecord{}},
        {"nan", std::string(whole).replace(whole.find("187.3"), 5, "nan"),
         "max_speed_kmh: not a number (nan)", keptWith([](TripRecord& r) { r.dMaxSpeed = 0.0; })},
        {"negative distance", std::string(whole).replace(whole.find("56.25"), 5, "-56.25"),
         "odometer2_km: out of range (-56.25)", keptWith([](TripRecord& r) { r.odometerKm[1] = 0.0; })},
        {"1e300", std::string(whole).replace(whole.find("1234.5678"), 9, "1e300"),
         "odometer1_km: out of range (1e300)", keptWith([](TripRecord& r) { r.odometerKm[0] = 0.0; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTestDir dir;
        const std::string path = dir.File("Verstel.trip");
        WriteBytes(path, c.bytes);
        CKeeperRun run(path);
        run.keeper.Restore(run.trip, 0);
        EXPECT_EQ(run.lines,
                  std::vector<std::string>{path + ": " + c.reason + "; kept as " + path + ".damaged"});
        EXPECT_TRUE(run.trip.Record() == c.shown) << FormatTripState(run.trip.Record());
        // The damaged file as it was, and a whole one with what could be read in its place.
        EXPECT_EQ(ReadBytes(path + ".damaged"), c.bytes);
        EXPECT_EQ(ReadBytes(path), FormatTripState(c.shown));
        EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"Verstel.trip", "Verstel.trip.damaged"}));
    }
}

TEST(TripKeeperTest, AnEarlierDamagedFileIsNeverWrittenOver)
{
    CTestDir dir;
    const std::string path = dir.File("Verstel.trip");
    WriteBytes(path + ".damaged", "the first\n");
    WriteBytes(path + ".damaged.2", "the second\n");
    WriteBytes(path, "the third\n");
    CKeeperRun run(path);
    run.keeper.Restore(run.trip, 0);
    EXPECT_EQ(run.lines,
              std::vector<std::string>{path + ": not a trip state file (no version line); kept as " + path
                                       + ".damaged.3"});
    EXPECT_EQ(ReadBytes(path + ".damaged"), "the first\n");
    EXPECT_EQ(ReadBytes(path + ".damaged.2"), "the second\n");
    EXPECT_EQ(ReadBytes(path + ".damaged.3"), "the third\n");
}

// Runs fn in a child process and returns the text it hands back, or nullopt when the child
// could not set up its conditions.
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

// Others may look into the directory (a test directory is its owner's alone).
void OpenToOthers(const std::string& dir)
{
    fs::permissions(dir,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                        | fs::perms::others_read | fs::perms::others_exec);
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

// Each case: a state file that cannot be written; a minute of driving, reset taps and a clean
// stop give one line for the reason, the trip values run on, and no file is left half-made.
TEST(TripKeeperTest, FileThatCannotBeWrittenIsOneLinePerReason)
{
    const struct
    {
        const char* name;
        bool asNobody;
        std::function<std::string(const std::string& dir)> makeScene;  // the state file's path
        std::function<std::string(const std::string& path)> lines;
        const char* after;  // what is at the path afterwards: its bytes, or <nothing>/<directory>
    } cases[] = {
        {"missing directory", false, [](const std::string& dir) { return dir + "/gone/Verstel.trip"; },
         [](const std::string& path) { return path + ": No such file or directory\n"; }, "<nothing>"},
        {"a directory in the file's place", false,
         [](const std::string& dir) {
             fs::create_directory(dir + "/Verstel.trip");
             return dir + "/Verstel.trip";
         },
         [](const std::string& path) { return path + ": Is a directory\n"; }, "<directory>"},
        {"read-only directory", true,
         [](const std::string& dir) {
             OpenToOthers(dir);
             return dir + "/Verstel.trip";
         },
         [](const std::string& path) { return path + ": Permission denied\n"; }, "<nothing>"},
        // The damaged file cannot be renamed aside: it is read, told, and never written over.
        {"damaged file in a read-only directory", true,
         [](const std::string& dir) {
             OpenToOthers(dir);
             WriteBytes(dir + "/Verstel.trip", "version = 1\nodometer1_km = 12.5\n");
             fs::permissions(dir + "/Verstel.trip", fs::perms::all);
             return dir + "/Verstel.trip";
         },
         [](const std::string& path) {
             return path + ": truncated: no end line; not kept aside: " + DirectoryOf(path)
                 + ": Permission denied; no trip values are written\n" + path
                 + ": not written, the damaged file could not be kept aside\n";
         },
         "version = 1\nodometer1_km = 12.5\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTestDir dir;
        const std::string path = c.makeScene(dir.Path());
        const std::optional<std::string> lines = InChild([&]() -> std::optional<std::string> {
            if (c.asNobody && !DropDirectoryWrite(dir.Path()))
                return std::nullopt;
            CKeeperRun run(path);
            run.keeper.Restore(run.trip, 0);
            Drive(run, 0, 30000, 50.0);
            run.trip.ResetMaxSpeed();
            run.keeper.OnReset(run.trip, 30000);
            Drive(run, 30000, 30000, 60.0);
            run.keeper.OnStop(run.trip, 60000);
            // The values ran on all along.
            if (run.trip.Record().dMaxSpeed != 60.0 || run.trip.Record().odometerKm[2] < 0.8)
                return std::string("the trip values stopped");
            return Lines(run.lines);
        });
        if (!lines) {
            GTEST_LOG_(INFO) << c.name << ": needs root to become another user; not run";
            continue;
        }
        EXPECT_EQ(*lines, c.lines(path));
        const std::string after = fs::is_directory(path) ? "<directory>"
            : fs::exists(path)                           ? ReadBytes(path)
                                                         : "<nothing>";
        EXPECT_EQ(after, c.after);
        EXPECT_FALSE(fs::exists(path + ".tmp"));
    }
}

TEST(TripKeeperTest, StartAtZeroSettingIsReadFromItsOwnSection)
{
    const struct
    {
        const char* name;
        const char* ini;
        bool startAtZero;
    } cases[] = {
        {"no settings file", nullptr, false},
        {"no section", "[Config]\nGPS=1,4800\n", false},
        {"on", "[Config]\nGPS=1,4800\n[Trip]\nStartAtZero=1\n", true},
        {"on, other case and spaces", "[trip]\n startatzero = 1 \n", true},
        {"off", "[Trip]\nStartAtZero=0\n", false},
        {"not a 0 or 1", "[Trip]\nStartAtZero=yes\n", false},
        {"in the wrong section", "[Config]\nStartAtZero=1\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTestDir dir;
        if (c.ini != nullptr)
            WriteBytes(dir.File("Verstel.ini"), c.ini);
        EXPECT_EQ(CTripKeeper::StartAtZeroSetting(dir.File("Verstel.ini")), c.startAtZero);
    }
}

// Starting at zero, the kept values are not taken back and the file is not read; it is written
// again once this run's values change.
TEST(TripKeeperTest, StartAtZeroShowsZerosAndKeepsTheFile)
{
    CTestDir dir;
    const std::string path = dir.File("Verstel.trip");
    const std::string kept = FormatTripState(Kept());
    WriteBytes(path, kept);
    CKeeperRun run(path, true);
    run.keeper.Restore(run.trip, 0);
    EXPECT_TRUE(run.trip.Record() == TripRecord{});
    run.trip.OnRmc(0.0, At(0), 150, true, GeoPoint{55.75, 37.62});
    run.keeper.OnValues(run.trip, 0);
    EXPECT_EQ(ReadBytes(path), kept);
    Drive(run, 100, 2000, 36.0);
    EXPECT_TRUE(run.lines.empty());
    const TripStateParse onDisk = ParseTripState(ReadBytes(path));
    EXPECT_EQ(onDisk.strProblem, "");
    EXPECT_EQ(onDisk.record.dMaxSpeed, 36.0);
    EXPECT_LT(onDisk.record.odometerKm[0], 0.001);
}

}  // namespace

// verstel-nmea --trip, run as a real program in its own working directory.
#include "AppTripTestDir.h"

#include "gps/NmeaChecksum.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

struct Output
{
    int exitCode = -1;
    std::vector<std::string> lines;
};

// Runs the tool with the directory as its working directory (the binary lives elsewhere).
Output RunTrip(const std::string& cwd, const std::string& args)
{
    const std::string command
        = "cd '" + cwd + "' && exec '" VERSTEL_NMEA_PATH "' --trip " + args + " 2>/dev/null";
    Output out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    std::string text;
    char buf[65536];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;)
        text.append(buf, n);
    const int status = pclose(pipe);
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        out.lines.push_back(line);
    return out;
}

std::string Rmc(int second, double knots)
{
    char body[128];
    std::snprintf(body, sizeof body, "GPRMC,1200%02d.00,A,4807.038,N,01131.000,E,%.1f,90.0,010524,,,A",
                  second, knots);
    return FinishSentence(body);
}

// Standstill, then 20, 50, 80, 100 km/h at 1 s steps, then 120 km/h to second 20.
std::string ZeroToHundredDrive()
{
    const double knots[] = {0.0, 0.0, 10.8, 27.0, 43.2, 54.0};
    std::string log = "$GPGSA,A,3,,,,,,,,,,,,,1.0,1.0,1.0*30\r\n";
    for (int s = 0; s <= 20; ++s)
        log += Rmc(s, s < 6 ? knots[s] : 64.8);
    return log;
}

const std::regex kFixLine(
    R"(\{"time":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z","speed":(-?\d+\.\d|null),"odo_km":(-?\d+\.\d{3}|null),)"
    R"("accel":(-?\d+\.\d\d|null),"max_speed":(-?\d+\.\d|null),"max_accel":(-?\d+\.\d\d|null),)"
    R"("min_accel":(-?\d+\.\d\d|null),"elapsed_s":(-?\d+\.\d|null),"best_speed_s":(-?\d+\.\d|null),)"
    R"("best_distance_s":(-?\d+\.\d|null),"warn_level":[012],"speed_colour":"#[0-9A-F]{6}"\})");
const std::regex kRunLine(
    R"(\{"run":\{"time_to_speed_s":(-?\d+\.\d|null),"time_to_distance_s":(-?\d+\.\d|null),"alt_min":-?\d+,"alt_max":-?\d+,)"
    R"("precise":\{"time_to_speed_s":(\d+\.\d{3}|null),"time_to_distance_s":(\d+\.\d{3}|null)\}\}\})");

// The keys a standing start's line has after "precise": its kind, trap speed, fix quality and
// number; and the line of a braking or rolling run.
const std::regex kStandingTail(
    R"re(,"kind":"standing","trap_speed_kmh":(\d+\.\d\d|null),"min_satellites":(\d+|null),)re"
    R"re("max_hdop":(\d+\.\d|null),"slope_pct":(-?\d+\.\d\d|null),"weak_fix":(true|false),"n":\d+\}\}$)re");
const std::regex kTimedRunLine(
    R"re(\{"run":\{"kind":"(braking|rolling)","from_kmh":\d+,"to_kmh":\d+,"time_s":\d+\.\d{3},"distance_m":\d+\.\d\d,)re"
    R"re("min_satellites":(\d+|null),"max_hdop":(\d+\.\d|null),"slope_pct":(-?\d+\.\d\d|null),)re"
    R"re("weak_fix":(true|false),"n":\d+\}\})re");

// A standing start's line up to its precise times, as the meter's and precise times were
// printed before the keys after them; empty for any other line.
std::string StandingRun(const std::string& line)
{
    const std::size_t tail = line.find(",\"kind\":\"standing\"");
    if (!line.starts_with("{\"run\"") || tail == std::string::npos)
        return "";
    EXPECT_TRUE(std::regex_search(line.substr(tail), kStandingTail)) << line;
    return line.substr(0, tail) + "}}";
}

// The standing starts' lines, up to their precise times.
std::vector<std::string> RunLines(const Output& out)
{
    std::vector<std::string> runs;
    for (const std::string& line : out.lines)
        if (const std::string run = StandingRun(line); !run.empty())
            runs.push_back(run);
    return runs;
}

std::size_t FixLines(const Output& out)
{
    return static_cast<std::size_t>(std::count_if(
        out.lines.begin(), out.lines.end(), [](const std::string& l) { return !l.starts_with("{\"run\""); }));
}

std::string Field(const std::string& line, const std::string& name)
{
    const std::size_t at = line.find("\"" + name + "\":");
    if (at == std::string::npos)
        return "";
    const std::size_t start = at + name.size() + 3;
    return line.substr(start, line.find_first_of(",}", start) - start);
}

struct DriveCase
{
    const char* name;
    const char* ini;  // nullptr: no Verstel.ini
    std::vector<std::string> runs;
    std::string lastBestSpeed;
    std::string lastColour;
    std::string lastWarnLevel;
};

TEST(TripModeTest, GeneratedZeroToHundred)
{
    const DriveCase cases[] = {
        {"defaults",
         nullptr,
         {R"({"run":{"time_to_speed_s":3.0,"time_to_distance_s":14.0,"alt_min":0,"alt_max":0,)"
          R"("precise":{"time_to_speed_s":3.999,"time_to_distance_s":14.469}}})"},
         "3.0",
         "\"#AFB7BB\"",
         "0"},
        {"settings of the working directory",
         "[Config]\r\nAccel=50,100,1000\r\nSpeedContr=1\r\nCity=60,100\r\n",
         {R"({"run":{"time_to_speed_s":1.0,"time_to_distance_s":5.0,"alt_min":0,"alt_max":0,)"
          R"("precise":{"time_to_speed_s":2.000,"time_to_distance_s":5.409}}})"},
         "1.0",
         "\"#FF0000\"",
         "2"},
        {"show time 0 shows no results", "[Config]\nAccel=100,402,0\n", {}, "3.0", "\"#AFB7BB\"", "0"},
    };
    for (const DriveCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTestDir dir;
        WriteBytes(dir.File("drive.nmea"), ZeroToHundredDrive());
        if (c.ini)
            WriteBytes(dir.File("Verstel.ini"), c.ini);
        const Output out = RunTrip(dir.Path(), "drive.nmea");
        ASSERT_EQ(out.exitCode, 0);
        ASSERT_EQ(FixLines(out), 21u);
        EXPECT_EQ(RunLines(out), c.runs);
        EXPECT_EQ(
            out.lines.front(),
            R"({"time":"2024-05-01T12:00:00.000Z","speed":0.0,"odo_km":0.000,"accel":0.00,"max_speed":0.0,)"
            R"("max_accel":0.00,"min_accel":0.00,"elapsed_s":0.0,"best_speed_s":99.9,"best_distance_s":99.9,)"
            R"("warn_level":0,"speed_colour":")"
                + std::string(c.ini && std::string(c.ini).find("SpeedContr=1") != std::string::npos
                                  ? "#80FF80"
                                  : "#AFB7BB")
                + "\"}");
        const std::string& last = out.lines.back();
        EXPECT_EQ(Field(last, "best_speed_s"), c.lastBestSpeed);
        EXPECT_EQ(Field(last, "speed_colour"), c.lastColour);
        EXPECT_EQ(Field(last, "warn_level"), c.lastWarnLevel);
        EXPECT_EQ(Field(last, "speed"), "120.0");
        // Nothing is written by the program.
        EXPECT_EQ(std::filesystem::exists(dir.File("Verstel.ini")), c.ini != nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
// Short drives through the whole chain: sentences, receiver, trip computer.

constexpr double kKmPerKnot = 1.852;
constexpr double kKmPerMinuteOfLatitude = 6371.0088 * 3.14159265358979323846 / 180.0 / 60.0;

// A valid RMC at 48°(7 + northMinutes)' N, 11°31' E.
std::string ValidRmc(const char* hhmmss, double knots, const char* date = "010524", double northMinutes = 7.0)
{
    char body[160];
    std::snprintf(body, sizeof body, "GPRMC,%s.00,A,48%06.3f,N,01131.000,E,%.4f,0.0,%s,,,A", hhmmss,
                  northMinutes, knots, date);
    return FinishSentence(body);
}

// What receivers send every second while the fix is lost: RMC V and the empty VTG.
std::string LostFix(const char* hhmmss)
{
    return FinishSentence(std::string("GPRMC,") + hhmmss + ".00,V,,,,,,,010524,,,N")
        + "$GPVTG,,,,,,,,,N*30\r\n";
}

std::string Join(std::initializer_list<std::string> parts)
{
    std::string all;
    for (const std::string& p : parts)
        all += p;
    return all;
}

std::string Seconds(const char* hhmm, int from, int to, double knots)
{
    std::string all;
    for (int s = from; s <= to; ++s) {
        char t[8];
        std::snprintf(t, sizeof t, "%s%02d", hhmm, s);
        all += ValidRmc(t, knots);
    }
    return all;
}

std::string LostSeconds(const char* hhmm, int from, int to)
{
    std::string all;
    for (int s = from; s <= to; ++s) {
        char t[8];
        std::snprintf(t, sizeof t, "%s%02d", hhmm, s);
        all += LostFix(t);
    }
    return all;
}

struct ShortDrive
{
    const char* name;
    std::string log;
    std::vector<std::string> runs;
    double odoKm;           // the first odometer at the end
    std::string bestSpeed;  // best time to the target speed at the end
};

std::string RunOf(const char* toSpeed, const char* toDistance, const char* preciseSpeed,
                  const char* preciseDistance)
{
    return std::string(R"({"run":{"time_to_speed_s":)") + toSpeed + R"(,"time_to_distance_s":)" + toDistance
        + R"(,"alt_min":0,"alt_max":0,"precise":{"time_to_speed_s":)" + preciseSpeed
        + R"(,"time_to_distance_s":)" + preciseDistance + "}}}";
}

TEST(TripModeTest, ShortDrivesGiveWhatTheDriverMustSee)
{
    const double k60 = 60.0 / kKmPerKnot;  // knots
    const double k110 = 110.0 / kKmPerKnot;
    const double k100 = 54.0;  // 100.008 km/h: at or above a target of 100
    const double v100 = k100 * kKmPerKnot;
    const ShortDrive drives[] = {
        // 60 km/h, 4 s without a fix, 60 again and on to 110: the lost seconds arm nothing.
        {"loss of fix at speed then regained",
         Join({Seconds("1200", 0, 2, k60), LostSeconds("1200", 3, 6), Seconds("1200", 7, 7, k60),
               Seconds("1200", 8, 20, k110)}),
         {},
         (2 * 60.0 + 5 * 60.0 + (60.0 + 110.0) / 2 + 12 * 110.0) / 3600.0,
         "99.9"},
        {"cold start while moving",
         Join({LostSeconds("1200", 0, 3), Seconds("1200", 4, 5, 50.0 / kKmPerKnot),
               Seconds("1200", 6, 30, k110)}),
         {},
         ((50.0 + 50.0) / 2 + (50.0 + 110.0) / 2 + 24 * 110.0) / 3600.0,
         "99.9"},
        // The run goes on through a loss of fix of up to 5 s; the target speed counts at the first
        // valid fix after it: 100 km/h at 12:00:05, 3 s after the start at 12:00:02.
        {"run from rest through a short loss of fix",
         Join({Seconds("1200", 0, 1, 0.0), Seconds("1200", 2, 2, 20.0 / kKmPerKnot),
               LostSeconds("1200", 3, 4), Seconds("1200", 5, 5, k100), Seconds("1200", 6, 20, k110)}),
         {RunOf("3.0", "15.0", "3.516", "14.858")},
         ((20.0 / 2) + (20.0 + v100) / 2 * 3 + (v100 + 110.0) / 2 + 14 * 110.0) / 3600.0,
         "3.0"},
        // 12:00:03 twice, then 12:00:02: held; the run is timed from 12:00:02 to 12:00:04.
        {"repeated and backwards timestamps",
         Join({Seconds("1200", 0, 1, 0.0), ValidRmc("120002", 20.0 / kKmPerKnot),
               ValidRmc("120003", 50.0 / kKmPerKnot), ValidRmc("120003", 60.0 / kKmPerKnot),
               ValidRmc("120002", 80.0 / kKmPerKnot), ValidRmc("120004", k100)}),
         {},
         (20.0 / 2 + (20.0 + 50.0) / 2 + (50.0 + v100) / 2) / 3600.0,
         "2.0"},
        {"midnight with the date advancing",
         Join({ValidRmc("235958", k60), ValidRmc("235959", k60), ValidRmc("000000", k60, "020524"),
               ValidRmc("000001", k60, "020524")}),
         {},
         3 * 60.0 / 3600.0,
         "99.9"},
        // The clock is behind for 00:00:00 to 00:00:06, more than 5 s: from there it is the baseline.
        {"midnight without the date advancing",
         Join({ValidRmc("235958", k60), ValidRmc("235959", k60), Seconds("0000", 0, 8, k60)}),
         {},
         3 * 60.0 / 3600.0,
         "99.9"},
        {"midnight with the date two seconds late",
         Join({ValidRmc("235958", k60), ValidRmc("235959", k60), ValidRmc("000000", k60),
               ValidRmc("000001", k60), ValidRmc("000002", k60, "020524"),
               ValidRmc("000003", k60, "020524")}),
         {},
         5 * 60.0 / 3600.0,
         "99.9"},
        // Two hours at a standstill without a fix, then off at 50 km/h from the same place.
        {"long gap parked",
         Join({ValidRmc("100000", 0.0), ValidRmc("100001", 0.0), ValidRmc("120000", 27.0),
               ValidRmc("120001", 27.0), Seconds("1200", 2, 8, 54.0)}),
         {},
         (27.0 + (27.0 + 54.0) / 2 + 6 * 54.0) * kKmPerKnot / 3600.0,
         "99.9"},
        // 30 s through a straight tunnel heading north: 0.3' of latitude.
        {"straight tunnel",
         Join({ValidRmc("120000", 40.0), ValidRmc("120001", 40.0), LostSeconds("1200", 2, 30),
               ValidRmc("120031", 40.0, "010524", 7.3)}),
         {},
         40.0 * kKmPerKnot / 3600.0 + 0.3 * kKmPerMinuteOfLatitude,
         "99.9"},
        // A valid fix whose latitude minutes overflow a double ("3E999") is at 48°00': the tunnel
        // after it counts the distance from there, a number, where it would poison every odometer.
        {"tunnel entered at a position past a double's range",
         Join({ValidRmc("120000", 40.0),
               FinishSentence("GPRMC,120001.00,A,483E999,N,01131.000,E,40.0,0.0,010524,,,A"),
               LostSeconds("1200", 2, 30), ValidRmc("120031", 40.0, "010524", 7.3)}),
         {},
         40.0 * kKmPerKnot / 3600.0 + 7.3 * kKmPerMinuteOfLatitude,
         "99.9"},
        {"real run from rest",
         ZeroToHundredDrive(),
         {RunOf("3.0", "14.0", "3.999", "14.469")},
         (10.0 + 35.0 + 65.0 + 90.0 + 110.0 + 14 * 120.0) * 1.0001 / 3600.0,
         "3.0"},
    };
    for (const ShortDrive& d : drives) {
        SCOPED_TRACE(d.name);
        CTestDir dir;
        WriteBytes(dir.File("drive.nmea"), d.log);
        const Output out = RunTrip(dir.Path(), "drive.nmea");
        ASSERT_EQ(out.exitCode, 0);
        ASSERT_FALSE(out.lines.empty());
        EXPECT_EQ(RunLines(out), d.runs);
        std::string previousTime;
        double previousKm = 0.0;
        for (const std::string& line : out.lines) {
            if (line.starts_with("{\"run\"")) {
                EXPECT_TRUE(!StandingRun(line).empty() || std::regex_match(line, kTimedRunLine)) << line;
                continue;
            }
            ASSERT_TRUE(std::regex_match(line, kFixLine)) << line;
            const double km = std::stod(Field(line, "odo_km"));
            EXPECT_GE(km, previousKm) << line;
            // An RMC that brought no new fix (V) shows the last fix's time: no distance for it.
            if (Field(line, "time") == previousTime) {
                EXPECT_EQ(km, previousKm) << line;
            }
            EXPECT_GE(std::stod(Field(line, "elapsed_s")), 0.0) << line;
            EXPECT_GE(std::stod(Field(line, "best_speed_s")), 0.0) << line;
            EXPECT_GE(std::stod(Field(line, "best_distance_s")), 0.0) << line;
            previousKm = km;
            previousTime = Field(line, "time");
        }
        EXPECT_NEAR(previousKm, d.odoKm, 0.0005);
        EXPECT_EQ(Field(out.lines.back(), "best_speed_s"), d.bestSpeed);
    }
}

struct RealDrive
{
    const char* file;
    double minKm, maxKm;  // around the receiver's own speed integral
    std::vector<std::string> speedRuns;
};

TEST(TripModeTest, RealDrives)
{
    const RealDrive drives[] = {
        // 100 km/h once, 30 s from the last standstill fix at 0.5 Hz: 28 s from the first moving fix.
        {"genivi-20100411_Geko_Regensburg.txt", 17.0, 18.0, {"28.0"}},
        {"tizen-nmea_replay-20090707-duesseldorf.log", 4.6, 4.85, {}},
        // 21 s without a fix at 13:08:28-49 count the 0.67 km between the two positions.
        {"genivi-munich-gps.nmea", 11.1, 11.4, {}},
    };
    for (const RealDrive& d : drives) {
        SCOPED_TRACE(d.file);
        CTestDir dir;
        const Output out = RunTrip(dir.Path(), std::string("--add-cr '") + VERSTEL_DRIVES "/" + d.file + "'");
        ASSERT_EQ(out.exitCode, 0);
        ASSERT_GT(out.lines.size(), 100u);
        double previousKm = 0.0;
        int backwards = 0;
        std::vector<std::string> speedRuns;
        for (const std::string& line : out.lines) {
            if (line.starts_with("{\"run\"")) {
                const std::string run = StandingRun(line);
                if (run.empty()) {
                    EXPECT_TRUE(std::regex_match(line, kTimedRunLine)) << line;
                    continue;
                }
                EXPECT_TRUE(std::regex_match(run, kRunLine)) << line;
                const std::string t = Field(line, "time_to_speed_s");
                if (t != "99.9")
                    speedRuns.push_back(t);
                continue;
            }
            ASSERT_TRUE(std::regex_match(line, kFixLine)) << line;
            const double km = std::stod(Field(line, "odo_km"));
            backwards += km < previousKm;
            previousKm = km;
        }
        EXPECT_GE(previousKm, d.minKm);
        EXPECT_LE(previousKm, d.maxKm);
        EXPECT_EQ(backwards, 0);  // also where Munich's clock steps back a second
        EXPECT_EQ(speedRuns, d.speedRuns);
    }
}

TEST(TripModeTest, EveryReceiverLogRunsClean)
{
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VERSTEL_LOGS)) {
        if (entry.path().extension() == ".md")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++files;
        CTestDir dir;
        const Output out = RunTrip(dir.Path(), "--add-cr '" + entry.path().string() + "'");
        ASSERT_EQ(out.exitCode, 0);
        // None of these captures holds a standing start: no run, no negative figure.
        double previousKm = 0.0;
        for (const std::string& line : out.lines) {
            ASSERT_TRUE(std::regex_match(line, kFixLine)) << line;
            const double km = std::stod(Field(line, "odo_km"));
            EXPECT_GE(km, previousKm) << line;
            previousKm = km;
            EXPECT_GE(std::stod(Field(line, "elapsed_s")), 0.0) << line;
            EXPECT_EQ(Field(line, "best_speed_s"), "99.9") << line;
            EXPECT_EQ(Field(line, "best_distance_s"), "99.9") << line;
        }
    }
    EXPECT_GT(files, 0);
}

// --runs prints the run lines of the full output and nothing else; --rollout changes only the
// precise times, which start later by the time the first 0.3 m take.
TEST(TripModeTest, RunsAndRollout)
{
    CTestDir dir;
    WriteBytes(dir.File("drive.nmea"), ZeroToHundredDrive());
    const Output full = RunTrip(dir.Path(), "drive.nmea");
    const Output runs = RunTrip(dir.Path(), "--runs drive.nmea");
    const Output rollout = RunTrip(dir.Path(), "--runs --rollout drive.nmea");
    ASSERT_EQ(runs.exitCode, 0);
    ASSERT_EQ(rollout.exitCode, 0);
    EXPECT_EQ(runs.lines.size(), full.lines.size() - FixLines(full));
    ASSERT_EQ(RunLines(runs).size(), 1u);
    EXPECT_EQ(RunLines(runs), RunLines(full));
    ASSERT_EQ(RunLines(rollout).size(), 1u);
    ASSERT_TRUE(std::regex_match(RunLines(rollout)[0], kRunLine)) << rollout.lines[0];
    EXPECT_EQ(RunLines(rollout)[0], RunOf("3.0", "14.0", "3.671", "14.149"));
}

// 3 m/s² from 12:00:00.37 through sentences at 1 Hz: 0-100 km/h in 9.259 s, 402 m in 16.371 s
// (and 0.447 s less for each with the 0.3 m rollout), as the motion gives them.
TEST(TripModeTest, PreciseTimesOfAKnownMotion)
{
    const double a = 3.0;
    const double start = 0.37;
    std::string log;
    for (int s = 0; s <= 25; ++s) {
        char t[8];
        std::snprintf(t, sizeof t, "1200%02d", s);
        log += ValidRmc(t, s <= start ? 0.0 : a * (s - start) * 3.6 / kKmPerKnot);
    }
    const double rolloutTime = std::sqrt(2 * 0.3 / a);
    struct Row
    {
        const char* name;
        const char* args;
        double clock;  // s after the start
    };
    const Row rows[]
        = {{"no rollout", "--runs drive.nmea", 0.0}, {"rollout", "--runs --rollout drive.nmea", rolloutTime}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CTestDir dir;
        WriteBytes(dir.File("drive.nmea"), log);
        const Output out = RunTrip(dir.Path(), r.args);
        ASSERT_EQ(out.exitCode, 0);
        ASSERT_EQ(RunLines(out).size(), 1u);
        const std::string line = RunLines(out)[0];
        ASSERT_TRUE(std::regex_match(line, kRunLine)) << line;
        // The meter's own times: from the fix at 1 s to those at 10 s (100.8 km/h) and 17 s.
        EXPECT_EQ(Field(line, "time_to_speed_s"), "9.0");
        EXPECT_EQ(Field(line, "time_to_distance_s"), "16.0");
        const std::size_t precise = line.find("\"precise\"");
        ASSERT_NE(precise, std::string::npos);
        const std::string tail = line.substr(precise);
        const double trueSpeed = 100.0 / 3.6 / a - r.clock;
        const double trueDistance = std::sqrt(2 * (402.0 + (r.clock > 0 ? 0.3 : 0.0)) / a) - r.clock;
        EXPECT_NEAR(std::stod(Field(tail, "time_to_speed_s")), trueSpeed, 0.01);
        EXPECT_NEAR(std::stod(Field(tail, "time_to_distance_s")), trueDistance, 0.01);
    }
}

TEST(TripModeTest, CommandLineErrors)
{
    CTestDir dir;
    EXPECT_EQ(RunTrip(dir.Path(), "--bogus").exitCode, 2);
    EXPECT_EQ(RunTrip(dir.Path(), "a.nmea b.nmea").exitCode, 2);
    EXPECT_EQ(RunTrip(dir.Path(), "missing.nmea").exitCode, 1);
}

}  // namespace

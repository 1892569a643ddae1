// verstel-nmea --trip, run as a real program in its own working directory.
#include "AppTripTestDir.h"

#include "gps/NmeaChecksum.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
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
    const std::string command = "cd '" + cwd + "' && exec '" VERSTEL_NMEA_PATH "' --trip " + args + " 2>/dev/null";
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
    std::snprintf(body, sizeof body, "GPRMC,1200%02d.00,A,4807.038,N,01131.000,E,%.1f,90.0,010524,,,A", second, knots);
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
    R"(\{"run":\{"time_to_speed_s":(-?\d+\.\d|null),"time_to_distance_s":(-?\d+\.\d|null),"alt_min":-?\d+,"alt_max":-?\d+\}\})");

std::vector<std::string> RunLines(const Output& out)
{
    std::vector<std::string> runs;
    for (const std::string& line : out.lines)
        if (line.starts_with("{\"run\""))
            runs.push_back(line);
    return runs;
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
    const char* ini;   // nullptr: no Verstel.ini
    std::vector<std::string> runs;
    std::string lastBestSpeed;
    std::string lastColour;
    std::string lastWarnLevel;
};

TEST(TripModeTest, GeneratedZeroToHundred)
{
    const DriveCase cases[] = {
        {"defaults", nullptr,
         {R"({"run":{"time_to_speed_s":3.0,"time_to_distance_s":14.0,"alt_min":0,"alt_max":0}})"}, "3.0",
         "\"#AFB7BB\"", "0"},
        {"settings of the working directory", "[Config]\r\nAccel=50,100,1000\r\nSpeedContr=1\r\nCity=60,100\r\n",
         {R"({"run":{"time_to_speed_s":1.0,"time_to_distance_s":5.0,"alt_min":0,"alt_max":0}})"}, "1.0",
         "\"#FF0000\"", "2"},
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
        ASSERT_EQ(out.lines.size(), 21 + c.runs.size());
        EXPECT_EQ(RunLines(out), c.runs);
        EXPECT_EQ(out.lines.front(),
                  R"({"time":"2024-05-01T12:00:00.000Z","speed":0.0,"odo_km":0.000,"accel":0.00,"max_speed":0.0,)"
                  R"("max_accel":0.00,"min_accel":0.00,"elapsed_s":0.0,"best_speed_s":99.9,"best_distance_s":99.9,)"
                  R"("warn_level":0,"speed_colour":")" + std::string(c.ini && std::string(c.ini).find("SpeedContr=1") != std::string::npos ? "#80FF80" : "#AFB7BB") + "\"}");
        const std::string& last = out.lines.back();
        EXPECT_EQ(Field(last, "best_speed_s"), c.lastBestSpeed);
        EXPECT_EQ(Field(last, "speed_colour"), c.lastColour);
        EXPECT_EQ(Field(last, "warn_level"), c.lastWarnLevel);
        EXPECT_EQ(Field(last, "speed"), "120.0");
        // Nothing is written by the program.
        EXPECT_EQ(std::filesystem::exists(dir.File("Verstel.ini")), c.ini != nullptr);
    }
}

struct RealDrive
{
    const char* file;
    double minKm, maxKm;   // around the receiver's own speed integral
    std::vector<std::string> speedRuns;
};

TEST(TripModeTest, RealDrives)
{
    const RealDrive drives[] = {
        // 100 km/h once, 30 s from the last standstill fix at 0.5 Hz: 28 s from the first moving fix.
        {"genivi-20100411_Geko_Regensburg.txt", 17.0, 18.0, {"28.0"}},
        {"tizen-nmea_replay-20090707-duesseldorf.log", 4.6, 4.85, {}},
        {"genivi-munich-gps.nmea", 10.4, 11.0, {}},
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
            if (std::regex_match(line, kRunLine)) {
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
        EXPECT_LE(backwards, 1);   // Munich's clock steps back once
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
        for (const std::string& line : out.lines)
            EXPECT_TRUE(std::regex_match(line, kFixLine) || std::regex_match(line, kRunLine)) << line;
    }
    EXPECT_GT(files, 0);
}

TEST(TripModeTest, CommandLineErrors)
{
    CTestDir dir;
    EXPECT_EQ(RunTrip(dir.Path(), "--bogus").exitCode, 2);
    EXPECT_EQ(RunTrip(dir.Path(), "a.nmea b.nmea").exitCode, 2);
    EXPECT_EQ(RunTrip(dir.Path(), "missing.nmea").exitCode, 1);
}

} // namespace

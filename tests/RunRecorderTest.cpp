// CRunRecorder: a run the meter completes becomes one row of runs.csv with the time and position
// of its start fix, the meter's times and altitudes, and precise times close to the true ones;
// the braking and rolling runs of the feed become rows of their own kind.
#include "recorder/RunRecorder.h"

#include "AppTripTime.h"
#include "TestDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr double kT0 = 4.3;     // s: the car leaves rest between the fixes at 4 and 5 s
constexpr double kAccel = 3.0;  // m/s2

struct Fix
{
    double t;  // s after 12:00:00
    double kmh;
    int altitude;
};

GpsSnapshot Snapshot(const Fix& f)
{
    GpsSnapshot gps;
    gps.bRmcValid = true;
    gps.fix.stTime = At(f.t);
    gps.fix.dSpeed = f.kmh;
    gps.fix.nAltitude = f.altitude;
    gps.fix.dAltitudeM = f.altitude;
    gps.fix.nSatellites = f.t < 20.0 ? 9 : 5;
    gps.fix.dHdop = 0.9;
    // Every fix at its own place: 55°45.xx' N, 37°37.xx' W.
    gps.fix.lat = {55, 45.0 + f.t / 100.0, 'N'};
    gps.fix.lon = {37, 37.0 + f.t / 200.0, 'W'};
    return gps;
}

// Constant acceleration from rest at kT0, fixes at whole seconds; the altitude climbs 3 m and
// then drops 12 m below where the run starts.
std::vector<Fix> Drive(double until)
{
    std::vector<Fix> fixes;
    for (double t = 0.0; t <= until; t += 1.0) {
        const double kmh = t <= kT0 ? 0.0 : kAccel * (t - kT0) * 3.6;
        const int altitude = t <= 8 ? 100 + static_cast<int>(t) - 5 : t <= 12 ? 103 : 88;
        fixes.push_back({t, kmh, altitude});
    }
    return fixes;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1)
        fields.push_back(line.substr(from, comma - from));
    fields.push_back(line.substr(from));
    return fields;
}

std::vector<std::string> Lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Degrees(double d)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6f", d);
    return buf;
}

class RunRecorderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_log.Open(m_dir.Path()));
        m_trip.m_accel.m_onRunCompleted
            = [this](const AccelRunResults& results) { m_recorder.OnRunCompleted(m_feed, results); };
        m_feed.m_onTimedRun = [this](const TimedRun& run) { m_recorder.OnTimedRun(run); };
    }

    // The rows of one kind.
    std::vector<std::vector<std::string>> Rows(const std::string& kind)
    {
        std::vector<std::vector<std::string>> rows;
        for (std::vector<std::string>& row : Rows())
            if (row.size() > 11 && row[11] == kind)
                rows.push_back(row);
        return rows;
    }

    void Feed(const std::vector<Fix>& fixes)
    {
        for (const Fix& f : fixes)
            m_feed.Feed(Snapshot(f));
    }

    // The rows after the header.
    std::vector<std::vector<std::string>> Rows()
    {
        std::vector<std::vector<std::string>> rows;
        const std::vector<std::string> lines = Lines(m_dir.File("runs.csv"));
        EXPECT_FALSE(lines.empty());
        for (std::size_t i = 1; i < lines.size(); ++i)
            rows.push_back(Fields(lines[i]));
        return rows;
    }

    CTestDir m_dir;
    std::vector<std::string> m_failures;
    CRunLog m_log{[this](const std::string& line) { m_failures.push_back(line); }};
    CRunRecorder m_recorder{m_log};
    CTripComputer m_trip;
    CRmcFeed m_feed{m_trip};
};

TEST_F(RunRecorderTest, CompletedRunIsOneRow)
{
    Feed(Drive(30.0));
    const auto rows = Rows("standing");
    ASSERT_EQ(rows.size(), 1u);
    const std::vector<std::string>& row = rows[0];
    ASSERT_EQ(row.size(), 21u);

    // From the motion: the run starts at the first moving fix (5 s); the meter's times are those
    // of the first fixes at 100 km/h and beyond 402 m since that fix.
    const double start = std::ceil(kT0);
    const double vTarget = 100.0 / 3.6;
    double toSpeed = -1.0;
    double toDistance = -1.0;
    for (double t = start; toSpeed < 0.0 || toDistance < 0.0; t += 1.0) {
        if (toSpeed < 0.0 && kAccel * (t - kT0) >= vTarget - 1e-9)
            toSpeed = t - start;
        if (toDistance < 0.0 && kAccel / 2 * ((t - kT0) * (t - kT0) - (start - kT0) * (start - kT0)) > 402.0)
            toDistance = t - start;
    }
    EXPECT_EQ(row[0], "2024-05-01T12:00:05.000Z");
    EXPECT_EQ(row[1], Degrees(55.0 + (45.0 + start / 100.0) / 60.0));
    EXPECT_EQ(row[2], Degrees(-(37.0 + (37.0 + start / 200.0) / 60.0)));
    EXPECT_EQ(row[3], "100");
    EXPECT_EQ(row[4], "402");
    EXPECT_DOUBLE_EQ(std::stod(row[5]), toSpeed);
    EXPECT_DOUBLE_EQ(std::stod(row[6]), toDistance);
    // Precise: from leaving rest, to within a hundredth.
    EXPECT_NEAR(std::stod(row[7]), vTarget / kAccel, 0.01);
    EXPECT_NEAR(std::stod(row[8]), std::sqrt(2 * 402.0 / kAccel), 0.01);
    // The start fix is at 100 m: up to 103, down to 88.
    EXPECT_EQ(row[9], "-12");
    EXPECT_EQ(row[10], "3");
    // Trap speed over the last 20 m before 402 m; 5 satellites from 20 s on, before 402 m.
    const double tEnd = std::sqrt(2 * 402.0 / kAccel);
    const double tTrap = std::sqrt(2 * 382.0 / kAccel);
    EXPECT_NEAR(std::stod(row[16]), 20.0 / (tEnd - tTrap) * 3.6, 0.05);
    EXPECT_EQ(row[17], "5");
    EXPECT_EQ(row[18], "0.9");
    EXPECT_EQ(row[20], "1");
    EXPECT_TRUE(m_failures.empty());
}

// The rolling runs the same drive passes through, and its braking to rest, each a row with its
// speeds, time and distance.
TEST_F(RunRecorderTest, BrakingAndRollingRunsAreRowsOfTheirKind)
{
    std::vector<Fix> drive = Drive(12.0);  // up to 3 m/s2 x 7.7 s = 83 km/h
    drive.pop_back();
    for (double t = 12.0; t <= 40.0; t += 1.0) {
        // 3 m/s2 up to 130 km/h, then 5 m/s2 down to rest.
        const double up = std::min(kAccel * (t - kT0), 130.0 / 3.6);
        const double tTop = kT0 + 130.0 / 3.6 / kAccel;
        const double v = t <= tTop + 2.0 ? up : std::max(0.0, 130.0 / 3.6 - 5.0 * (t - tTop - 2.0));
        drive.push_back({t, v * 3.6, 103});
    }
    Feed(drive);
    const auto rolling = Rows("rolling");
    ASSERT_EQ(rolling.size(), 2u);
    EXPECT_EQ(rolling[0][12], "60");
    EXPECT_EQ(rolling[0][13], "100");
    EXPECT_EQ(rolling[1][12], "80");
    EXPECT_EQ(rolling[1][13], "120");
    for (const auto& row : rolling) {
        EXPECT_EQ(row[3], "");  // no targets of a standing start
        EXPECT_NEAR(std::stod(row[14]), 40.0 / 3.6 / kAccel, 0.01);
        EXPECT_EQ(row[19], "0.00");  // level
    }
    const auto braking = Rows("braking");
    ASSERT_EQ(braking.size(), 1u);
    EXPECT_EQ(braking[0][12], "100");
    EXPECT_EQ(braking[0][13], "0");
    const double v0 = 100.0 / 3.6;
    EXPECT_NEAR(std::stod(braking[0][14]), v0 / 5.0, 0.01);
    EXPECT_NEAR(std::stod(braking[0][15]), v0 * v0 / 10.0, 0.2);
    EXPECT_FALSE(braking[0][1].empty());  // where it was armed
    EXPECT_TRUE(m_failures.empty());
}

// The position is that of the fix the run started at, also when the run ends at that very fix.
TEST_F(RunRecorderTest, RunEndingAtItsStartFix)
{
    m_trip.SetRunTargets(1, -1);
    Feed(Drive(6.0));
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), 21u);
    EXPECT_EQ(rows[0][0], "2024-05-01T12:00:05.000Z");
    EXPECT_EQ(rows[0][1], Degrees(55.0 + (45.0 + 5.0 / 100.0) / 60.0));
    EXPECT_EQ(rows[0][3], "1");
    EXPECT_EQ(rows[0][4], "-1");
    EXPECT_EQ(rows[0][5], "0.000");
    EXPECT_EQ(rows[0][6], "0.000");
}

// A run is recorded also when its results are not shown.
TEST_F(RunRecorderTest, RowWithoutResultsShown)
{
    m_trip.SetRunShowTime(0);
    Feed(Drive(30.0));
    const auto rows = Rows("standing");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "2024-05-01T12:00:05.000Z");
}

// A run given up (a stop before the targets) leaves no row; the next completed one does.
TEST_F(RunRecorderTest, AbandonedRunLeavesNoRow)
{
    std::vector<Fix> drive = Drive(9.0);
    drive.push_back({10.0, 0.0, 100});
    Feed(drive);
    EXPECT_TRUE(Rows("standing").empty());
    std::vector<Fix> again = Drive(30.0);
    for (Fix& f : again)
        f.t += 11.0;
    Feed(again);
    const auto rows = Rows("standing");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "2024-05-01T12:00:16.000Z");
}

}  // namespace

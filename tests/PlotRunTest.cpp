// verstel-nmea --plot-run, run as a real program: the picture of a run of a real capture and
// of generated drives, its lines where the run's times put them, the SVG, and the errors.
#include "AppTripTestDir.h"

#include "gps/NmeaChecksum.h"
#include "tools/verstel-nmea/RunPlot.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

struct ToolRun
{
    int code = -1;
    std::string out, err;
};

// Runs the tool in cwd (no Verstel.ini there unless a test writes one); args are test strings.
ToolRun RunTool(const CTestDir& cwd, const std::string& args)
{
    const std::string command
        = "cd '" + cwd.Path() + "' && '" VERSTEL_NMEA_PATH "' " + args + " >tool.out 2>tool.err";
    const int status = std::system(command.c_str());
    ToolRun run;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadBytes(cwd.File("tool.out"));
    run.err = ReadBytes(cwd.File("tool.err"));
    return run;
}

const std::string kCapture = VERSTEL_DRIVES "/genivi-20100411_Geko_Regensburg.txt";

// 1 Hz RMCs from 12:00:00 of a speed profile in m/s.
std::string Drive(int seconds, const std::function<double(double)>& ms)
{
    std::string log;
    for (int s = 0; s <= seconds; ++s) {
        char body[160];
        std::snprintf(body, sizeof body, "GPRMC,12%02d%02d.00,A,4807.038,N,01131.000,E,%.4f,0.0,010524,,,A",
                      s / 60, s % 60, ms(s) * 3.6 / 1.852);
        log += FinishSentence(body);
    }
    return log;
}

// Two standing starts: 3 m/s² from 1.37 s, which reaches 100 km/h before 402 m, a stop, then
// 0.8 m/s² from 30.6 s, which passes 402 m before it reaches 100 km/h.
std::string TwoRuns()
{
    return Drive(70, [](double t) {
        if (t <= 1.37)
            return 0.0;
        if (t <= 20)
            return 3.0 * (t - 1.37);
        if (t < 26)
            return 3.0 * (20 - 1.37) * (26 - t) / 6;
        return t <= 30.6 ? 0.0 : 0.8 * (t - 30.6);
    });
}

// A standing start's times as --trip --runs gives them, s, and its number among the runs of
// every kind, the one --plot-run takes.
struct RunTimes
{
    double meterSpeed, meterDistance, preciseSpeed, preciseDistance;
    int n;
};

double Field(const std::string& line, const std::string& name, std::size_t from = 0)
{
    const std::size_t at = line.find("\"" + name + "\":", from);
    return at == std::string::npos ? NAN : std::atof(line.c_str() + at + name.size() + 3);
}

std::vector<RunTimes> TripRuns(const CTestDir& dir, const std::string& log, const std::string& options = "")
{
    const ToolRun run = RunTool(dir, "--trip --runs " + options + "--add-cr '" + log + "'");
    EXPECT_EQ(run.code, 0);
    std::vector<RunTimes> runs;
    for (std::size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos;
         start = end + 1) {
        const std::string line = run.out.substr(start, end - start);
        if (line.find("\"kind\":\"standing\"") == std::string::npos)
            continue;
        const std::size_t precise = line.find("\"precise\"");
        runs.push_back({Field(line, "time_to_speed_s"), Field(line, "time_to_distance_s"),
                        Field(line, "time_to_speed_s", precise), Field(line, "time_to_distance_s", precise),
                        static_cast<int>(Field(line, "n"))});
    }
    return runs;
}

// A vertical line of one colour: its column (the middle of adjacent ones) and whether it is
// solid (long unbroken stretches) or dashed.
struct VerticalLine
{
    double x;
    bool solid;
};

std::vector<VerticalLine> VerticalLines(const QImage& image, QRgb colour)
{
    std::vector<VerticalLine> lines;
    int groupStart = -1;
    bool groupSolid = false;
    for (int x = 0; x <= image.width(); ++x) {
        int count = 0;
        int longest = 0;
        for (int y = 0, run = 0; x < image.width() && y < image.height(); ++y) {
            run = image.pixel(x, y) == colour ? run + 1 : 0;
            count += run > 0;
            longest = std::max(longest, run);
        }
        // Text in the colour makes short stretches; a line crosses most of the plot.
        const bool line = count >= 150;
        if (line && groupStart < 0) {
            groupStart = x;
            groupSolid = longest >= 100;
        } else if (!line && groupStart >= 0) {
            lines.push_back({(groupStart + x - 1) / 2.0, groupSolid});
            groupStart = -1;
        }
    }
    return lines;
}

int LongestRowOf(const QImage& image, QRgb colour)
{
    int best = 0;
    for (int y = 0; y < image.height(); ++y) {
        int count = 0;
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour;
        best = std::max(best, count);
    }
    return best;
}

// The picture is a drawn plot: its size, many pixels off the background in several colours,
// the target speed as a line across the plot.
void ExpectDrawnPlot(const QImage& image)
{
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), kRunPlotWidth);
    EXPECT_EQ(image.height(), kRunPlotHeight);
    int drawn = 0;
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y) | 0xFF000000u;
            drawn += c != kRunPlotBackground;
            colours.insert(c);
        }
    EXPECT_GT(drawn, image.width() * image.height() / 20);
    EXPECT_GE(colours.size(), 8u);
    EXPECT_GT(LongestRowOf(image, kRunPlotTarget), kRunPlotWidth / 2);
}

struct PlotCase
{
    const char* name;
    std::string log;  // file name in the test directory or a path
    int run;          // from 1
};

// The solid lines are the precise crossings, the dashed ones the meter's, both in the colour
// of their target. The meter's two lines give the time scale (both times count from the
// meter's start); the precise lines must stand apart by their own times on that scale and in
// their order.
TEST(PlotRunTest, CrossingsWhereTheRunsTimesPutThem)
{
    CTestDir dir;
    WriteBytes(dir.File("two-runs.nmea"), TwoRuns());
    const PlotCase cases[] = {
        {"real capture, its one run", kCapture, 1},
        {"generated, speed before distance", dir.File("two-runs.nmea"), 1},
        {"generated, distance before speed", dir.File("two-runs.nmea"), 2},
    };
    for (const PlotCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<RunTimes> runs = TripRuns(dir, c.log);
        ASSERT_GE(runs.size(), static_cast<std::size_t>(c.run));
        const RunTimes& t = runs[c.run - 1];
        std::filesystem::remove(dir.File("run.png"));
        const ToolRun run
            = RunTool(dir, "--plot-run " + std::to_string(t.n) + " run.png --add-cr '" + c.log + "'");
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.out, "");
        const QImage image(QString::fromStdString(dir.File("run.png")));
        ExpectDrawnPlot(image);

        const std::vector<VerticalLine> speed = VerticalLines(image, kRunPlotSpeedMark);
        const std::vector<VerticalLine> distance = VerticalLines(image, kRunPlotDistanceMark);
        ASSERT_EQ(speed.size(), 2u);
        ASSERT_EQ(distance.size(), 2u);
        const auto solid = [](const std::vector<VerticalLine>& v) { return v[0].solid ? v[0] : v[1]; };
        const auto dashed = [](const std::vector<VerticalLine>& v) { return v[0].solid ? v[1] : v[0]; };
        EXPECT_NE(speed[0].solid, speed[1].solid);
        EXPECT_NE(distance[0].solid, distance[1].solid);
        const double pixelsPerSecond
            = (dashed(distance).x - dashed(speed).x) / (t.meterDistance - t.meterSpeed);
        EXPECT_GT(pixelsPerSecond, 10.0);
        EXPECT_NEAR(solid(distance).x - solid(speed).x,
                    (t.preciseDistance - t.preciseSpeed) * pixelsPerSecond, 2.0);
    }
}

// Run N is the Nth that --trip --runs lists, also when Verstel.ini shows no results (show
// time 0): the same picture.
TEST(PlotRunTest, RunsShownOrNot)
{
    CTestDir dir;
    WriteBytes(dir.File("two-runs.nmea"), TwoRuns());
    const std::vector<RunTimes> runs = TripRuns(dir, dir.File("two-runs.nmea"));
    ASSERT_EQ(runs.size(), 2u);
    const std::string second = std::to_string(runs[1].n);
    ASSERT_EQ(RunTool(dir, "--plot-run " + second + " shown.png two-runs.nmea").code, 0);
    WriteBytes(dir.File("Verstel.ini"), "[Config]\r\nAccel=100,402,0\r\n");
    ASSERT_EQ(RunTool(dir, "--plot-run " + second + " hidden.png two-runs.nmea").code, 0);
    const QImage shown(QString::fromStdString(dir.File("shown.png")));
    ExpectDrawnPlot(shown);
    EXPECT_TRUE(shown == QImage(QString::fromStdString(dir.File("hidden.png"))));
}

// Rows of one colour that cross most of the plot: the speed lines of a run.
int HorizontalLines(const QImage& image, QRgb colour)
{
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < image.height(); ++y) {
        int count = 0;
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour;
        const bool line = count > kRunPlotWidth / 2;
        lines += line && !inLine;
        inLine = line;
    }
    return lines;
}

// A braking run and a rolling run, numbered as --trip numbers them: the fixes and the model,
// the speeds it ran between as lines across, its start and end as two solid lines far apart.
TEST(PlotRunTest, BrakingAndRollingRuns)
{
    CTestDir dir;
    WriteBytes(dir.File("two-runs.nmea"), TwoRuns());
    const ToolRun trip = RunTool(dir, "--trip --runs --add-cr two-runs.nmea");
    ASSERT_EQ(trip.code, 0);
    struct Row
    {
        const char* kind;
        int speedLines;
    };
    for (const Row row : {Row{"braking", 1}, Row{"rolling", 2}}) {
        SCOPED_TRACE(row.kind);
        const std::size_t at = trip.out.find(std::string("\"kind\":\"") + row.kind + "\"");
        ASSERT_NE(at, std::string::npos);
        const std::size_t end = trip.out.find('\n', at);
        const std::string line = trip.out.substr(at, end - at);
        const int n = static_cast<int>(Field(line, "n"));
        const double seconds = Field(line, "time_s");
        ASSERT_GT(seconds, 0.5);
        std::filesystem::remove(dir.File("run.png"));
        ASSERT_EQ(RunTool(dir, "--plot-run " + std::to_string(n) + " run.png --add-cr two-runs.nmea").code,
                  0);
        const QImage image(QString::fromStdString(dir.File("run.png")));
        ASSERT_EQ(image.size(), QSize(kRunPlotWidth, kRunPlotHeight));
        EXPECT_EQ(HorizontalLines(image, kRunPlotTarget), row.speedLines);
        const std::vector<VerticalLine> marks = VerticalLines(image, kRunPlotSpeedMark);
        ASSERT_EQ(marks.size(), 2u);
        EXPECT_TRUE(marks[0].solid);
        EXPECT_TRUE(marks[1].solid);
        EXPECT_GT(marks[1].x - marks[0].x, kRunPlotWidth / 3.0);  // the run fills much of the plot
    }
}

// The same plot as SVG: a 1000 x 600 view with the run's precise and meter times as text,
// the target line in its colour; with --rollout, the precise times that --rollout gives.
TEST(PlotRunTest, Svg)
{
    struct Row
    {
        const char* name;
        std::string options;
        bool rollout;
    };
    const Row rows[] = {{"no rollout", "", false}, {"rollout", "--rollout ", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTestDir dir;
        const std::vector<RunTimes> runs = TripRuns(dir, kCapture, row.options);
        ASSERT_EQ(runs.size(), 1u);
        const ToolRun run
            = RunTool(dir, "--plot-run 1 run.SVG " + row.options + "--add-cr '" + kCapture + "'");
        ASSERT_EQ(run.code, 0) << run.err;
        const std::string svg = ReadBytes(dir.File("run.SVG"));
        EXPECT_TRUE(svg.starts_with("<?xml")) << svg.substr(0, 100);
        EXPECT_NE(svg.find("<svg width=\"264.583mm\" height=\"158.75mm\""), std::string::npos);
        EXPECT_NE(svg.find("viewBox=\"0 0 1000 600\""), std::string::npos);
        EXPECT_TRUE(svg.ends_with("</svg>\n"))
            << svg.substr(svg.size() - std::min<std::size_t>(svg.size(), 100));
        char target[32];
        std::snprintf(target, sizeof target, "stroke=\"#%06x\"", kRunPlotTarget & 0xFFFFFFu);
        EXPECT_NE(svg.find(target), std::string::npos) << target;
        char text[64];
        for (const double t : {runs[0].preciseSpeed, runs[0].preciseDistance}) {
            std::snprintf(text, sizeof text, ">%.3f с</text>", t);
            EXPECT_NE(svg.find(text), std::string::npos) << text;
        }
        for (const double t : {runs[0].meterSpeed, runs[0].meterDistance}) {
            std::snprintf(text, sizeof text, ">прибор %.1f с</text>", t);
            EXPECT_NE(svg.find(text), std::string::npos) << text;
        }
        EXPECT_EQ(svg.find("без первых 0.3 м") != std::string::npos, row.rollout);
    }
}

TEST(PlotRunTest, Errors)
{
    struct Row
    {
        const char* name;
        std::string args;
        int code;
        const char* err;
        const char* out;  // the picture that must not be left behind
    };
    const std::string log = " --add-cr '" + kCapture + "'";
    const Row rows[] = {
        {"run beyond the count", "--plot-run 3 run.png" + log, 1, "no run 3: the log has 2 completed runs\n",
         "run.png"},
        {"run 0", "--plot-run 0 run.png" + log, 2, "bad run number '0'", "run.png"},
        {"run not a number", "--plot-run abc run.png" + log, 2, "bad run number 'abc'", "run.png"},
        {"negative run", "--plot-run=-1 run.png" + log, 2, "bad run number '-1'", "run.png"},
        {"no picture named", "--plot-run 1", 2, "--plot-run needs the picture to write", "run.png"},
        {"directory that does not exist", "--plot-run 1 missing/run.png" + log, 1,
         "cannot write 'missing/run.png'", "missing/run.png"},
        {"a directory as the picture", "--plot-run 1 dir.png" + log, 1, "cannot write 'dir.png'",
         "dir.png/run.png"},
        {"JPEG", "--plot-run 1 run.jpg" + log, 2, "cannot draw 'run.jpg'", "run.jpg"},
        {"no extension", "--plot-run 1 run" + log, 2,
         "cannot draw 'run': the picture's name must end in .png or .svg", "run"},
        {"log that cannot be read", "--plot-run 1 run.png missing.nmea", 1, "cannot open 'missing.nmea'",
         "run.png"},
        {"with --trip", "--trip --plot-run 1 run.png" + log, 2, "--trip or --plot-run, not both", "run.png"},
        {"with --runs", "--runs --plot-run 1 run.png" + log, 2, "--runs goes with --trip", "run.png"},
        {"with a port", "--plot-run 1 run.png --port 1", 2, "--plot-run reads a log, not a port", "run.png"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTestDir dir;
        std::filesystem::create_directory(dir.File("dir.png"));
        const ToolRun run = RunTool(dir, row.args);
        EXPECT_EQ(run.code, row.code);
        EXPECT_NE(run.err.find(std::string("verstel-nmea: ") + row.err), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(std::filesystem::exists(dir.File(row.out)));
    }
}

TEST(PlotRunTest, HelpNamesTheMode)
{
    CTestDir dir;
    const ToolRun run = RunTool(dir, "--help");
    EXPECT_EQ(run.code, 0);
    EXPECT_NE(run.out.find("verstel-nmea --plot-run N OUT.png|OUT.svg [--rollout] [--add-cr] [FILE]"),
              std::string::npos);
}

}  // namespace

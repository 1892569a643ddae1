// The verstel program as a user starts it, and the README's demo command.
#include "DashboardTestSupport.h"
#include "GpsTestSupport.h"

#include "Version.h"

#include "app/VerstelApp.h"
#include "dashboard/VerstelDlg.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

using namespace dashtest;

namespace {

struct ProgramRun
{
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

QProcessEnvironment Offscreen()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

// Runs a program to its end; while it runs, tick is called every 200 ms.
ProgramRun RunProgram(const QString& program, const QStringList& args, const QString& workDir,
                      const std::function<void()>& tick = {}, int timeoutMs = 120000,
                      const QProcessEnvironment& env = Offscreen())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workDir);
    process.start(program, args);
    ProgramRun run;
    if (!process.waitForStarted(20000))
        return run;
    for (int waited = 0; waited < timeoutMs && !process.waitForFinished(200); waited += 200) {
        if (tick)
            tick();
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    run.finished = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The tiles printed by --print-tiles: ID -> text lines.
std::map<int, QStringList> ParseTiles(const QString& out)
{
    std::map<int, QStringList> tiles;
    for (const QString& row : out.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype tab = row.indexOf(u'\t');
        if (tab < 0)
            continue;
        QStringList lines = row.mid(tab + 1).split(u'|');
        for (QString& line : lines)
            line.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        tiles[row.left(tab).toInt()] = lines;
    }
    return tiles;
}

const QString kVerstel = QStringLiteral(VERSTEL_PATH);

TEST(VerstelProgramTest, HelpAndUsageErrors)
{
    const ProgramRun help = RunProgram(kVerstel, {"--help"}, QDir::tempPath());
    ASSERT_TRUE(help.finished);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: verstel")) << help.out.toStdString();

    const ProgramRun version = RunProgram(kVerstel, {"--version"}, QDir::tempPath());
    ASSERT_TRUE(version.finished);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringLiteral("verstel %1\n").arg(kVerstelVersion));

    struct Row
    {
        const char* name;
        QStringList args;
    };
    const Row rows[] = {
        {"unknown option", {"--bogus"}},
        {"quit-after not a number", {"--quit-after", "soon"}},
        {"screenshot without a file", {"--screenshot"}},
        {"quit-after empty after '='", {"--quit-after="}},
        {"gps followed by the next option", {"--gps", "--quit-after", "1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ProgramRun run = RunProgram(kVerstel, row.args, QDir::tempPath());
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.startsWith("verstel: ")) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }

    // Refused only once Qt has taken its own options, so Qt may have spoken first.
    const ProgramRun qtWord = RunProgram(kVerstel, {"-platform", "offscreen", "-bogus"}, QDir::tempPath());
    ASSERT_TRUE(qtWord.finished);
    EXPECT_EQ(qtWord.exitCode, 2);
    EXPECT_TRUE(qtWord.err.contains("verstel: unknown option: -bogus\n")) << qtWord.err.toStdString();
    EXPECT_TRUE(qtWord.out.isEmpty());
}

// No display to draw on: one line that names the problem and the ways around it, status 1,
// whether nothing names a display or the one named cannot be reached.
TEST(VerstelProgramTest, NoDisplayIsOneLine)
{
    struct Row
    {
        const char* name;
        const char* display;  // null: not set
        const char* reason;
        QStringList qtArgs = {};
    };
    const Row rows[] = {
        {"no display at all", nullptr, "(DISPLAY and WAYLAND_DISPLAY are not set)"},
        {"a display nobody serves", ":97", "could not connect to display :97"},
        // Qt's own -display names a display as DISPLAY does: Qt tries it.
        {"-display nobody serves", nullptr, "could not connect to display :97", {"-display", ":97"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        gpstest::CTempWorkDir dir;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(name);
        if (row.display != nullptr)
            env.insert("DISPLAY", row.display);
        // A drive log would tell that the dashboard got as far as its recorder.
        const ProgramRun run
            = RunProgram(kVerstel, QStringList{"--quit-after", "1", "--log-dir", "drives"} + row.qtArgs,
                         QString::fromStdString(dir.Path()), {}, 60000, env);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.startsWith("verstel: no display to show the dashboard on "))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(row.reason))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("-platform offscreen")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("--fullscreen -platform linuxfb")) << run.err.toStdString();
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/drives"));
    }
}

// Qt's own options reach Qt and are not ours to refuse; ours take their value after '=' too.
TEST(VerstelProgramTest, QtOptionsAndValuesAfterEquals)
{
    gpstest::CTempWorkDir dir;
    const QString shot = QString::fromStdString(dir.Path() + "/shot.png");
    const ProgramRun run = RunProgram(
        kVerstel,
        {"-platform", "offscreen", "-qwindowtitle", "Verstel", "--quit-after=0.2", "--screenshot=" + shot},
        QString::fromStdString(dir.Path()));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QImage(shot).size(), QSize(738, 333));
}

TEST(VerstelProgramTest, RunsOnAPortAndExitsCleanly)
{
    gpstest::CTempWorkDir dir;
    gpstest::CPty pty;
    dir.Link("com1", pty.SlaveName());
    const std::string rmc
        = gpstest::Sentence("GPRMC,120001.00,A,5545.1300,N,03737.5800,E,30.918,359.6,150624,,,A");
    const QString shot = QString::fromStdString(dir.Path() + "/shot.png");
    // Sent as a receiver sends, but only while the program has the port open: the reader
    // drops what came in before it had set the port up.
    const ProgramRun run = RunProgram(kVerstel, {"--quit-after", "4", "--print-tiles", "--screenshot", shot},
                                      QString::fromStdString(dir.Path()), [&] { pty.Write(rmc); });
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const auto tiles = ParseTiles(run.out);
    ASSERT_EQ(tiles.size(), 16u) << run.out.toStdString();
    EXPECT_EQ(tiles.at(1008), QStringList{"57.3"});
    EXPECT_EQ(tiles.at(1016), Split("55°45'7.8'' СШ|\n |37°37'34.8'' ВД|\n |360°"));
    EXPECT_EQ(tiles.at(1015), QStringList{StatusOf(rmc)});
    const QImage image(shot);
    EXPECT_EQ(image.size(), QSize(738, 333));
}

TEST(VerstelProgramTest, UnwritableScreenshotIsAnError)
{
    gpstest::CTempWorkDir dir;
    const ProgramRun run
        = RunProgram(kVerstel, {"--quit-after", "0.5", "--screenshot", "/nonexistent-dir/shot.png"},
                     QString::fromStdString(dir.Path()));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("cannot write the screenshot /nonexistent-dir/shot.png"))
        << run.err.toStdString();
}

// Puts the printed text lines on a dashboard of this process, with the fonts and colours a
// drive in speed-control mode off gives them, and renders it as the screenshot shows it.
QImage RenderTiles(const std::map<int, QStringList>& tiles)
{
    gpstest::CTempWorkDir dir;
    theApp.m_nComPort = 999;  // no such port: the link only reports opening errors
    CVerstelDlg dashboard;
    dashboard.OnInitDialog();
    theApp.m_gps.Stop();
    dashboard.show();
    WaitFor([&] { return dashboard.m_btnSpeedTitle.pos() == QPoint(11, 10); });
    for (const auto& [id, lines] : tiles) {
        CUniButton* tile = dashboard.TileById(id);
        if (tile == nullptr || static_cast<std::size_t>(lines.size()) != tile->m_lines.size())
            return {};
        for (std::size_t i = 0; i < tile->m_lines.size(); ++i)
            tile->m_lines[i].text = lines[static_cast<qsizetype>(i)];
        tile->m_bDirty = true;
    }
    // The first fix gives the run time its larger font.
    dashboard.ShowRunTime(tiles.at(CVerstelDlg::IDC_RUN_TITLE).value(1).toDouble());
    QImage image = dashboard.grab().toImage().convertToFormat(QImage::Format_RGB32);
    dashboard.close();
    return image;
}

TEST(VerstelProgramTest, DemoShowsTheSimulatedDrive)
{
    gpstest::CTempWorkDir dir;
    const QString shot = QString::fromStdString(dir.Path() + "/demo.png");
    // Ten seconds of standstill, then the run: after 17 s the car has moved for a while. The
    // simulator's fixes are at the clock's time in Moscow: the day's colours whatever the hour,
    // as the picture below is rendered.
    const ProgramRun run
        = RunProgram("bash",
                     {VERSTEL_DEMO, "--no-build", "--build-dir", VERSTEL_BUILD_DIR, "--demo-dir",
                      QString::fromStdString(dir.Path() + "/demo"), "--screenshot", shot, "--quit-after",
                      "17", "--print-tiles", "--colours", "day"},
                     QString::fromStdString(dir.Path()));
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The simulator was stopped with the window and took its link along.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/demo/com1"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/demo/Verstel.ini"));

    const auto tiles = ParseTiles(run.out);
    ASSERT_EQ(tiles.size(), 16u) << run.out.toStdString();
    bool number = false;
    const double speed = tiles.at(1008).value(0).toDouble(&number);
    EXPECT_TRUE(number);
    EXPECT_GT(speed, 0.0);
    // The drive starts at 55.7512 N, 37.6184 E.
    const QStringList position = tiles.at(1016);
    ASSERT_EQ(position.size(), 5);
    EXPECT_TRUE(position[0].startsWith(QStringLiteral("55°45'"))) << position[0].toStdString();
    EXPECT_TRUE(position[0].endsWith(QStringLiteral("СШ")));
    EXPECT_TRUE(position[2].startsWith(QStringLiteral("37°37'"))) << position[2].toStdString();
    EXPECT_TRUE(tiles.at(1015).value(0).startsWith(QStringLiteral("$GP")));
    EXPECT_NE(tiles.at(1012), QStringList{"0.000"});

    // The screenshot shows exactly those texts.
    const QImage image = QImage(shot).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(738, 333));
    const QImage expected = RenderTiles(tiles);
    ASSERT_EQ(expected.size(), image.size());
    EXPECT_TRUE(image == expected);
}

}  // namespace

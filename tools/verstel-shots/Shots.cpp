/*
 * Takes the pictures of the dashboard and its dialogs and writes them as PNG files. DriveDashboard
 * starts a real dashboard on a simulated receiver, plays a short drive into it and then lets a
 * callback take the pictures; the dialogs are filled with fixed values and drawn directly.
 * Full-screen pictures need a screen of another size, so the program starts itself once per panel
 * for them. A failing step leaves its message in m_error and ends the work, and m_written collects
 * the paths saved.
 */
#include "tools/verstel-shots/Shots.h"

#include "program/FullScreen.h"
#include "app/VerstelApp.h"
#include "dashboard/VerstelDlg.h"
#include "dialogs/AddCamDlg.h"
#include "dialogs/InfoAccelDlg.h"
#include "dialogs/InfoBrakeDlg.h"
#include "dialogs/NumPadDlg.h"
#include "dialogs/SetAccelDlg.h"
#include "dialogs/SetGPSDlg.h"
#include "dialogs/SetOdomDlg.h"
#include "dialogs/SetSpeedDlg.h"
#include "gps/GpsFix.h"
#include "gps/NmeaChecksum.h"
#include "platform/SharedFonts.h"
#include "platform/TextEncoding.h"
#include "tools/common/PtyLink.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Used both in the settings and for the link's name, so that the dashboard opens the simulated
// receiver.
constexpr int kPort = 1;
constexpr const char* kCameraPicture = "Image00151.png";
// Limit for a single wait, 15 s. The process that draws a panel makes several such waits and gets
// four times as long, 60 s.
constexpr int kWaitMs = 15000;

// Runs the event loop until cond holds; false after kWaitMs.
bool WaitFor(const std::function<bool()>& cond)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds returns at once, without
    // handling events.
    while (!cond()) {
        if (timer.elapsed() > kWaitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A standing start in town: a few seconds of speeding up from a standstill, short of the
// run's 100 km/h so that no results dialog comes up.
std::vector<std::string> SampleDrive()
{
    // In knots, as RMC carries them: the last, 30.9, is 30.9 * 1.852 = 57.2 km/h. The loop below
    // counts to 9, the length of this table.
    const char* knots[] = {"0.0", "0.0", "5.2", "11.0", "16.5", "21.3", "25.6", "28.9", "30.9"};
    std::vector<std::string> lines;
    lines.push_back(FinishSentence("GPGGA,094500.00,5545.2050,N,03737.1000,E,1,09,0.9,156.0,M,14.0,M,,"));
    for (int i = 0; i < 9; ++i) {
        char body[128];
        // One fix per second, moving a little north and east each time. For i = 3 the body starts
        // GPRMC,094503.00,A,5545.2059,N,03737.1012,E,11.0.
        std::snprintf(body, sizeof body, "GPRMC,0945%02d.00,A,5545.%04d,N,03737.%04d,E,%s,47.5,170524,,,A", i,
                      2050 + i * 3, 1000 + i * 4, knots[i]);
        lines.push_back(FinishSentence(body));
    }
    return lines;
}

// The settings of a fresh installation, whatever the current directory's file says.
void UseDefaultSettings(const std::string& dir, ColourScheme scheme)
{
    // The settings file of the temporary directory: nothing the tool does is written elsewhere.
    theApp.ResetSettings(dir);
    theApp.m_nComPort = kPort;
    theApp.m_nSpeedControl = 1;       // town, so that the speed tile shows its colour
    theApp.m_pSoundPlayer = nullptr;  // nothing is played
    theApp.m_lookChoice = scheme == ColourScheme::Night ? LookChoice::Night : LookChoice::Day;
}

}  // namespace

// WriteFullScreenPanels splits these names at the x to get width and height, and they also become
// part of the file names, so a new entry needs the same form.
const QStringList CShots::kPanels = {QStringLiteral("800x480"), QStringLiteral("1024x600")};

// With m_panel set, the process takes the full-screen pictures of that panel and nothing else.
// Otherwise it does both colour schemes and then the panels. WriteDashboard has to come before
// WriteDialogs: it resets theApp to the default settings, from which the dialogs take their speed
// limits.
bool CShots::WriteAll()
{
    if (!m_panel.isEmpty())
        return WriteFullScreen();
    if (!QFileInfo::exists(QString::fromLatin1(kCameraPicture)))
        std::fprintf(stderr,
                     "verstel-shots: no %s in the current directory: the new camera dialog "
                     "shows no picture (run it in res/)\n",
                     kCameraPicture);
    return WriteDashboard(ColourScheme::Day) && WriteDialogs(ColourScheme::Day)
        && WriteDashboard(ColourScheme::Night) && WriteDialogs(ColourScheme::Night)
        && WriteFullScreenPanels();
}

// Grabs the whole screen (window 0) instead of one widget, so that a dialog is pictured together
// with the dashboard behind it. Pending events are handled first to let the windows paint.
bool CShots::SaveScreen(const QString& name)
{
    QCoreApplication::processEvents();
    const QString path = m_outDir.filePath(name);
    if (!QGuiApplication::primaryScreen()->grabWindow(0).save(path, "PNG")) {
        m_error = QStringLiteral("cannot write ") + path;
        return false;
    }
    m_written << path;
    return true;
}

// Runs this same program once per panel, because Qt takes its platform and scale factor from the
// environment when the application starts; the running process cannot change them for itself.
// kPanelVariable carries the panel's name to the child.
bool CShots::WriteFullScreenPanels()
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        m_error = QStringLiteral("cannot make a temporary directory");
        return false;
    }
    for (const QString& panel : kPanels) {
        const QSize size(panel.section(u'x', 0, 0).toInt(), panel.section(u'x', 1, 1).toInt());
        // Qt's offscreen platform with one screen of the panel's size.
        QFile config(dir.filePath(panel + QStringLiteral(".json")));
        if (!config.open(QIODevice::WriteOnly)) {
            m_error = QStringLiteral("cannot write ") + config.fileName();
            return false;
        }
        config.write(
            QStringLiteral("{\"screens\": [{\"name\": \"panel\", \"x\": 0, \"y\": 0, \"width\": %1, "
                           "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                .arg(size.width())
                .arg(size.height())
                .toUtf8());
        // Closing flushes the buffered JSON, which has to be on disk before the child reads it.
        config.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"),
                   QStringLiteral("offscreen:configfile=") + config.fileName());
        // The factor verstel --fullscreen takes for such a screen.
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(FullScreenFactor(size), 'g', 10));
        env.insert(QStringLiteral("QT_SCALE_FACTOR_ROUNDING_POLICY"), QStringLiteral("PassThrough"));
        env.insert(QString::fromLatin1(kPanelVariable), panel);
        QProcess run;
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(QCoreApplication::applicationFilePath(), {m_outDir.absolutePath()});
        // A child that takes over 60 s, crashes or exits with a code other than 0 counts as
        // failed. Its own messages still reach stderr through the forwarded channel.
        if (!run.waitForFinished(kWaitMs * 4) || run.exitStatus() != QProcess::NormalExit
            || run.exitCode() != 0) {
            m_error = QStringLiteral("the full-screen pictures of %1 failed").arg(panel);
            return false;
        }
        // The child's m_written is lost with its process, so the paths are built again here; they
        // have to match the names WriteFullScreen saves under.
        for (const char* name : {"dashboard", "keypad", "speed-settings"})
            m_written << m_outDir.filePath(
                QStringLiteral("fullscreen-%1-%2.png").arg(panel, QLatin1String(name)));
    }
    return true;
}

bool CShots::WriteFullScreen()
{
    const QString prefix = QStringLiteral("fullscreen-") + m_panel + u'-';
    return DriveDashboard(true, ColourScheme::Day, [&](CVerstelDlg&) {
        if (!SaveScreen(prefix + QStringLiteral("dashboard.png")))
            return false;
        // The dialogs the speed control's title opens, over the dashboard.
        CNumPadDlg keypad;
        keypad.SetTitle(Utf8ToCp1251("Город 1, км/ч"));
        keypad.SetValue(60);
        keypad.OnInitDialog();
        keypad.show();
        if (!SaveScreen(prefix + QStringLiteral("keypad.png")))
            return false;
        // SaveScreen takes whatever is on the screen, so the keypad has to go before the next
        // dialog is pictured.
        keypad.hide();
        const SharedFonts fonts = MakeSharedFonts();
        CSetSpeedDlg speed(fonts);
        speed.m_limits = theApp.m_speedLimits;
        speed.m_limits.nSound2 = 0;
        speed.OnInitDialog();
        speed.show();
        return SaveScreen(prefix + QStringLiteral("speed-settings.png"));
    });
}

bool CShots::Save(QWidget& window, const QString& name)
{
    window.show();
    QCoreApplication::processEvents();
    const QString path = m_outDir.filePath(name);
    if (!window.grab().save(path, "PNG")) {
        m_error = QStringLiteral("cannot write ") + path;
        return false;
    }
    m_written << path;
    return true;
}

// For example, the base "dashboard" becomes dashboard.png by day and dashboard-night.png by night.
bool CShots::Save(QWidget& window, const char* base, ColourScheme scheme)
{
    const QString suffix
        = scheme == ColourScheme::Night ? QStringLiteral("-night.png") : QStringLiteral(".png");
    return Save(window, QLatin1String(base) + suffix);
}

bool CShots::WriteDashboard(ColourScheme scheme)
{
    return DriveDashboard(false, scheme, [this, scheme](CVerstelDlg& dashboard) {
        return Save(dashboard, "dashboard", scheme);
    });
}

// Calls shoot only after the dashboard has shown every sentence of the drive. The temporary
// directory is declared before the pty and the dashboard, so it is destroyed after both and the
// link's directory outlives them.
bool CShots::DriveDashboard(bool fullScreen, ColourScheme scheme,
                            const std::function<bool(CVerstelDlg&)>& shoot)
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        m_error = QStringLiteral("cannot make a temporary directory");
        return false;
    }
    const std::string path = dir.path().toStdString();
    UseDefaultSettings(path, scheme);
    CPtyLink pty;
    if (!pty.IsOpen() || !pty.LinkAs(path, kPort)) {
        m_error = QString::fromStdString(pty.Error());
        return false;
    }
    // The link opens "comN" of the working directory: ours, only while the dashboard starts.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    CVerstelDlg dashboard;
    if (fullScreen)
        ShowFullScreen(dashboard);
    dashboard.OnInitDialog();
    dashboard.show();
    const QString waiting = QStringLiteral("Ожидание сигнала GPS.");
    // This status is taken as the sign that the port is open, so the text has to equal the
    // dashboard's own letter for letter.
    bool ok = WaitFor([&] { return dashboard.m_strStatus == waiting; });
    // Put back before ok is tested, so that a timeout leaves the process in its old directory too.
    QDir::setCurrent(previous);
    if (!ok) {
        m_error = QStringLiteral("the dashboard did not open the simulated receiver's port");
    } else {
        // One sentence at a time: the dashboard reads the latest fix when it handles a notification.
        for (const std::string& line : SampleDrive()) {
            // The status is expected to repeat the sentence without its last two characters, the
            // line end. The sentences of the drive all differ, so a status left from the previous
            // one cannot end the wait early.
            const QString status = QString::fromLatin1(line.substr(0, line.size() - 2));
            ok = pty.Write(line) && WaitFor([&] { return dashboard.m_strStatus == status; });
            if (!ok) {
                m_error = QStringLiteral("the dashboard did not receive the sample drive");
                break;
            }
        }
    }
    if (ok)
        ok = shoot(dashboard);
    // Reached after a failure as well, so that a dashboard that was started is also closed.
    dashboard.OnClose();
    return ok;
}

// Draws the dialogs one after another and stops at the first that cannot be saved. None is run
// modally: OnInitDialog is called by hand once the scheme and the values to show are set, and Save
// shows and grabs the window.
bool CShots::WriteDialogs(ColourScheme scheme)
{
    CNumPadDlg keypad;
    keypad.SetColourScheme(scheme);
    keypad.SetTitle(Utf8ToCp1251("Разгон до, км/ч"));
    keypad.SetValue(100);
    keypad.OnInitDialog();
    if (!Save(keypad, "keypad", scheme))
        return false;

    const SharedFonts fonts = MakeSharedFonts();
    CSetSpeedDlg speed(fonts);
    speed.SetColourScheme(scheme);
    speed.m_limits = theApp.m_speedLimits;
    speed.m_limits.nSound2 = 0;
    speed.OnInitDialog();
    if (!Save(speed, "speed-settings", scheme))
        return false;

    CSetAccelDlg accel(fonts);
    accel.SetColourScheme(scheme);
    accel.OnInitDialog();
    if (!Save(accel, "accel-settings", scheme))
        return false;

    CSetGPSDlg gps(fonts);
    gps.SetColourScheme(scheme);
    gps.m_nPortNumber = 3;
    gps.m_dwPortSpeed = 9600;
    gps.OnInitDialog();
    if (!Save(gps, "gps-settings", scheme))
        return false;

    // Measuring: 98 s at 36 km/h since "СТАРТ".
    CSetOdomDlg odometer(fonts);
    odometer.SetColourScheme(scheme);
    odometer.OnInitDialog();
    odometer.OnCommand(CSetOdomDlg::IDC_START);
    SystemTime t;
    t.wYear = 2024;
    t.wMonth = 5;
    t.wDay = 17;
    t.wHour = 9;
    odometer.OnFix(36.0, t);
    // The second fix is at 09:01:38.050, which is 60 + 38.05 = 98.05 s past the hour. At 36 km/h,
    // or 10 m/s, that makes about 980 m.
    t.wMinute = 1;
    t.wSecond = 38;
    t.wMilliseconds = 50;
    odometer.OnFix(36.0, t);
    if (!Save(odometer, "odometer-calibration", scheme))
        return false;

    CInfoAccelDlg results(fonts);
    results.SetColourScheme(scheme);
    results.m_dTimeToSpeed = 7.36;
    results.m_dTimeToDistance = 15.04;
    results.m_nAltMin = -3;
    results.m_nAltMax = 12;
    results.m_quality = {7, 1.1, -0.82, false};
    results.m_trapSpeed = 142.46;
    results.OnInitDialog();
    if (!Save(results, "run-results", scheme))
        return false;

    CInfoBrakeDlg braking(fonts);
    braking.SetColourScheme(scheme);
    braking.m_dFromKmh = 100.0;
    braking.m_dSeconds = 2.87;
    braking.m_dMetres = 38.52;
    // The flag at the end is true here and false for the run results above, so the two pictures
    // differ in it.
    braking.m_quality = {5, 2.4, 0.31, true};
    braking.OnInitDialog();
    if (!Save(braking, "braking-results", scheme))
        return false;

    // The camera picture is looked for in the current directory, which DriveDashboard has restored
    // by now.
    CAddCamDlg camera(fonts);
    camera.SetColourScheme(scheme);
    camera.OnInitDialog();
    return Save(camera, "new-camera", scheme);
}

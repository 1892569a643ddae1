#include "program/StartUp.h"

#include "program/FullScreen.h"
#include "program/IdleInhibitor.h"
#include "program/ScreenAwake.h"
#include "program/StopSignals.h"
#include "dashboard/DashboardSession.h"

#include <QApplication>
#include <QImage>
#include <QTimer>

#include <cstdio>

namespace {

// One line per tile: its ID, then its text lines separated by "|", a row break shown as \n.
void PrintTiles(CVerstelDlg& dashboard)
{
    for (int id = CVerstelDlg::IDC_SPEED; id < CVerstelDlg::IDC_SPEED + CVerstelDlg::kTileCount; ++id) {
        const CUniButton* tile = dashboard.TileById(id);
        QStringList lines;
        for (const TextLine& line : tile->m_lines)
            lines << QString(line.text).replace(u'\n', QStringLiteral("\\n"));
        std::printf("%d\t%s\n", id, lines.join(u'|').toUtf8().constData());
    }
    std::fflush(stdout);
}

// Closes the dashboard as its close box does; a dialog open over it is closed first.
void CloseDashboard(CVerstelDlg& dashboard)
{
    QWidget* top = QApplication::activeModalWidget();
    if (top != nullptr && top != &dashboard)
        top->close();
    dashboard.close();
}

}  // namespace

int InitInstance(const StartOptions& options, ISoundPlayer& player)
{
    // Set up before the recorder opens its log: from here on SIGTERM, SIGINT and SIGHUP end the
    // program as closing the window does, once its event loop runs.
    CVerstelDlg* running = nullptr;
    const CStopSignals stopSignals([&running] {
        if (running != nullptr)
            CloseDashboard(*running);
    });
    CDashboardSession session(options.strGps, options.strLogDir, player, options.colours);
    CVerstelDlg& dashboard = session.Dashboard();
    running = &dashboard;
    // A touch panel in full screen has no use for the pointer.
    if (options.bHideCursor || (options.bFullScreen && HasTouchScreen()))
        QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    if (options.bFullScreen)
        ShowFullScreen(dashboard);
    // The screen stays on while the dashboard is shown.
    const CScreenAwake awake;
    const CIdleInhibitor inhibitor(dashboard);
    if (options.nQuitAfterMs >= 0)
        QTimer::singleShot(options.nQuitAfterMs, &dashboard, [&dashboard] { CloseDashboard(dashboard); });
    dashboard.DoModal();

    int status = 0;
    if (!options.strScreenshot.empty()) {
        const QString path = QString::fromStdString(options.strScreenshot);
        if (!dashboard.grab().save(path, "PNG")) {
            std::fprintf(stderr, "verstel: cannot write the screenshot %s\n", options.strScreenshot.c_str());
            status = 1;
        }
    }
    if (options.bPrintTiles)
        PrintTiles(dashboard);
    running = nullptr;
    return status;
}

/*
 * Connects the GPS link, the trip computer and the tiles. A notification from the reader thread is
 * posted as an event, passes through the coalescer and comes back to ShowNotification, which takes
 * one snapshot of the receiver and updates the run feed and the tiles from it. Tiles that change
 * meanwhile are only collected; PaintChangedTiles paints them together and then lets the trip
 * values be kept. Taps arrive in OnCommand, which resets a value, changes the speed mode or opens
 * a settings dialog. OnClose stops the link before the trip values are kept for the last time.
 */
#include "dashboard/VerstelDlg.h"

#include "app/FixPosition.h"
#include "recorder/RunRecorder.h"
#include "app/TripSettings.h"
#include "app/VerstelApp.h"
#include "dashboard/DashboardTiles.h"
#include "dashboard/StaleSpeedLook.h"
#include "dialogs/SetOdomDlg.h"
#include "gps/FormatCoord.h"
#include "platform/DataFile.h"
#include "platform/TileColours.h"
#include "res/Resources.h"
#include "ui/AnsiText.h"
#include "ui/ButtonRegion.h"
#include "ui/NumberText.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QTimerEvent>

#include <algorithm>

namespace {

constexpr int kTileRadius = 10;
// Taken from kDashboardTiles: the tiles span x from 10 to 725 and y from 10 to 323, so 715 by 313.
// OnSize centres a block of this size, so a change to the table's outer edges must be made here
// too.
constexpr int kBlockWidth = 715;
constexpr int kBlockHeight = 313;
// FormatCoord's texts are at most 16 characters.
constexpr std::size_t kCoordBufferSize = 19;

// A warning sound, the working directory's or else the installed one; null plays nothing.
void PlayWarning(const char* fileName)
{
    // timerEvent passes on WarningSound's result unchecked, so a null name is the normal case of
    // no warning. The player is set only while a CDashboardSession lives.
    if (fileName == nullptr || theApp.m_pSoundPlayer == nullptr)
        return;
    theApp.m_pSoundPlayer->PlaySound(DataFilePath(theApp.m_strAppDir, fileName));
}

}  // namespace

CVerstelDlg::CVerstelDlg()
    : CMyDialog(IDD_VERSTEL_DIALOG)
    , m_trip(this)
{
    m_hIcon = LoadIconResource(IDR_MAINFRAME);
    m_trip.m_accel.m_onRunEnded = [this](const AccelRunResults& results) { ShowRunResults(results); };
    // Before the results dialog, also when none is shown.
    m_trip.m_accel.m_onRunCompleted = [this](const AccelRunResults& results) {
        // The recorder is looked up when a run completes, not when the callback is set, so it may
        // be absent or change between runs.
        if (theApp.m_pRunRecorder != nullptr)
            theApp.m_pRunRecorder->OnRunCompleted(m_feed, results);
    };
    m_feed.m_onTimedRun = [](const TimedRun& run) {
        if (theApp.m_pRunRecorder != nullptr)
            theApp.m_pRunRecorder->OnTimedRun(run);
    };
    m_feed.m_onBrakingEnded = [this](const TimedRun& run, int showMs) { ShowBrakingResults(run, showMs); };
    PushTripSettings(theApp, m_trip);
    PushFeedSettings(theApp, m_feed);
}

CVerstelDlg::~CVerstelDlg()
{
    // Ended without OnClose (Escape, or a caller's EndDialog): the reader must not post to a
    // window that is gone.
    if (theApp.m_gps.NotifyTarget() == static_cast<IGpsNotify*>(this))
        theApp.m_gps.Stop();
}

bool CVerstelDlg::OnInitDialog()
{
    CMyDialog::OnInitDialog();
    CreateTiles();
    m_nTimerId = startTimer(kWarningPeriod);
    // Before m_keeping.Start, which puts the kept values back; a reset after it would wipe them.
    m_trip.ResetOdometers();
    LoadCameras();
    m_keeping.Start(theApp.m_strIniPath);
    StartLook();
    // Last, because notifications can come from here on: the tiles exist and the kept trip values
    // are already restored when the first fix counts.
    StartGps();
    return true;
}

void CVerstelDlg::StartGps()
{
    theApp.m_gps.Start(theApp.m_nComPort, theApp.m_nBaudRate, this);
}

void CVerstelDlg::CreateTiles()
{
    const SharedFonts& fonts = theApp.m_fonts;
    for (const DashboardTile& row : kDashboardTiles) {
        CUniButton& tile = this->*row.pTile;
        tile.m_nEdge = 1;
        tile.SetFaceColours(kTileFace);
        // This call takes the height before the width, the other way round from the table row.
        const QRegion region = MakeButtonRegion(kTileRadius, row.h, row.w, row.nCorners);
        tile.CreateButton(QString::fromUtf8(row.szWindowText), region, this, row.nId, row.x, row.y);
        tile.SetCaption(QString::fromUtf8(row.szCaption), &(fonts.*row.pFont));
        for (const TileLine& line : row.lines) {
            if (line.nIndex >= 0)
                tile.SetTextLine(line.nIndex, TileLineText(line, theApp.m_runSettings), &(fonts.*line.pFont));
        }
        // The mode text replaces a line of the title's caption, so it is set only after SetCaption
        // has given the tile that caption.
        if (row.pTile == &CVerstelDlg::m_btnSpeedTitle)
            ShowSpeedMode(m_trip.m_speedControl.ApplySpeedMode(theApp.m_nSpeedControl));
        // This tile reaches the block's right and bottom edges. While the layout size is zero,
        // OnSize moves nothing.
        if (row.pTile == &CVerstelDlg::m_btnStatus) {
            m_nLayoutWidth = kBlockWidth;
            m_nLayoutHeight = kBlockHeight;
        }
    }
}

CUniButton* CVerstelDlg::TileById(int nID)
{
    for (const DashboardTile& row : kDashboardTiles) {
        if (row.nId == nID)
            return &(this->*row.pTile);
    }
    return nullptr;
}

void CVerstelDlg::OnCommand(int nID)
{
    // Tiles whose tap resets a value are tried first. The reset goes to the keeper at once, so
    // that a restart does not bring the old value back.
    if (ResetByTap(nID)) {
        m_keeping.OnReset();
        return;
    }
    switch (nID) {
    case IDC_SPEED:
        ShowSpeedMode(m_trip.m_speedControl.CycleSpeedMode());
        // The new mode is copied to the application object before WriteSpeedControl, which takes
        // no argument and so has to find it there.
        theApp.m_nSpeedControl = m_trip.m_speedControl.Mode();
        theApp.WriteSpeedControl();
        break;
    case IDC_ACCEL: break;  // the current acceleration is not a value one resets
    case IDC_SPEED_TITLE: OnSpeedSettings(); break;
    case IDC_ODO_TITLE: OnOdometerSettings(); break;
    case IDC_STATUS: OnGpsSettings(); break;
    case IDC_POSITION: OnNewCamera(); break;
    case IDC_RUN_TITLE: OnAccelSettings(); break;
    default: CMyDialog::OnCommand(nID); break;
    }
}

bool CVerstelDlg::ResetByTap(int nID)
{
    switch (nID) {
    case IDC_SPEED_MAX: m_trip.ResetMaxSpeed(); return true;
    case IDC_ODO1: m_trip.ResetDistance(1); return true;
    case IDC_ODO2: m_trip.ResetDistance(2); return true;
    case IDC_ODO3: m_trip.ResetDistance(3); return true;
    case IDC_ACCEL_MIN: m_trip.ResetMinAccel(); return true;
    case IDC_ACCEL_MAX: m_trip.ResetMaxAccel(); return true;
    case IDC_RUN_SPEED: m_trip.ResetBestSpeedRun(); return true;
    case IDC_RUN_DISTANCE: m_trip.ResetBestDistanceRun(); return true;
    default: return false;
    }
}

void CVerstelDlg::OnClose()
{
    if (m_nTimerId != 0)
        killTimer(m_nTimerId);
    m_nTimerId = 0;
    // Stopped before OnCancel, which keeps the trip values for the last time: no fix may change
    // them after that.
    theApp.m_gps.Stop();
    OnCancel();
}

void CVerstelDlg::OnCancel()
{
    m_keeping.OnStop();
    CMyDialog::OnCancel();
}

void CVerstelDlg::PostGpsData(int kind)
{
    // This runs on the reader thread, so it must not touch tiles or other window state; the
    // coalescer's atomic flags decide whether an event is posted.
    m_coalescer.PostFromReader(kind);
}

void CVerstelDlg::PostNotification(int kind)
{
    // postEvent may be called from any thread; Qt owns the event from here and deletes it after
    // delivery, so it must come from the heap.
    QCoreApplication::postEvent(this, new CGpsDataEvent(kind));
}

void CVerstelDlg::HandOverHeld(int kind, bool bCoveredByRmc)
{
    // sendEvent delivers before it returns and does not take ownership, so the event can live on
    // the stack. It reaches Handle through event(), nested in the coalescer's own call.
    CGpsDataEvent held(kind, true, bCoveredByRmc);
    QCoreApplication::sendEvent(this, &held);
}

bool CVerstelDlg::event(QEvent* event)
{
    if (event->type() != CGpsDataEvent::kType)
        return CMyDialog::event(event);
    const auto* notification = static_cast<CGpsDataEvent*>(event);
    m_coalescer.Handle(notification->Kind(), notification->Held(), notification->CoveredByRmc());
    return true;
}

void CVerstelDlg::StartPaintTimer(int ms)
{
    m_paintTimer.start(ms, this);
}

void CVerstelDlg::StopPaintTimer()
{
    m_paintTimer.stop();
}

bool CVerstelDlg::ShowNotification(int kind)
{
    const bool rmc = kind == GPSDATA_RMC;
    const bool position = rmc || kind == GPSDATA_GGA;
    // The reader may be storing the next sentence: one line's status and values, together.
    const GpsSnapshot gps = theApp.m_gps.Snapshot();
    const GpsFix& fix = gps.fix;
    // Before anything else is shown, so that a ShowSpeed call made further down already picks the
    // live or the stale look by the new state.
    ShowFeedState(gps.bStale);
    if (rmc) {
        WatchSun(gps);
        FeedCalibration(gps);
        m_feed.Feed(gps);
        WatchCameras(gps);
    }
    if (position) {
        char szLat[kCoordBufferSize] = {};
        char szLon[kCoordBufferSize] = {};
        FormatCoord(fix.lat, 1, szLat, sizeof szLat);
        FormatCoord(fix.lon, 2, szLon, sizeof szLon);
        ShowPosition(szLat, szLon, fix.dCourse);
    }
    ShowStatus(gps.szStatus);
    // The list may still hold tiles from an earlier notification that wait for their paint, so
    // true does not always mean that this one changed something.
    return !m_changedTiles.empty();
}

void CVerstelDlg::FeedCalibration(const GpsSnapshot& gps)
{
    // Like the trip odometers, the measurement steps only on a valid fix.
    if (m_pOdomDlg == nullptr || !gps.bRmcValid)
        return;
    m_pOdomDlg->OnFix(gps.fix.dSpeed, gps.fix.stTime, FixPosition(gps.fix));
}

// Outside a notification, as after a tap, the tile is redrawn at once. During one it holds its
// change and is listed once, however many of its lines change, until PaintChangedTiles.
void CVerstelDlg::RedrawIfChanged(CUniButton& tile)
{
    if (!m_coalescer.Handling()) {
        tile.RedrawIfChanged();
        return;
    }
    if (tile.HoldChange()
        && std::find(m_changedTiles.begin(), m_changedTiles.end(), &tile) == m_changedTiles.end())
        m_changedTiles.push_back(&tile);
}

void CVerstelDlg::PaintChangedTiles()
{
    // Stays null when no listed tile needed a redraw; then there is nothing to flush, but the
    // keeper is still told below.
    CUniButton* last = nullptr;
    for (CUniButton* tile : m_changedTiles) {
        if (tile->RedrawIfChanged())
            last = tile;
    }
    m_changedTiles.clear();
    // Painting one of them now paints all that is waiting in the window with it, in one flush,
    // without handing over posted events here (which would let a flood keep this handler
    // looping).
    if (last != nullptr)
        last->PaintNow();
    // The trip values are written only once they are on the screen: the file never holds more
    // than the driver saw.
    m_keeping.OnValues();
}

void CVerstelDlg::SetLine(CUniButton& tile, int nIndex, const QString& text, const LogFont& font)
{
    tile.SetTextLine(nIndex, text, &font);
    RedrawIfChanged(tile);
}

void CVerstelDlg::SetCaption(CUniButton& tile, const QString& text, const LogFont& font)
{
    tile.SetCaption(text, &font);
    RedrawIfChanged(tile);
}

void CVerstelDlg::ShowSpeedMode(const char* modeText)
{
    SetLine(m_btnSpeedTitle, 2, QString::fromUtf8(modeText), theApp.m_fonts.m_lfTimes32);
}

void CVerstelDlg::ShowOdometer(int k, double km)
{
    // Any k other than 2 or 3 ends up on the first odometer's tile.
    CUniButton& tile = k == 2 ? m_btnOdo2 : k == 3 ? m_btnOdo3 : m_btnOdo1;
    SetCaption(tile, FormatNumber("%.3f", km), theApp.m_fonts.m_lfTimes32);
}

void CVerstelDlg::ShowSpeed(double kmh, COLORREF face)
{
    // The caption marks the tile for re-rendering; the colours take effect with it.
    m_btnSpeed.SetCaption(FormatNumber("%.1f", kmh), &theApp.m_fonts.m_lfTimes44);
    m_btnSpeed.SetFaceColours(face);
    // The live face is remembered even while the feed is stale, so that ShowFeedState can bring it
    // back without a new speed. The stale look is applied after the live colours because it
    // overrides them.
    m_clrSpeedFace = face;
    if (m_bFeedStale)
        ApplyStaleSpeedLook(m_btnSpeed);
    RedrawIfChanged(m_btnSpeed);
}

void CVerstelDlg::ShowFeedState(bool bStale)
{
    // Acts only when the state flips. The flag is stored before ShowSpeed, which reads it to
    // choose the look for the last speed.
    if (bStale == m_bFeedStale)
        return;
    m_bFeedStale = bStale;
    ShowSpeed(m_trip.m_dSpeed, m_clrSpeedFace);
}

void CVerstelDlg::ShowMaxSpeed(double kmh)
{
    SetLine(m_btnSpeedMax, 4, FormatNumber("%.1f", kmh), theApp.m_fonts.m_lfTimes32);
}

void CVerstelDlg::ShowAccel(double mps2)
{
    SetCaption(m_btnAccel, FormatNumber("%.2f", mps2), theApp.m_fonts.m_lfTimes44);
}

void CVerstelDlg::ShowMaxAccel(double mps2)
{
    SetLine(m_btnAccelMax, 4, FormatNumber("%.2f", mps2), theApp.m_fonts.m_lfTimes32);
}

void CVerstelDlg::ShowMinAccel(double mps2)
{
    SetLine(m_btnAccelMin, 4, FormatNumber("%.2f", mps2), theApp.m_fonts.m_lfTimes32);
}

void CVerstelDlg::ShowRunTime(double seconds)
{
    // The trailing space keeps the time a word of its own before the unit "c".
    SetLine(m_btnRunTitle, 1, FormatNumber("%.1f ", seconds), theApp.m_fonts.m_lfTimes32);
}

void CVerstelDlg::ShowBestSpeedRun(double seconds)
{
    SetLine(m_btnRunSpeed, 4, FormatNumber("%.1f", seconds), theApp.m_fonts.m_lfTimes32);
}

void CVerstelDlg::ShowBestDistanceRun(double seconds)
{
    SetLine(m_btnRunDistance, 4, FormatNumber("%.1f", seconds), theApp.m_fonts.m_lfTimes32);
}

void CVerstelDlg::ShowPosition(const char* latitude, const char* longitude, double course)
{
    // A camera ahead takes precedence: the position is then not written to the tile at all.
    if (ShowCameraAhead())
        return;
    m_btnPosition.SetFaceColours(kTileFace);
    m_btnPosition.SetTextLine(0, AnsiToQString(latitude), &theApp.m_fonts.m_lfTimes32);
    m_btnPosition.SetTextLine(2, AnsiToQString(longitude), &theApp.m_fonts.m_lfTimes32);
    m_btnPosition.SetTextLine(4, FormatNumber("%.0f°", course), &theApp.m_fonts.m_lfTimes32);
    // One call after all three lines, so the tile is checked for a redraw once, not per line.
    RedrawIfChanged(m_btnPosition);
}

void CVerstelDlg::ShowStatus(const char* status)
{
    m_strStatus = AnsiToQString(status);
    SetCaption(m_btnStatus, m_strStatus, theApp.m_fonts.m_lfTimes18);
}

void CVerstelDlg::ShowRunTargets()
{
    for (const DashboardTile& row : kDashboardTiles) {
        for (const TileLine& line : row.lines) {
            if (line.pNumber != nullptr)
                SetLine(this->*row.pTile, line.nIndex, TileLineText(line, theApp.m_runSettings),
                        theApp.m_fonts.*line.pFont);
        }
    }
}

void CVerstelDlg::OnSize()
{
    if (m_nLayoutWidth == 0 || m_nLayoutHeight == 0)
        return;
    const QPoint target((width() - m_nLayoutWidth) / 2, (height() - m_nLayoutHeight) / 2);
    // The title tile is the block's top left corner, so its distance from the target moves every
    // tile. In a 1000 by 600 window the target is (142, 143), and from (10, 10) the offset is
    // (132, 133). It is taken before the loop, which moves the title tile first. A window smaller
    // than the block gives a negative target and cuts it on both sides.
    const QPoint offset = target - m_btnSpeedTitle.pos();
    if (offset.isNull())
        return;
    for (CUniButton CVerstelDlg::*pTile : kTileMoveOrder) {
        CUniButton& tile = this->*pTile;
        tile.move(tile.pos() + offset);
        tile.RedrawWindow();
    }
}

void CVerstelDlg::resizeEvent(QResizeEvent* event)
{
    CMyDialog::resizeEvent(event);
    OnSize();
}

void CVerstelDlg::timerEvent(QTimerEvent* event)
{
    if (m_nTimerId != 0 && event->timerId() == m_nTimerId)
        PlayWarning(WarningSound());
    // The paint timer would repeat, but OnTimer ends in Paint, which stops it, so each start gives
    // one call.
    if (event->timerId() == m_paintTimer.timerId())
        m_coalescer.OnTimer();
    CMyDialog::timerEvent(event);
}

#include "dashboard/VerstelDlg.h"

#include "app/RunRecorder.h"
#include "app/TripFix.h"
#include "app/TripSettings.h"
#include "app/VerstelApp.h"
#include "dashboard/StaleSpeedLook.h"
#include "dialogs/InfoAccelDlg.h"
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
#include <array>
#include <cstring>
#include <mutex>

namespace {

using A = CVerstelApp;
using D = CVerstelDlg;

constexpr int kTileRadius = 10;
constexpr int kBlockWidth = 715;
constexpr int kBlockHeight = 313;
// FormatCoord's texts are at most 16 characters.
constexpr std::size_t kCoordBufferSize = 19;
// The longest a changed status or position waits for the next RMC's paint before it is
// painted on its own: a tenth of a second, the interval of a 10 Hz receiver.
constexpr int kDeferredPaintMs = 100;
// How long after an RMC the GGA and VTG sentences are held for the next RMC: longer than the
// interval of a 10 Hz receiver with some jitter, so that at 10 Hz the hold ends with the next
// RMC, not with the timer.
constexpr int kHoldMs = 150;

// A text line that replaces one of those the caption split into. With pNumber the line is
// that setting followed by szText.
struct LineSpec
{
    int nIndex = -1;  // -1: no line
    const char* szText = nullptr;
    LogFont A::*pFont = nullptr;
    int A::*pNumber = nullptr;
};

struct TileSpec
{
    CUniButton D::*pTile;
    int nId;
    int x, y, w, h;
    int nCorners;
    const char* szWindowText;
    const char* szCaption;
    LogFont A::*pFont;
    std::array<LineSpec, 3> lines;
};

// The sixteen tiles in the order they are created; they fill the block (10, 10)-(725, 323).
const TileSpec kTiles[D::kTileCount] = {
    {&D::m_btnSpeedTitle,
     D::IDC_SPEED_TITLE,
     10,
     10,
     309,
     45,
     3,
     "Скорость, км/ч (выкл)",
     "Скорость, км/ч (выкл)",
     &A::m_lfTimes18,
     {}},
    {&D::m_btnSpeed, D::IDC_SPEED, 10, 56, 154, 80, 8, "0.0", "0.0", &A::m_lfTimes44, {}},
    {&D::m_btnSpeedMax,
     D::IDC_SPEED_MAX,
     165,
     56,
     154,
     80,
     4,
     "0.0",
     "Максимум \n  \n 0.0",
     &A::m_lfTimes8,
     {{{0, "Максимум", &A::m_lfTimes18}, {4, "0.0", &A::m_lfTimes32}}}},
    {&D::m_btnPosition,
     D::IDC_POSITION,
     329,
     10,
     256,
     126,
     15,
     "",
     "0°0'0.0'' \n 0°0'0.0'' \n 0°",
     &A::m_lfTimes32,
     {{{0, "0°0'0.0'' СШ", &A::m_lfTimes32},
       {2, "0°0'0.0'' ВД", &A::m_lfTimes32},
       {4, "0°", &A::m_lfTimes32}}}},
    {&D::m_btnOdoTitle,
     D::IDC_ODO_TITLE,
     595,
     10,
     130,
     45,
     3,
     "Одометр, км",
     "Одометр, км",
     &A::m_lfTimes18,
     {}},
    {&D::m_btnOdo1, D::IDC_ODO1, 595, 56, 130, 70, 0, "0.000", "0.000", &A::m_lfTimes32, {}},
    {&D::m_btnOdo2, D::IDC_ODO2, 595, 127, 130, 70, 0, "0.000", "0.000", &A::m_lfTimes32, {}},
    {&D::m_btnOdo3, D::IDC_ODO3, 595, 198, 130, 70, 12, "0.000", "0.000", &A::m_lfTimes32, {}},
    {&D::m_btnStatus, D::IDC_STATUS, 10, 278, 715, 45, 15, "", "", &A::m_lfTimes18, {}},
    {&D::m_btnAccelTitle,
     D::IDC_ACCEL_TITLE,
     10,
     146,
     338,
     45,
     3,
     "Ускорение, м/с²",
     "Ускорение, м/с²",
     &A::m_lfTimes18,
     {}},
    // The last letter is the Latin c; only the caption has the comma.
    {&D::m_btnRunTitle,
     D::IDC_RUN_TITLE,
     360,
     146,
     225,
     45,
     3,
     "Разгон 00.0 c",
     "Разгон, 00.0 c",
     &A::m_lfTimes18,
     {}},
    {&D::m_btnAccelMin,
     D::IDC_ACCEL_MIN,
     10,
     192,
     112,
     76,
     8,
     "0.00",
     "Минимум \n  \n 0.00",
     &A::m_lfTimes8,
     {{{0, "Минимум", &A::m_lfTimes18}, {4, "0.00", &A::m_lfTimes32}}}},
    {&D::m_btnAccel, D::IDC_ACCEL, 123, 192, 112, 76, 0, "0.00", "0.00", &A::m_lfTimes44, {}},
    {&D::m_btnAccelMax,
     D::IDC_ACCEL_MAX,
     236,
     192,
     112,
     76,
     4,
     "0.00",
     "Максимум \n  \n 0.00",
     &A::m_lfTimes8,
     {{{0, "Максимум", &A::m_lfTimes18}, {4, "0.00", &A::m_lfTimes32}}}},
    {&D::m_btnRunSpeed,
     D::IDC_RUN_SPEED,
     360,
     192,
     112,
     76,
     8,
     "0.00",
     "100 \n  \n 99.9",
     &A::m_lfTimes8,
     {{{0, " км/ч", &A::m_lfTimes18, &A::m_nAccelSpeed}, {4, "99.9", &A::m_lfTimes32}}}},
    {&D::m_btnRunDistance,
     D::IDC_RUN_DISTANCE,
     473,
     192,
     112,
     76,
     4,
     "0.00",
     "402 \n  \n 99.9",
     &A::m_lfTimes8,
     {{{0, " м", &A::m_lfTimes18, &A::m_nAccelDistance}, {4, "99.9", &A::m_lfTimes32}}}},
};

// The order in which a resize moves the tiles.
constexpr CUniButton D::*kMoveOrder[D::kTileCount] = {
    &D::m_btnSpeedTitle, &D::m_btnSpeed,      &D::m_btnSpeedMax, &D::m_btnOdoTitle,
    &D::m_btnOdo1,       &D::m_btnOdo2,       &D::m_btnOdo3,     &D::m_btnStatus,
    &D::m_btnPosition,   &D::m_btnAccelTitle, &D::m_btnAccel,    &D::m_btnAccelMax,
    &D::m_btnAccelMin,   &D::m_btnRunTitle,   &D::m_btnRunSpeed, &D::m_btnRunDistance,
};

QString LineText(const LineSpec& line)
{
    if (line.pNumber == nullptr)
        return QString::fromUtf8(line.szText);
    return FormatNumber("%d%s", theApp.*line.pNumber, line.szText);
}

// A warning sound, the working directory's or else the installed one; null plays nothing.
void PlayWarning(const char* fileName)
{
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
        if (theApp.m_pRunRecorder != nullptr)
            theApp.m_pRunRecorder->OnRunCompleted(m_trip.m_accel, results);
    };
    PushTripSettings(theApp, m_trip);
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
    m_hWndMain = this;
    m_nTimerId = startTimer(kWarningPeriod);
    m_trip.ResetOdometers();
    theApp.m_gps.Start(theApp.m_nComPort, theApp.m_nBaudRate, m_hWndMain, WM_GPSDATA);
    return true;
}

void CVerstelDlg::CreateTiles()
{
    for (const TileSpec& row : kTiles) {
        CUniButton& tile = this->*row.pTile;
        tile.m_nEdge = 1;
        tile.SetFaceColours(kTileFace);
        const QRegion region = MakeButtonRegion(kTileRadius, row.h, row.w, row.nCorners);
        tile.CreateButton(QString::fromUtf8(row.szWindowText), region, this, row.nId, row.x, row.y);
        tile.SetCaption(QString::fromUtf8(row.szCaption), &(theApp.*row.pFont));
        for (const LineSpec& line : row.lines) {
            if (line.nIndex >= 0)
                tile.SetTextLine(line.nIndex, LineText(line), &(theApp.*line.pFont));
        }
        if (row.pTile == &D::m_btnSpeedTitle)
            ShowSpeedMode(m_trip.m_speedControl.ApplySpeedMode(theApp.m_nSpeedControl));
        if (row.pTile == &D::m_btnStatus) {
            m_nLayoutWidth = kBlockWidth;
            m_nLayoutHeight = kBlockHeight;
        }
    }
}

CUniButton* CVerstelDlg::TileById(int nID)
{
    for (const TileSpec& row : kTiles) {
        if (row.nId == nID)
            return &(this->*row.pTile);
    }
    return nullptr;
}

void CVerstelDlg::OnCommand(int nID)
{
    switch (nID) {
    case IDC_SPEED:
        ShowSpeedMode(m_trip.m_speedControl.CycleSpeedMode());
        theApp.m_nSpeedControl = m_trip.m_speedControl.Mode();
        theApp.WriteSpeedControl();
        break;
    case IDC_SPEED_MAX: m_trip.ResetMaxSpeed(); break;
    case IDC_ODO1: m_trip.ResetDistance(1); break;
    case IDC_ODO2: m_trip.ResetDistance(2); break;
    case IDC_ODO3: m_trip.ResetDistance(3); break;
    case IDC_ACCEL: break;  // the current acceleration is not a value one resets
    case IDC_ACCEL_MIN: m_trip.ResetMinAccel(); break;
    case IDC_ACCEL_MAX: m_trip.ResetMaxAccel(); break;
    case IDC_RUN_SPEED: m_trip.ResetBestSpeedRun(); break;
    case IDC_RUN_DISTANCE: m_trip.ResetBestDistanceRun(); break;
    case IDC_SPEED_TITLE: OnSpeedSettings(); break;
    case IDC_ODO_TITLE: OnOdometerSettings(); break;
    case IDC_STATUS: OnGpsSettings(); break;
    case IDC_POSITION: OnNewCamera(); break;
    case IDC_RUN_TITLE: OnAccelSettings(); break;
    default: CMyDialog::OnCommand(nID); break;
    }
}

void CVerstelDlg::OnClose()
{
    if (m_nTimerId != 0)
        killTimer(m_nTimerId);
    m_nTimerId = 0;
    theApp.m_gps.Stop();
    OnCancel();
}

std::size_t CVerstelDlg::PendingSlot(int kind)
{
    // Unknown kinds are handled like a status notification and share its flag.
    return kind == GPSDATA_GGA || kind == GPSDATA_RMC || kind == GPSDATA_VTG ? static_cast<std::size_t>(kind)
                                                                             : GPSDATA_STATUS;
}

void CVerstelDlg::PostGpsData(unsigned msg, int kind)
{
    const std::size_t slot = PendingSlot(kind);
    if ((kind == GPSDATA_GGA || kind == GPSDATA_VTG) && m_bHoldArmed.load()) {
        m_bHeld[slot].store(true);
        // Still holding after the mark: the UI thread takes it when the hold ends. Otherwise
        // the hold ended meanwhile and the notification is posted (handled once more at most).
        if (m_bHoldArmed.load())
            return;
    }
    if (!m_bPending[slot].exchange(true))
        QCoreApplication::postEvent(this, new CGpsDataEvent(msg, kind));
}

bool CVerstelDlg::event(QEvent* event)
{
    if (event->type() != CGpsDataEvent::kType)
        return CMyDialog::event(event);
    const auto* notification = static_cast<CGpsDataEvent*>(event);
    const int kind = notification->Kind();
    // The sentences held since the last RMC come before this one.
    if (kind == GPSDATA_RMC)
        HandHeldOver(true);
    // Cleared before the values are read: whatever the reader stores from now on posts anew.
    if (!notification->Held())
        m_bPending[PendingSlot(kind)].store(false);
    if (notification->CoveredByRmc())
        return true;
    // A nested notification (handled while the results dialog is open) restores the flag.
    const bool outer = m_bHandlingNotification;
    m_bHandlingNotification = true;
    OnGpsData(kind);
    m_bHandlingNotification = outer;
    if (kind == GPSDATA_RMC) {
        PaintChangedTiles();
        m_bHoldArmed.store(true);
        m_paintTimer.start(kHoldMs, this);
    } else if (!m_changedTiles.empty() && !m_paintTimer.isActive()) {
        m_paintTimer.start(kDeferredPaintMs, this);
    }
    return true;
}

void CVerstelDlg::HandHeldOver(bool bBeforeRmc)
{
    for (int kind : {GPSDATA_GGA, GPSDATA_VTG}) {
        const std::size_t slot = PendingSlot(kind);
        // A kind that also waits in the queue is handled there, once.
        if (m_bHeld[slot].exchange(false) && !m_bPending[slot].load()) {
            CGpsDataEvent held(WM_GPSDATA, kind, true, bBeforeRmc);
            QCoreApplication::sendEvent(this, &held);
        }
    }
}

void CVerstelDlg::OnGpsData(int kind)
{
    const bool rmc = kind == GPSDATA_RMC;
    const bool position = rmc || kind == GPSDATA_GGA;
    // The reader may be storing the next sentence: one line's status and values, together.
    const GpsSnapshot gps = theApp.m_gps.Snapshot();
    const GpsFix& fix = gps.fix;
    ShowFeedState(gps.bStale);
    if (rmc) {
        FeedCalibration(gps);
        if (theApp.m_pRunRecorder != nullptr)
            theApp.m_pRunRecorder->FeedRmc(m_trip, gps);
        else
            FeedTripRmc(m_trip, gps);
    }
    if (position) {
        char szLat[kCoordBufferSize] = {};
        char szLon[kCoordBufferSize] = {};
        FormatCoord(fix.lat, 1, szLat, sizeof szLat);
        FormatCoord(fix.lon, 2, szLon, sizeof szLon);
        ShowPosition(szLat, szLon, fix.dCourse);
    }
    ShowStatus(gps.szStatus);
}

void CVerstelDlg::FeedCalibration(const GpsSnapshot& gps)
{
    // Like the trip odometers, the measurement steps only on a valid fix.
    if (m_pOdomDlg == nullptr || !gps.bRmcValid)
        return;
    m_pOdomDlg->OnFix(gps.fix.dSpeed, gps.fix.stTime, FixPosition(gps.fix));
}

void CVerstelDlg::RedrawIfChanged(CUniButton& tile)
{
    if (!m_bHandlingNotification) {
        tile.RedrawIfChanged();
        return;
    }
    if (tile.TakeLookChange()
        && std::find(m_changedTiles.begin(), m_changedTiles.end(), &tile) == m_changedTiles.end())
        m_changedTiles.push_back(&tile);
}

void CVerstelDlg::PaintChangedTiles()
{
    m_paintTimer.stop();
    if (m_changedTiles.empty())
        return;
    CUniButton* last = nullptr;
    for (CUniButton* tile : m_changedTiles) {
        if (!tile->RedrawChange().isEmpty())
            last = tile;
    }
    m_changedTiles.clear();
    // Painting one of them now paints all that is waiting in the window with it, in one flush,
    // without handing over posted events here (which would let a flood keep this handler
    // looping).
    if (last != nullptr)
        last->PaintNow();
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
    SetLine(m_btnSpeedTitle, 2, QString::fromUtf8(modeText), theApp.m_lfTimes32);
}

void CVerstelDlg::ShowOdometer(int k, double km)
{
    CUniButton& tile = k == 2 ? m_btnOdo2 : k == 3 ? m_btnOdo3 : m_btnOdo1;
    SetCaption(tile, FormatNumber("%.3f", km), theApp.m_lfTimes32);
}

void CVerstelDlg::ShowSpeed(double kmh, COLORREF face)
{
    // The caption marks the tile for re-rendering; the colours take effect with it.
    m_btnSpeed.SetCaption(FormatNumber("%.1f", kmh), &theApp.m_lfTimes44);
    m_btnSpeed.SetFaceColours(face);
    m_clrSpeedFace = face;
    if (m_bFeedStale)
        ApplyStaleSpeedLook(m_btnSpeed);
    RedrawIfChanged(m_btnSpeed);
}

void CVerstelDlg::ShowFeedState(bool bStale)
{
    if (bStale == m_bFeedStale)
        return;
    m_bFeedStale = bStale;
    ShowSpeed(m_trip.m_dSpeed, m_clrSpeedFace);
}

void CVerstelDlg::ShowMaxSpeed(double kmh)
{
    SetLine(m_btnSpeedMax, 4, FormatNumber("%.1f", kmh), theApp.m_lfTimes32);
}

void CVerstelDlg::ShowAccel(double mps2)
{
    SetCaption(m_btnAccel, FormatNumber("%.2f", mps2), theApp.m_lfTimes44);
}

void CVerstelDlg::ShowMaxAccel(double mps2)
{
    SetLine(m_btnAccelMax, 4, FormatNumber("%.2f", mps2), theApp.m_lfTimes32);
}

void CVerstelDlg::ShowMinAccel(double mps2)
{
    SetLine(m_btnAccelMin, 4, FormatNumber("%.2f", mps2), theApp.m_lfTimes32);
}

void CVerstelDlg::ShowRunTime(double seconds)
{
    // The trailing space keeps the time a word of its own before the unit "c".
    SetLine(m_btnRunTitle, 1, FormatNumber("%.1f ", seconds), theApp.m_lfTimes32);
}

void CVerstelDlg::ShowBestSpeedRun(double seconds)
{
    SetLine(m_btnRunSpeed, 4, FormatNumber("%.1f", seconds), theApp.m_lfTimes32);
}

void CVerstelDlg::ShowBestDistanceRun(double seconds)
{
    SetLine(m_btnRunDistance, 4, FormatNumber("%.1f", seconds), theApp.m_lfTimes32);
}

void CVerstelDlg::ShowPosition(const char* latitude, const char* longitude, double course)
{
    m_btnPosition.SetTextLine(0, AnsiToQString(latitude), &theApp.m_lfTimes32);
    m_btnPosition.SetTextLine(2, AnsiToQString(longitude), &theApp.m_lfTimes32);
    m_btnPosition.SetTextLine(4, FormatNumber("%.0f°", course), &theApp.m_lfTimes32);
    RedrawIfChanged(m_btnPosition);
}

void CVerstelDlg::ShowStatus(const char* status)
{
    m_strStatus = AnsiToQString(status);
    SetCaption(m_btnStatus, m_strStatus, theApp.m_lfTimes18);
}

SharedFonts CVerstelDlg::AppFonts()
{
    // In the order of SharedFonts' members.
    return {theApp.m_lfTimes32, theApp.m_lfTimes44,  theApp.m_lfTimes18,
            theApp.m_lfTimes8,  theApp.m_lfImpact24, theApp.m_lfImpact38};
}

void CVerstelDlg::ShowRunResults(const AccelRunResults& results)
{
    CInfoAccelDlg dialog(AppFonts());
    dialog.m_dTimeToSpeed = results.dTimeToSpeed;
    dialog.m_dTimeToDistance = results.dTimeToDistance;
    dialog.m_nAltMin = results.nAltMin;
    dialog.m_nAltMax = results.nAltMax;
    dialog.m_nAutoCloseTime = results.nAutoCloseTime;
    // The driver is greeted as the results appear.
    dialog.m_onOpen = [] {
        if (theApp.m_pSoundPlayer != nullptr)
            theApp.m_pSoundPlayer->PlaySound(DataFilePath(theApp.m_strAppDir, "tada.wav"));
    };
    // Fixes that arrive while it is open are handled by nested calls of OnGpsData.
    dialog.DoModal();
}

void CVerstelDlg::OnSize()
{
    if (m_nLayoutWidth == 0 || m_nLayoutHeight == 0)
        return;
    const QPoint target((width() - m_nLayoutWidth) / 2, (height() - m_nLayoutHeight) / 2);
    const QPoint offset = target - m_btnSpeedTitle.pos();
    if (offset.isNull())
        return;
    for (CUniButton D::*pTile : kMoveOrder) {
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
        PlayWarning(m_trip.m_speedControl.OnWarningTimer());
    if (event->timerId() == m_paintTimer.timerId()) {
        // Ended before the held sentences are taken: one that comes from now on is posted.
        m_bHoldArmed.store(false);
        HandHeldOver(false);
        PaintChangedTiles();
    }
    CMyDialog::timerEvent(event);
}

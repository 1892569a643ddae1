#pragma once
#include "gps/GpsNotify.h"
#include "platform/SharedFonts.h"
#include "platform/SystemTime.h"
#include "trip/TripComputer.h"
#include "trip/TripView.h"
#include "ui/MyDialog.h"
#include "ui/UniButton.h"

#include <QBasicTimer>
#include <QEvent>
#include <QString>

#include <array>
#include <atomic>
#include <vector>

struct AccelRunResults;
struct GpsSnapshot;
class CSetOdomDlg;

// The notification the reader thread posts to the dashboard: one per completed line or
// status change, with the sentence kind.
class CGpsDataEvent : public QEvent
{
public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 100);

    // A notification the reader held back instead of posting (see PostGpsData) is handed over
    // by the UI thread itself: bHeld. bCoveredByRmc: handed over right before an RMC, whose own
    // handling shows everything this one would (the latest position and status).
    CGpsDataEvent(unsigned msg, int kind, bool bHeld = false, bool bCoveredByRmc = false)
        : QEvent(kType)
        , m_uMsg(msg)
        , m_nKind(kind)
        , m_bHeld(bHeld)
        , m_bCoveredByRmc(bCoveredByRmc)
    {}

    int Kind() const { return m_nKind; }
    bool Held() const { return m_bHeld; }
    bool CoveredByRmc() const { return m_bCoveredByRmc; }

private:
    unsigned m_uMsg;
    int m_nKind;
    bool m_bHeld;
    bool m_bCoveredByRmc;
};

// The program's main window: sixteen tiles showing the GPS status, speed, position,
// odometers, acceleration and run times. It owns the trip computer, starts the GPS link
// when it opens and stops it when it closes, and repeats the speed warning every 1.5 s.
//
// Commands of the tiles arrive in OnCommand. The resets and the speed-mode tap live in
// VerstelDlg.cpp; the commands that open the settings dialogs (1009, 1011, 1015, 1021) and
// the new-camera dialog (1016) live in dashboard/VerstelDlgSettings.cpp.
class CVerstelDlg : public CMyDialog, public IGpsNotify, public ITripView
{
    Q_OBJECT

public:
    // Tile IDs, the commands their taps send.
    enum : int {
        IDC_SPEED = 1008,
        IDC_SPEED_TITLE = 1009,
        IDC_SPEED_MAX = 1010,
        IDC_ODO_TITLE = 1011,
        IDC_ODO1 = 1012,
        IDC_ODO2 = 1013,
        IDC_ODO3 = 1014,
        IDC_STATUS = 1015,
        IDC_POSITION = 1016,
        IDC_ACCEL_TITLE = 1017,
        IDC_ACCEL = 1018,
        IDC_ACCEL_MIN = 1019,
        IDC_ACCEL_MAX = 1020,
        IDC_RUN_TITLE = 1021,
        IDC_RUN_SPEED = 1022,
        IDC_RUN_DISTANCE = 1023,
    };
    static constexpr int kTileCount = 16;
    static constexpr int kWarningPeriod = 1500;  // ms

    CVerstelDlg();
    ~CVerstelDlg() override;

    // Creates the tiles, applies the stored speed mode, starts the warning timer and the GPS link.
    bool OnInitDialog() override;
    void OnCommand(int nID) override;
    // Stops the warning timer and the GPS link, then ends the dialog.
    void OnClose() override;

    // Called on the reader thread: posts the notification to the UI thread and returns. A
    // notification of a kind that still waits in the queue is not posted again: its handler
    // reads the receiver's latest values anyway, and a flood cannot pile up events. A GGA or
    // VTG that comes while the dashboard holds them (m_bHoldArmed) is not posted but held:
    // the UI thread hands it over before the next RMC or when m_paintTimer ends the hold.
    void PostGpsData(unsigned msg, int kind) override;
    // One notification: copies the receiver's values under its lock, then updates the tiles.
    void OnGpsData(int kind);
    // Centres the tile block in the client area.
    void OnSize();

    // The tile with this ID, or null.
    CUniButton* TileById(int nID);

    // ITripView: each value goes onto its tile, which is repainted at once.
    void ShowOdometer(int k, double km) override;
    void ShowSpeed(double kmh, COLORREF face) override;
    void ShowMaxSpeed(double kmh) override;
    void ShowAccel(double mps2) override;
    void ShowMaxAccel(double mps2) override;
    void ShowMinAccel(double mps2) override;
    void ShowRunTime(double seconds) override;
    void ShowBestSpeedRun(double seconds) override;
    void ShowBestDistanceRun(double seconds) override;

    QString m_strStatus = QStringLiteral("Ожидание...");
    // Odometers, acceleration meter, speed control, extremes and best times.
    CTripComputer m_trip;
    int m_nLayoutWidth = 0;  // the tile block, once the tiles exist
    int m_nLayoutHeight = 0;
    IGpsNotify* m_hWndMain = nullptr;  // notification target of the GPS link

    CUniButton m_btnStatus;
    CUniButton m_btnPosition;
    CUniButton m_btnAccelTitle;
    CUniButton m_btnAccel;
    CUniButton m_btnAccelMax;
    CUniButton m_btnAccelMin;
    CUniButton m_btnRunTitle;
    CUniButton m_btnRunSpeed;
    CUniButton m_btnRunDistance;
    CUniButton m_btnSpeedTitle;
    CUniButton m_btnSpeed;
    CUniButton m_btnSpeedMax;
    CUniButton m_btnOdoTitle;
    CUniButton m_btnOdo1;
    CUniButton m_btnOdo2;
    CUniButton m_btnOdo3;

    // The receiver's feed was stale at the last notification: the speed tile shows it.
    bool m_bFeedStale = false;
    COLORREF m_clrSpeedFace = CSpeedControl::kColourOff;  // the face of the last ShowSpeed

    // The odometer calibration dialog while it is open; it gets every RMC fix first.
    CSetOdomDlg* m_pOdomDlg = nullptr;
    int m_nTimerId = 0;  // the warning timer

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void CreateTiles();
    void ShowSpeedMode(const char* modeText);
    void ShowPosition(const char* latitude, const char* longitude, double course);
    void ShowStatus(const char* status);
    // The speed tile's look for a stale or a live feed, when the feed changed from one to the other.
    void ShowFeedState(bool bStale);
    void ShowRunResults(const AccelRunResults& results);
    // Gives a valid RMC fix to the odometer calibration dialog while it is open.
    void FeedCalibration(const GpsSnapshot& gps);
    // Asks for a paint of the tile when its look changed. While a notification is handled, the
    // tile is kept for the paint of the changed tiles instead (see PaintChangedTiles).
    void RedrawIfChanged(CUniButton& tile);
    // Paints the tiles that notifications changed, at once and in one flush.
    void PaintChangedTiles();
    // Hands over the held notifications whose kind is not also waiting in the queue; bBeforeRmc:
    // to be followed at once by an RMC's handling.
    void HandHeldOver(bool bBeforeRmc);
    void SetLine(CUniButton& tile, int nIndex, const QString& text, const LogFont& font);
    void SetCaption(CUniButton& tile, const QString& text, const LogFont& font);
    // theApp's shared fonts, for the dialogs the dashboard opens.
    static SharedFonts AppFonts();
    // The flag of m_bPending that a notification of this kind uses.
    static std::size_t PendingSlot(int kind);

    // Per kind (0 status and unknown kinds, 1 GGA, 2 RMC, 4 VTG): a notification is posted and
    // not yet handled. Set by the reader thread, cleared by the UI thread.
    std::array<std::atomic<bool>, 5> m_bPending{};
    // Tiles whose look notifications changed and that are not painted yet. An RMC paints them
    // at once (its speed and trip values are what the driver watches); the status and position
    // of the other sentences wait for it, or for m_paintTimer when no RMC comes: at 10 Hz one
    // paint a fix instead of one a sentence.
    std::vector<CUniButton*> m_changedTiles;
    QBasicTimer m_paintTimer;
    bool m_bHandlingNotification = false;
    // After an RMC is handled, the GGA and VTG sentences of the next kHoldMs are held instead
    // of waking the UI thread each (at 10 Hz the next RMC comes first and hands them over; its
    // own handler shows the same status and position they would). m_paintTimer ends the hold.
    // Both flags are set on one thread and read on the other.
    std::atomic<bool> m_bHoldArmed{false};
    std::array<std::atomic<bool>, 5> m_bHeld{};  // by PendingSlot

    // Settings commands, in VerstelDlgSettings.cpp.
    void OnSpeedSettings();
    void OnOdometerSettings();
    void OnGpsSettings();
    void OnNewCamera();
    void OnAccelSettings();
};

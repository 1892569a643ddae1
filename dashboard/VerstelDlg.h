#pragma once
#include "app/RmcFeed.h"
#include "cameras/CameraStore.h"
#include "cameras/CameraWarner.h"
#include "dashboard/CoalescerHost.h"
#include "dashboard/GpsDataEvent.h"
#include "dashboard/NotifyCoalescer.h"
#include "dashboard/TripKeeping.h"
#include "gps/GpsNotify.h"
#include "platform/Backlight.h"
#include "platform/SystemTime.h"
#include "trip/ScreenLook.h"
#include "trip/TripComputer.h"
#include "trip/TripView.h"
#include "ui/MyDialog.h"
#include "ui/UniButton.h"

#include <QBasicTimer>
#include <QEvent>
#include <QString>

#include <optional>
#include <vector>

struct AccelRunResults;
struct TimedRun;
struct GpsSnapshot;
class CSetOdomDlg;

// The program's main window: sixteen tiles showing the GPS status, speed, position,
// odometers, acceleration and run times. It owns the trip computer, starts the GPS link
// when it opens and stops it when it closes, and repeats the speed warning every 1.5 s.
//
// The tiles are laid out by dashboard/DashboardTiles.cpp. GPS notifications go through a
// CNotifyCoalescer, an RMC into the trip measurements through a CRmcFeed. Commands of the
// tiles arrive in OnCommand. The resets and the speed-mode tap live in VerstelDlg.cpp; the
// commands that open the settings dialogs (1009, 1011, 1015, 1021) live in
// dashboard/VerstelDlgSettings.cpp; the speed cameras (the new-camera dialog, 1016, and the
// warning of a camera ahead on the position tile) in dashboard/VerstelDlgCameras.cpp; the
// day's and the night's colours in dashboard/VerstelDlgLook.cpp.
class CVerstelDlg : public CMyDialog, public IGpsNotify, public ITripView, private ICoalescerHost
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
    // Ends the dialog (the close box through OnClose, or Escape) with the trip values written.
    void OnCancel() override;

    // Called on the reader thread: hands the notification to the coalescer, which posts it to
    // the UI thread, or not when one of its kind still waits there or it is held, and returns.
    void PostGpsData(int kind) override;
    // Centres the tile block in the client area.
    void OnSize();

    // The tile with this ID, or null.
    CUniButton* TileById(int nID);

    // ITripView: each value goes onto its tile. The tile is repainted at once, or, while a GPS
    // notification is handled, with the other tiles that notification changed.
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
    // Every RMC into the trip computer and the precise run timer.
    CRmcFeed m_feed{m_trip};
    // The trip values kept across restarts: taken back when the window opens, written after
    // the fixes that changed them (at most every 10 s), at once after a reset, and at the close.
    CTripKeeping m_keeping{m_trip};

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
    // The cameras of cameras.txt in the working directory, and the warning of the one ahead.
    CCameraStore m_cameras;
    CCameraWarner m_cameraWarner{m_cameras.Index()};
    // Day or night colours, by the settings' choice and the sun.
    CScreenLook m_look;
    // Dimmed at night when the settings ask for it; made when the window opens.
    std::optional<CBacklight> m_backlight;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void CreateTiles();
    // The value tiles' taps: the value back to its start. False for any other ID.
    bool ResetByTap(int nID);
    void ShowSpeedMode(const char* modeText);
    void ShowPosition(const char* latitude, const char* longitude, double course);
    void ShowStatus(const char* status);
    // The speed tile's look for a stale or a live feed, when the feed changed from one to the other.
    void ShowFeedState(bool bStale);
    // The results dialogs of a standing start and of a braking run (VerstelDlgRuns.cpp).
    void ShowRunResults(const AccelRunResults& results);
    void ShowBrakingResults(const TimedRun& run, int showMs);
    // Puts the run targets in force on their tiles' first lines.
    void ShowRunTargets();
    // Gives a valid RMC fix to the odometer calibration dialog while it is open.
    void FeedCalibration(const GpsSnapshot& gps);
    // Asks for a paint of the tile when its look changed. While a notification is handled, the
    // tile is kept for the paint of the changed tiles instead (see PaintChangedTiles).
    void RedrawIfChanged(CUniButton& tile);
    void SetLine(CUniButton& tile, int nIndex, const QString& text, const LogFont& font);
    void SetCaption(CUniButton& tile, const QString& text, const LogFont& font);
    // Starts the GPS link with the stored port and speed, notifying this window.
    void StartGps();

    // ICoalescerHost
    void PostNotification(int kind) override;
    void HandOverHeld(int kind, bool bCoveredByRmc) override;
    // Copies the receiver's values under its lock, then updates the tiles.
    bool ShowNotification(int kind) override;
    void PaintChangedTiles() override;
    void StartPaintTimer(int ms) override;
    void StopPaintTimer() override;

    CNotifyCoalescer m_coalescer{*this};
    // Tiles whose look notifications changed and that are not painted yet.
    std::vector<CUniButton*> m_changedTiles;
    QBasicTimer m_paintTimer;

    // Settings commands, in VerstelDlgSettings.cpp.
    void OnSpeedSettings();
    void OnOdometerSettings();
    void OnGpsSettings();
    void OnAccelSettings();

    // Speed cameras, in VerstelDlgCameras.cpp.
    // Reads the cameras file and whether warnings are on.
    void LoadCameras();
    // Keeps the fix at the tap and adds it as a camera when the dialog is saved.
    void OnNewCamera();
    // An RMC: the camera ahead, and its sound when one has just come ahead.
    void WatchCameras(const GpsSnapshot& gps);
    // While a camera is ahead, puts it on the position tile and returns true.
    bool ShowCameraAhead();
    // The sound of the warning timer's tick: the camera's while the car is faster than its
    // limit, else speed control's; null for silence.
    const char* WarningSound() const;

    // Colours, in VerstelDlgLook.cpp.
    // The look at the start: the choice of the settings, else by the sun at the kept position.
    void StartLook();
    // A valid RMC: the look by the sun there and then.
    void WatchSun(const GpsSnapshot& gps);
    // Puts the look in force on the dashboard and on every dialog open over it.
    void ShowLook();
};

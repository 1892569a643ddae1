#pragma once
#include "platform/SystemTime.h"
#include "trip/AccelMeter.h"
#include "trip/GeoPoint.h"
#include "trip/Odometer.h"
#include "trip/SpeedControl.h"
#include "trip/TripRecord.h"
#include "trip/TripView.h"

#include <optional>

// The dashboard's trip values and what each RMC fix does to them: three odometers, the
// speed and its warning, the highest speed, the acceleration meter, its extremes and the
// best run times. Every change is reported to the view as it happens.
class CTripComputer
{
public:
    static constexpr double kNoBestTime = TripRecord::kNoBestTime;  // s

    // Starts with odometer factor 1.0, the run targets 100 km/h and 402 m and results shown
    // for 3 s; the owner pushes its settings in through the setters below.
    explicit CTripComputer(ITripView* view = nullptr);
    void SetView(ITripView* view) { m_pView = view; }

    // One RMC fix, after the calibration dialog has had it. The acceleration meter may call
    // its run-ended callback in the middle; a nested OnRmc from there is handled in full.
    // An RMC without a valid fix (status 'V') brings no new speed or time: the speed, its
    // warning and the highest speed are shown from the values as they stand, and the
    // odometers and the acceleration meter take no step. The position serves the odometers
    // over a long gap between valid fixes.
    void OnRmc(double speed, SystemTime time, int altitude, bool valid = true,
               std::optional<GeoPoint> where = std::nullopt);

    // Back to "no previous reading" for the three odometers (the dashboard's start).
    void ResetOdometers();
    void ResetDistance(int k);  // k = 1, 2, 3
    void ResetMaxSpeed();
    void ResetMaxAccel();
    void ResetMinAccel();
    void ResetBestSpeedRun();  // also the meter's own time, so the next fix does not bring it back
    void ResetBestDistanceRun();
    void SetRunTargets(int speedKmh, int distanceM);
    // New targets confirmed by the driver: the best time of each target that differs from the
    // one in force goes back to kNoBestTime, since it was taken for another target.
    void ChangeRunTargets(int speedKmh, int distanceM);
    void SetRunShowTime(int ms);            // 0 or less: a finished run shows no results
    void SetOdometerFactor(double factor);  // the three trip odometers only
    COdometer& Odometer(int k);

    // The values kept across restarts, as they stand.
    TripRecord Record() const;
    // Takes kept values back and shows each one. The odometers start again without a previous
    // reading, so that the first fix is a new baseline: nothing is counted for the time the
    // program was not running. A best time taken for another target than the one in force is
    // not taken back.
    void Restore(const TripRecord& record);

    COdometer m_odometer1;
    COdometer m_odometer2;
    COdometer m_odometer3;
    CAccelMeter m_accel;
    CSpeedControl m_speedControl;
    double m_dSpeed = 0.0;
    double m_dMaxSpeed = 0.0;
    double m_dMaxAccel = 0.0;
    double m_dMinAccel = 0.0;
    double m_dBestSpeedRun = kNoBestTime;
    double m_dBestDistanceRun = kNoBestTime;
    // Where and when the last valid fix was (kept across restarts for features that need them
    // before the first fix); the time's year is 1900 until one came.
    std::optional<GeoPoint> m_lastPosition;
    SystemTime m_stLastFix;

private:
    // Stands in when no view is set, so that every step can report unconditionally.
    struct NullView final : ITripView
    {
        void ShowOdometer(int, double) override {}
        void ShowSpeed(double, COLORREF) override {}
        void ShowMaxSpeed(double) override {}
        void ShowAccel(double) override {}
        void ShowMaxAccel(double) override {}
        void ShowMinAccel(double) override {}
        void ShowRunTime(double) override {}
        void ShowBestSpeedRun(double) override {}
        void ShowBestDistanceRun(double) override {}
    };

    ITripView& View() { return m_pView ? *m_pView : m_nullView; }

    ITripView* m_pView;
    NullView m_nullView;
};

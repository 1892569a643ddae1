#pragma once
#include "platform/SystemTime.h"
#include "trip/Odometer.h"

#include <cstdint>
#include <functional>
#include <optional>

// What the run results dialog shows when a run has ended.
struct AccelRunResults
{
    double dTimeToSpeed = 0.0;     // s, not limited to 99.9
    double dTimeToDistance = 0.0;  // s, not limited to 99.9
    int nAltMin = 0;               // m relative to the start
    int nAltMax = 0;
    int nAutoCloseTime = 0;  // ms
};

// Acceleration between consecutive fixes, and standing-start runs: armed at a standstill,
// started by the first moving fix, ended when the target speed and distance are both reached.
// Fixes step by the rule of CFixClock, through the meter's odometer: a held fix is ignored;
// a gap or a clock that went back gives no acceleration and ends a run or an armed
// standstill without results.
class CAccelMeter
{
public:
    enum {
        ACCEL_IDLE = 0,
        ACCEL_ARMED = 1,
        ACCEL_RUNNING = 2
    };
    // 99.9 s in 100-ns units: the longest time kept, and "target not met".
    static constexpr std::int64_t kNoTime = 999000000;

    // Returns m_dAccel in m/s². May call m_onRunEnded before it returns, with every field
    // already updated for this fix; the callback may run an event loop that calls Update again.
    double Update(int altitude, double speed, SystemTime time);

    // Called when a run ends and m_nShowTime is above 0; the dashboard shows the results.
    std::function<void(const AccelRunResults&)> m_onRunEnded;
    // Called for every run that ends, whatever m_nShowTime, before m_onRunEnded; it must not
    // run an event loop.
    std::function<void(const AccelRunResults&)> m_onRunCompleted;

    double m_dLastSpeed = 0.0;
    double m_dAccel = 0.0;
    double m_dTargetSpeed = 100.0;     // km/h
    double m_dTargetDistance = 402.0;  // m
    int m_nShowTime = 3000;            // ms the results stay on screen; 0 or less: not shown
    SystemTime m_stLastTime;
    SystemTime m_stRunStart;
    std::int64_t m_llElapsed = 0;
    std::int64_t m_llTimeToSpeed = kNoTime;
    std::int64_t m_llTimeToDistance = kNoTime;
    COdometer m_odo;
    bool m_bWaitSpeed = false;     // a run is waiting for its target speed
    bool m_bWaitDistance = false;  // a run is waiting for its target distance
    int m_nState = ACCEL_IDLE;
    int m_nStartAltitude = 0;
    int m_nAltMin = 0;
    int m_nAltMax = 0;

private:
    void StartRun(int altitude, SystemTime time);
    void TrackRun(int altitude, double speed, SystemTime time);
    bool EndRunIfDone(AccelRunResults& results);
};

#pragma once
#include "platform/SystemTime.h"
#include "trip/FixClock.h"
#include "trip/RunFixInfo.h"
#include "trip/RunQuality.h"
#include "trip/SpeedCurve.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// Standing-start run times between fixes, to a fraction of the fix interval. Fed with the same
// fixes as CAccelMeter (speed km/h, GPS time) and following the same run rules (fixes step by
// CFixClock; a run is armed by a fix at exactly 0 km/h, started by the next moving fix, and
// given up over a gap or a clock that went back; a held fix is ignored), but on its own.
//
// The speed between fixes is a CSpeedCurve through the last fix at rest and the run's moving
// fixes: the vehicle leaves rest where that curve's speed leaves 0.
//  - Target speed: the moment the curve reaches it, in the interval whose end fix is the
//    first at or above it.
//  - Target distance: the moment the curve's distance from the start reaches it.
//  - Trap speed: the mean speed over the last kTrapM before the target distance (all of it
//    when shorter), from the moments the curve's distance reaches both ends.
//  - Rollout (off by default): the clock starts when the first 0.3 m are covered, and the
//    target distance is counted from there, as on a drag strip's start line.
// Times are seconds from the clock's start; a target not reached has no time. The fix quality
// is that of the fixes from the last one at rest on; the slope is taken from the clock's start
// to the target distance. Every fix of a
// run reworks its times from all its fixes, so a start found from fewer than four moving fixes
// is refined as they arrive; the run ends when both targets have a time.
class CPreciseRunTimer
{
public:
    static constexpr double kRolloutM = 0.3;
    static constexpr double kTrapM = 20.0;
    // Fixes kept for one run (two minutes at 10 Hz, beyond the meter's 99.9 s); a run still
    // open after that many has its open targets not reached.
    static constexpr std::size_t kMaxFixes = 1200;

    struct Results
    {
        std::optional<double> timeToSpeed;     // s
        std::optional<double> timeToDistance;  // s
        std::optional<double> trapSpeed;       // km/h, with timeToDistance
        RunQualityFigures quality;             // slope with timeToDistance
    };

    void Update(double speed, SystemTime time, const RunFixInfo& info = {});
    // Of the current run, or of the last when none is running; empty before the first run.
    const Results& LastResults() const { return m_results; }
    bool Running() const { return m_bRunning; }

    // The speed model of the run of LastResults, for drawing it; it stays after the run has
    // ended, until a fix at rest or a long gap. Times are seconds since the run's last fix at rest.
    bool HasModel() const { return m_curve.HasCurve(); }
    std::int64_t RestTime() const { return m_llRest; }  // 100-ns time of the last fix at rest
    // Where the speed leaves 0.
    double LeftRest() const { return HasModel() ? m_curve.Start() : 0.0; }
    double LastFixTime() const { return m_curve.Samples().empty() ? 0.0 : m_curve.Samples().back().t; }
    // Where the clock started (LeftRest, or with the rollout the end of its 0.3 m); none
    // while the rollout is not yet covered.
    std::optional<double> ClockStart() const { return m_clockStart; }
    // km/h at t: 0 before LeftRest, the last fix's speed after that fix.
    double SpeedAt(double t) const { return HasModel() ? m_curve.SpeedAt(t) : 0.0; }

    double m_dTargetSpeed = 100.0;     // km/h
    double m_dTargetDistance = 402.0;  // m
    bool m_bRollout = false;

private:
    void Evaluate();
    void GiveUp();

    CFixClock m_fixClock;
    // The last fix at rest at 0 s, then the run's moving fixes; kept after the run has ended
    // until the next fix at rest or a gap.
    CSpeedCurve m_curve;
    std::int64_t m_llRest = 0;  // 100-ns time of the last fix at rest
    RunFixInfo m_restInfo;      // of that fix
    CRunQuality m_quality;      // of the run's fixes, on the curve's times
    bool m_bArmed = false;
    bool m_bRunning = false;
    Results m_results;
    std::optional<double> m_clockStart;  // s since the last fix at rest
};

#pragma once
#include "platform/SystemTime.h"
#include "trip/FixClock.h"
#include "trip/RunFixInfo.h"
#include "trip/RunQuality.h"
#include "trip/SpeedCurve.h"
#include "trip/TimedRun.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// Braking runs from the target speed down to rest, timed on the speed model of the precise
// run timer (a CSpeedCurve through the fixes, stepped by CFixClock).
//  - Armed by every fix at or above the target speed: the run's fixes start again from it.
//  - The run starts where the curve, falling, crosses the target speed and ends where it comes
//    to rest, at the next fix at exactly 0 km/h; its distance is the curve's between the two.
//  - A fix more than kRiseToDrop above the lowest speed since arming is acceleration: the run
//    is dropped, and the speed must reach the target again. So are a gap between fixes, a
//    clock that went back and a run longer than kMaxFixes fixes; a held fix is ignored.
class CBrakingMeter
{
public:
    // Well above the receiver's speed noise, well below any deliberate acceleration.
    static constexpr double kRiseToDrop = 1.0;  // km/h
    static constexpr std::size_t kMaxFixes = 1200;

    // The run this fix completed, if any.
    std::optional<TimedRun> Update(double speed, SystemTime time, const RunFixInfo& info = {});
    bool Armed() const { return m_bArmed; }

    // The fixes of the last completed run or of the one going on, for drawing it; times are
    // seconds since Origin(), the 100-ns GPS time of the fix that armed it.
    const CSpeedCurve& Curve() const { return m_curve; }
    std::int64_t Origin() const { return m_llOrigin; }

    double m_dTargetSpeed = 100.0;  // km/h

private:
    std::optional<TimedRun> Complete();

    CFixClock m_fixClock;
    CSpeedCurve m_curve;
    CRunQuality m_quality;
    std::int64_t m_llOrigin = 0;
    double m_dLowest = 0.0;
    bool m_bArmed = false;
    std::optional<GeoPoint> m_where;  // of the fix that armed the run
};

#pragma once
#include "platform/SystemTime.h"
#include "trip/FixClock.h"
#include "trip/GeoPoint.h"

#include <optional>

// Distance from GPS speed readings: the trapezoid between consecutive readings, scaled by
// the calibration factor. Readings step by the rule of CFixClock: one held there adds nothing
// and leaves the previous reading as the baseline. A step longer than CFixClock::kLongGap (a
// lost fix in between) adds the great-circle distance between the two readings' positions
// when both are known: the trapezoid of two speeds says nothing about a long gap.
class COdometer
{
public:
    // What the last Update did with its reading.
    enum class Step {
        First,      // no step: no baseline, or a time that is not a real date; now the baseline
        Trapezoid,  // a normal step of up to CFixClock::kLongGap
        Gap,        // a longer step: great circle, or trapezoid without positions
        Held,       // held by the fix clock: nothing added, baseline kept
        Rebased,    // the fix clock went back: the new baseline, no step
    };

    explicit COdometer(double factor = 1.0)
        : m_dFactor(factor)
    {}

    // Returns the distance in km. A time that is not a real date (month 0, day 0) adds no
    // step, before or after it, but is still stored as the previous reading. The position is
    // used only for a step longer than CFixClock::kLongGap.
    double Update(double speed, SystemTime time, std::optional<GeoPoint> where = std::nullopt);
    // Back to "no previous reading"; the factor stays.
    void Reset();
    // Distance to 0 only: the next Update adds the step from the last reading.
    void ResetDistance() { m_dDistance = 0.0; }
    // Distance already counted is not rescaled.
    void SetFactor(double factor) { m_dFactor = factor; }
    Step LastStep() const { return m_nLastStep; }

    double m_dDistance = 0.0;   // km
    double m_dLastSpeed = 0.0;  // km/h
    double m_dFactor;
    SystemTime m_stLastTime;  // of the previous reading; SystemTime{} when there is none

    // The clock the readings step by; its Interval is that of the last step.
    const CFixClock& Clock() const { return m_clock; }

private:
    CFixClock m_clock;
    std::optional<GeoPoint> m_lastWhere;
    Step m_nLastStep = Step::First;
};

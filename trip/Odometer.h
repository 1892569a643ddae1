#pragma once
#include "platform/SystemTime.h"
#include "trip/GeoPoint.h"

#include <cstdint>
#include <optional>

// Distance from GPS speed readings: the trapezoid between consecutive readings, scaled by
// the calibration factor. Times come from the GPS, never from the computer's clock.
//
// The previous reading is the baseline of the next step. A reading whose time is not later
// than the baseline (a repeated or backward second, a date that arrives after midnight's
// time) adds nothing and leaves the baseline as it was, so a date that catches up a few
// seconds later bridges the gap with one normal step. A clock that stays behind the baseline
// for more than kLongGap of its own readings is taken as the new baseline, without a step.
// A step longer than kLongGap (a lost fix in between) adds the great-circle distance between
// the two readings' positions when both are known: the trapezoid of two speeds says nothing
// about a long gap.
class COdometer
{
public:
    // What the last Update did with its reading.
    enum class Step {
        First,      // no step: no baseline, or a time that is not a real date; now the baseline
        Trapezoid,  // a normal step of up to kLongGap
        Gap,        // a step longer than kLongGap: great circle, or trapezoid without positions
        Held,       // time not later than the baseline: nothing added, baseline kept
        Rebased,    // behind the baseline for longer than kLongGap: the new baseline, no step
    };
    static constexpr std::int64_t kLongGap = 50000000;  // 5 s in 100-ns units

    explicit COdometer(double factor = 1.0)
        : m_dFactor(factor)
    {}

    // Returns the distance in km. A time that is not a real date (month 0, day 0) adds no
    // step, before or after it, but is still stored as the previous reading. The position is
    // used only for a step longer than kLongGap.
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
    SystemTime m_stLastTime;  // year 1900: no previous reading

private:
    void TakeAsBaseline(double speed, SystemTime time, std::optional<GeoPoint> where);

    std::optional<GeoPoint> m_lastWhere;
    std::optional<std::int64_t> m_llBehindSince;  // earliest time of the readings behind the baseline
    Step m_nLastStep = Step::First;
};

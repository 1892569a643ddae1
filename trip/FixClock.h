#pragma once
#include "platform/SystemTime.h"

#include <cstdint>
#include <optional>

// How each fix's GPS time stands to the fixes before it: the one rule by which the odometer,
// the acceleration meter and the precise run timer step from fix to fix. Times come from the
// GPS, never from the computer's clock.
//
// The clock keeps a baseline, the time of the last fix it took:
//  - A time that is not a real date (month 0, day 0, 30 February, or year 1900, which is what
//    a SystemTime holds before any time was set) tells nothing: the clock stays as it was.
//  - The first real time becomes the baseline.
//  - A later time is a step from the baseline, normal up to kLongGap and a gap beyond it (a
//    lost fix in between), and becomes the baseline.
//  - A time not later than the baseline (a repeated or backward second, a time past midnight
//    that comes before its date has advanced) is held: the baseline stays, so a date that
//    catches up a few seconds later bridges the wait with one normal step. When the held
//    times span more than kLongGap, counted from the earliest of them, the clock really went
//    back: that time is the new baseline, without a step.
class CFixClock
{
public:
    // The unit of SystemTimeToFileTime: 100 ns.
    static constexpr std::int64_t kTicksPerSecond = 10000000;
    static constexpr std::int64_t kLongGap = 5 * kTicksPerSecond;

    enum class Step {
        NoTime,   // not a real date: nothing changes
        First,    // no baseline before: now the baseline
        Normal,   // later than the baseline by up to kLongGap: now the baseline
        Gap,      // later by more than kLongGap: now the baseline
        Held,     // not later than the baseline: the baseline stays
        Rebased,  // behind the baseline for longer than kLongGap: the new baseline, no step
    };

    // Classifies the time against the baseline and moves the baseline as the step says.
    Step Take(const SystemTime& time);
    // Back to no baseline: the next real time is First.
    void Forget();

    // Ticks of the baseline; none before the first real time and after Forget.
    std::optional<std::int64_t> Baseline() const { return m_llBaseline; }
    // Ticks from the previous baseline to the last time taken when it was a Normal step or a
    // Gap; 0 after any other step.
    std::int64_t Interval() const { return m_llInterval; }

    // Ticks of a real date, none for a time that is not one (see above).
    static std::optional<std::int64_t> Ticks(const SystemTime& time);
    static double Seconds(std::int64_t ticks) { return static_cast<double>(ticks) / kTicksPerSecond; }

private:
    std::optional<std::int64_t> m_llBaseline;
    std::optional<std::int64_t> m_llBehindSince;  // the earliest of the held times since the last step
    std::int64_t m_llInterval = 0;
};

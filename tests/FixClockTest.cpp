/*
 * Checks how a clock driven by the receiver's own times sorts each new time against the last
 * accepted one, the baseline. Take does the sorting and changes the state that Interval and
 * Baseline then report, so the order of the times fed in decides the result. A time that isn't
 * ahead of the baseline is held until the held times span more than 5 s; then the clock accepts
 * the new time as its baseline. The table gives each case a fresh clock, and the later tests cover
 * forgetting that state and the tick arithmetic.
 */
#include "trip/FixClock.h"

#include "AppTripTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

using Step = CFixClock::Step;

// Ticks in a millisecond: 10,000, as a second has 10,000,000.
constexpr std::int64_t kMs = CFixClock::kTicksPerSecond / 1000;

// A failed conversion marks the test as failed but still returns, so the caller goes on with a
// meaningless value.
std::int64_t TicksOf(const SystemTime& time)
{
    std::int64_t ticks = 0;
    EXPECT_TRUE(SystemTimeToFileTime(time, &ticks));
    return ticks;
}

// The interval is nonzero just for Normal and Gap steps. Held and NoTime leave the baseline as it
// was; the other steps move it to the time classified.
struct ClockCase
{
    const char* name;
    std::vector<SystemTime> before;  // taken first
    SystemTime time;                 // the time classified
    Step step;
    std::int64_t intervalMs;
    std::optional<SystemTime> baseline;  // after it; none: no baseline
};

// At counts seconds from 12:00:00 on 1 May 2024, so 14:00:10 is 7200 s after At(10). The held span
// runs from the earliest held time, not the first one: after 20, 15 and 10, the time 15.5 is 5.5 s
// past 10 and rebases, though it is just 0.5 s past 15.
TEST(FixClockTest, ClassifiesEachTimeAgainstTheBaseline)
{
    const SystemTime noDate = MakeTime(2024, 0, 0, 12, 0, 11);
    const SystemTime lateEvening = MakeTime(2024, 1, 1, 23, 59, 59);
    // The time of day has wrapped but the date has not, so this lies almost 24 hours behind
    // lateEvening. Held times leave the baseline at 23:59:59, so when the date catches up at
    // 00:00:02 the step is 3 s and no time is lost.
    const SystemTime pastMidnightOldDate = MakeTime(2024, 1, 1, 0, 0, 1);
    // clang-format off
    const ClockCase cases[] = {
        {"first real time is the baseline", {}, At(10), Step::First, 0, At(10)},
        {"normal step of a second", {At(10)}, At(11), Step::Normal, 1000, At(11)},
        {"milliseconds count", {At(10)}, At(10.1), Step::Normal, 100, At(10.1)},
        {"5 s is still a normal step", {At(10)}, At(15), Step::Normal, 5000, At(15)},
        {"gap: a millisecond over 5 s", {At(10)}, At(15.001), Step::Gap, 5001, At(15.001)},
        {"long gap: parked two hours", {At(10)}, MakeTime(2024, 5, 1, 14, 0, 10), Step::Gap, 7200000,
         MakeTime(2024, 5, 1, 14, 0, 10)},
        {"held: the same second again", {At(10)}, At(10), Step::Held, 0, At(10)},
        {"held: a second back", {At(10)}, At(9), Step::Held, 0, At(10)},
        {"held: behind for exactly 5 s", {At(10), At(4)}, At(9), Step::Held, 0, At(10)},
        {"rebased: behind for over 5 s", {At(10), At(4)}, At(9.5), Step::Rebased, 0, At(9.5)},
        {"rebased: the span counts from the earliest held time", {At(20), At(15), At(10)}, At(15.5),
         Step::Rebased, 0, At(15.5)},
        {"a step forward starts the held span afresh", {At(10), At(4), At(11)}, At(9.5), Step::Held, 0, At(11)},
        {"after a rebase the next step is from the new baseline", {At(10), At(4), At(9.5)}, At(10.5),
         Step::Normal, 1000, At(10.5)},
        {"impossible time: month and day 0", {At(10)}, noDate, Step::NoTime, 0, At(10)},
        {"impossible time: 30 February", {At(10)}, MakeTime(2024, 2, 30, 12, 0, 11), Step::NoTime, 0, At(10)},
        {"impossible time: hour 24", {At(10)}, MakeTime(2024, 5, 1, 24, 0, 0), Step::NoTime, 0, At(10)},
        {"impossible time: year 1900, a time never set", {At(10)}, SystemTime{}, Step::NoTime, 0, At(10)},
        {"impossible time before any baseline leaves none", {}, noDate, Step::NoTime, 0, std::nullopt},
        {"impossible time between two steps is skipped", {At(10), noDate}, At(11), Step::Normal, 1000, At(11)},
        {"day change with the date advanced: one normal step", {MakeTime(2023, 12, 31, 23, 59, 59)},
         MakeTime(2024, 1, 1, 0, 0, 1), Step::Normal, 2000, MakeTime(2024, 1, 1, 0, 0, 1)},
        {"day change before the date advanced: held", {lateEvening}, pastMidnightOldDate, Step::Held, 0,
         lateEvening},
        {"day change: the date catching up bridges the wait in one step",
         {lateEvening, MakeTime(2024, 1, 1, 0, 0, 0), pastMidnightOldDate}, MakeTime(2024, 1, 2, 0, 0, 2),
         Step::Normal, 3000, MakeTime(2024, 1, 2, 0, 0, 2)},
        {"day change: a date that never advances is rebased after 5 s",
         {lateEvening, MakeTime(2024, 1, 1, 0, 0, 0), MakeTime(2024, 1, 1, 0, 0, 5)},
         MakeTime(2024, 1, 1, 0, 0, 5, 1), Step::Rebased, 0, MakeTime(2024, 1, 1, 0, 0, 5, 1)},
    };
    // clang-format on
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        CFixClock clock;
        // These results are ignored; the calls just build up the baseline and held span the case
        // starts from.
        for (const SystemTime& t : c.before)
            clock.Take(t);
        EXPECT_EQ(clock.Take(c.time), c.step);
        EXPECT_EQ(clock.Interval(), c.intervalMs * kMs);
        EXPECT_EQ(clock.Baseline(), c.baseline ? std::optional(TicksOf(*c.baseline)) : std::nullopt);
        // Ticks must refuse exactly the times that Take classes as NoTime.
        EXPECT_EQ(CFixClock::Ticks(c.time).has_value(), c.step != Step::NoTime);
    }
}

// After Forget, the same 10 s that was the baseline before counts as a first time again, not as a
// held one.
TEST(FixClockTest, ForgetDropsTheBaselineAndTheHeldSpan)
{
    CFixClock clock;
    clock.Take(At(10));
    EXPECT_EQ(clock.Take(At(4)), Step::Held);
    clock.Forget();
    EXPECT_EQ(clock.Baseline(), std::nullopt);
    EXPECT_EQ(clock.Take(At(10)), Step::First);
    // Counted from 4 s, the span would be over 5 s; it starts again at 9.5 s.
    EXPECT_EQ(clock.Take(At(9.5)), Step::Held);
}

TEST(FixClockTest, TicksAndSeconds)
{
    EXPECT_EQ(CFixClock::Ticks(At(1.25)), TicksOf(At(1.25)));
    // 1.25 s at 10,000,000 ticks a second is 12,500,000 ticks.
    EXPECT_EQ(*CFixClock::Ticks(At(1.25)) - *CFixClock::Ticks(At(0)), 12500000);
    EXPECT_DOUBLE_EQ(CFixClock::Seconds(CFixClock::kLongGap), 5.0);
    // The sign is kept, so a step backwards gives negative seconds.
    EXPECT_DOUBLE_EQ(CFixClock::Seconds(-2500000), -0.25);
}

}  // namespace

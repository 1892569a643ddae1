// When the trip values are written, in simulated time: at most every 10 s while they change,
// never while parked, at once after a reset tap, what differs at a clean stop; the file never
// lags what the driver saw by more than the last 10 s, and a failing write is told once per
// reason.
#include "trip/TripSaver.h"

#include "trip/TripComputer.h"

#include "AppTripTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kFixMs = 100;

struct Write
{
    std::int64_t atMs;
    TripRecord record;
};

// A saver whose writes land in a list, each failing with the text failNext gives (if any).
struct CRecordingSaver
{
    std::vector<Write> writes;
    std::vector<std::string> reports;
    std::vector<std::int64_t> attempts;
    std::int64_t nowMs = 0;
    std::function<std::string()> failNext;
    CTripSaver saver{[this](const TripRecord& r) {
                         attempts.push_back(nowMs);
                         const std::string failure = failNext ? failNext() : std::string();
                         if (failure.empty())
                             writes.push_back({nowMs, r});
                         return failure;
                     },
                     [this](const std::string& line) { reports.push_back(line); }, TripRecord{}};

    void Update(const TripRecord& r, std::int64_t at)
    {
        nowMs = at;
        saver.Update(r, at);
    }
    // Calls Update at DueAt as the owner's timer does, for every due time up to (not at) t.
    void RunTimerUntil(const CTripComputer& trip, std::int64_t t)
    {
        while (saver.DueAt() && *saver.DueAt() < t) {
            const std::int64_t due = *saver.DueAt();
            Update(trip.Record(), std::max(due, nowMs));
            // Called at its due time, the saver has written (or tried): the next one is later.
            if (saver.DueAt() == due) {
                ADD_FAILURE() << "nothing was written at the due time " << due;
                return;
            }
        }
    }
};

// A fix at the simulated moment ms, at a position moved a little with every fix.
void Fix(CTripComputer& trip, std::int64_t ms, double kmh)
{
    const double s = static_cast<double>(ms) / 1000.0;
    trip.OnRmc(kmh, At(s), 150, true, GeoPoint{55.75 + s * 1e-5, 37.62});
}

// A drive of 10 min at 10 Hz, seeded: speeds that wander, stops, and spells without fixes, with
// the timer called at DueAt. After every event the file (the last write) holds the odometer
// as it was shown at some moment of the last 10 s, never more than it shows now.
TEST(TripSaverTest, WritesAtMostEveryPeriodAndLagsAtMostOnePeriod)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        CTripComputer trip;
        CRecordingSaver rec;
        std::map<std::int64_t, double> shown;  // moment -> odometer 1 on the tile from then on
        shown[std::numeric_limits<std::int64_t>::min()] = 0.0;
        const auto shownAt = [&](std::int64_t t) { return std::prev(shown.upper_bound(t))->second; };
        double kmh = 0.0;
        for (std::int64_t t = 0; t < 600000; t += kFixMs) {
            rec.RunTimerUntil(trip, t);
            const int what = std::uniform_int_distribution<int>(0, 999)(random);
            if (what < 2)
                t += std::uniform_int_distribution<std::int64_t>(1, 300)(random) * kFixMs;  // no fixes
            else if (what < 5)
                kmh = 0.0;  // a stop
            else
                kmh = std::clamp(kmh + std::normal_distribution<double>(0.5, 3.0)(random), 0.0, 180.0);
            rec.RunTimerUntil(trip, t);
            Fix(trip, t, kmh);
            shown[t] = trip.m_odometer1.m_dDistance;
            rec.Update(trip.Record(), t);

            const double onDisk = rec.writes.empty() ? 0.0 : rec.writes.back().record.odometerKm[0];
            ASSERT_LE(onDisk, shown[t]) << "at " << t;
            ASSERT_GE(onDisk, shownAt(t - CTripSaver::kPeriodMs)) << "at " << t;
        }
        ASSERT_GT(rec.writes.size(), 40u);
        for (std::size_t i = 1; i < rec.writes.size(); ++i)
            ASSERT_GE(rec.writes[i].atMs - rec.writes[i - 1].atMs, CTripSaver::kPeriodMs) << i;
        EXPECT_TRUE(rec.reports.empty());
    }
}

// Parked with the engine running: fixes keep coming at speed 0 from a position that jitters.
TEST(TripSaverTest, ParkedWithFixesArrivingWritesNothing)
{
    const struct
    {
        const char* name;
        std::int64_t driveMs;  // before parking
    } cases[] = {
        {"parked from the start", 0},
        {"parked after a drive", 30000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTripComputer trip;
        CRecordingSaver rec;
        std::int64_t t = 0;
        for (; t < c.driveMs; t += kFixMs) {
            Fix(trip, t, 50.0);
            rec.Update(trip.Record(), t);
            rec.RunTimerUntil(trip, t + kFixMs);
        }
        // The stop itself changes values (the last distance step, the deceleration): one write
        // for it, within the period.
        const std::size_t beforeStop = rec.writes.size();
        const std::int64_t stopMs = t;
        for (; t < stopMs + 60000 + CTripSaver::kPeriodMs; t += kFixMs) {
            trip.OnRmc(0.0, At(static_cast<double>(t) / 1000.0), 150, true,
                       GeoPoint{55.75 + (t % 700 == 0 ? 1e-6 : 0.0), 37.62});
            rec.Update(trip.Record(), t);
            rec.RunTimerUntil(trip, t + kFixMs);
        }
        std::size_t parkedWrites = 0;
        for (const Write& w : rec.writes)
            parkedWrites += w.atMs >= stopMs + CTripSaver::kPeriodMs ? 1 : 0;
        EXPECT_EQ(parkedWrites, 0u);
        EXPECT_LE(rec.writes.size(), beforeStop + (c.driveMs > 0 ? 1u : 0u));
        EXPECT_FALSE(rec.saver.DueAt().has_value());
        // The clean stop then writes where the car stands.
        rec.nowMs = t;
        rec.saver.SaveIfChanged(trip.Record(), t);
        ASSERT_FALSE(rec.writes.empty());
        EXPECT_TRUE(rec.writes.back().record.lastPosition == trip.m_lastPosition);
    }
}

TEST(TripSaverTest, ResetTapWritesAtOnce)
{
    CTripComputer trip;
    CRecordingSaver rec;
    Fix(trip, 0, 50.0);
    Fix(trip, 1000, 50.0);
    rec.Update(trip.Record(), 1000);  // the first change: written at once
    ASSERT_EQ(rec.writes.size(), 1u);
    Fix(trip, 2000, 60.0);
    rec.Update(trip.Record(), 2000);  // waits for 11000
    EXPECT_EQ(rec.writes.size(), 1u);
    EXPECT_EQ(rec.saver.DueAt(), std::optional<std::int64_t>(11000));

    trip.ResetDistance(2);
    rec.nowMs = 3000;
    rec.saver.Save(trip.Record(), 3000);
    ASSERT_EQ(rec.writes.size(), 2u);
    EXPECT_EQ(rec.writes[1].record.odometerKm[1], 0.0);
    EXPECT_EQ(rec.writes[1].record.dMaxSpeed, 60.0);  // what was pending goes along
    EXPECT_FALSE(rec.saver.DueAt().has_value());
    // The next change waits a whole period from the tap's write.
    Fix(trip, 4000, 60.0);
    rec.Update(trip.Record(), 4000);
    EXPECT_EQ(rec.writes.size(), 2u);
    EXPECT_EQ(rec.saver.DueAt(), std::optional<std::int64_t>(13000));
}

TEST(TripSaverTest, CleanStopWritesWhatDiffers)
{
    const struct
    {
        const char* name;
        std::function<void(CTripComputer&)> change;
        bool written;
    } cases[] = {
        {"nothing changed", [](CTripComputer&) {}, false},
        {"only where the car is", [](CTripComputer& trip) { Fix(trip, 0, 0.0); }, true},
        {"a value", [](CTripComputer& trip) { trip.m_dMaxSpeed = 1.0; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTripComputer trip;
        CRecordingSaver rec;
        c.change(trip);
        rec.saver.SaveIfChanged(trip.Record(), 0);
        EXPECT_EQ(rec.writes.size(), c.written ? 1u : 0u);
        EXPECT_TRUE(rec.saver.Written() == trip.Record() || !c.written);
    }
}

// The file cannot be written for a while (full disk, then a read-only directory), then it can,
// then the disk is full again: each reason is told once, attempts come once a period, not at
// every fix, and the values keep changing all along.
TEST(TripSaverTest, FailuresAreToldOncePerReasonAndTriedAgainAfterThePeriod)
{
    CTripComputer trip;
    CRecordingSaver rec;
    const std::vector<std::string> script
        = {"x: No space left on device", "x: No space left on device", "x: Read-only file system", "",
           "x: No space left on device", "x: No space left on device"};
    std::size_t next = 0;
    rec.failNext = [&] { return next < script.size() ? script[next++] : std::string(); };
    for (std::int64_t t = 0; t <= 55000; t += kFixMs) {
        Fix(trip, t, 40.0 + static_cast<double>(t) / 1000.0);
        rec.Update(trip.Record(), t);
    }
    EXPECT_EQ(rec.attempts, (std::vector<std::int64_t>{0, 10000, 20000, 30000, 40000, 50000}));
    EXPECT_EQ(rec.reports,
              (std::vector<std::string>{"x: No space left on device", "x: Read-only file system",
                                        "x: No space left on device"}));
    ASSERT_EQ(rec.writes.size(), 1u);
    EXPECT_EQ(rec.writes[0].atMs, 30000);
    // Still waiting for a write that works.
    EXPECT_EQ(rec.saver.DueAt(), std::optional<std::int64_t>(60000));
}

}  // namespace

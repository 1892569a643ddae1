#include "trip/TripComputer.h"

#include "AppTripTime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Records every display change in the tiles' formats.
class CRecordingView : public ITripView
{
public:
    void ShowOdometer(int k, double km) override { Add("odo" + std::to_string(k), "%.3f", km); }
    void ShowSpeed(double kmh, COLORREF face) override
    {
        char colour[16];
        std::snprintf(colour, sizeof colour, "/%06X", face);
        Add("speed", "%.1f", kmh, colour);
    }
    void ShowMaxSpeed(double kmh) override { Add("max", "%.1f", kmh); }
    void ShowAccel(double a) override { Add("accel", "%.2f", a); }
    void ShowMaxAccel(double a) override { Add("maxacc", "%.2f", a); }
    void ShowMinAccel(double a) override { Add("minacc", "%.2f", a); }
    void ShowRunTime(double s) override { Add("run", "%.1f", s); }
    void ShowBestSpeedRun(double s) override { Add("bestspeed", "%.1f", s); }
    void ShowBestDistanceRun(double s) override { Add("bestdist", "%.1f", s); }

    std::string Take()
    {
        std::string all;
        for (const std::string& s : m_log)
            all += (all.empty() ? "" : " ") + s;
        m_log.clear();
        return all;
    }

private:
    void Add(const std::string& what, const char* format, double value, const char* suffix = "")
    {
        char buf[64];
        std::snprintf(buf, sizeof buf, format, value);
        m_log.push_back(what + "=" + buf + suffix);
    }
    std::vector<std::string> m_log;
};

TEST(TripComputerTest, StepsOfOneFixInOrder)
{
    CRecordingView view;
    CTripComputer trip(&view);
    trip.OnRmc(0.0, At(0), 100);
    EXPECT_EQ(view.Take(), "odo1=0.000 odo2=0.000 odo3=0.000 speed=0.0/BBB7AF accel=0.00 run=0.0");
    trip.OnRmc(36.0, At(1), 100);
    EXPECT_EQ(view.Take(),
              "odo1=0.005 odo2=0.005 odo3=0.005 speed=36.0/BBB7AF max=36.0 accel=10.00 maxacc=10.00 run=0.0");
    trip.OnRmc(36.0, At(2), 100);  // equal speed: no new highest
    EXPECT_EQ(view.Take(), "odo1=0.015 odo2=0.015 odo3=0.015 speed=36.0/BBB7AF accel=0.00 run=1.0");
    trip.OnRmc(0.0, At(3), 100);  // a stop: the run time stays
    EXPECT_EQ(view.Take(),
              "odo1=0.020 odo2=0.020 odo3=0.020 speed=0.0/BBB7AF accel=-10.00 minacc=-10.00 run=1.0");
}

TEST(TripComputerTest, StartsWithDefaultsAndTakesPushedSettings)
{
    CTripComputer trip;
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(trip.Odometer(k).m_dFactor, 1.0) << k;
    EXPECT_EQ(trip.m_accel.m_dTargetSpeed, 100.0);
    EXPECT_EQ(trip.m_accel.m_dTargetDistance, 402.0);
    EXPECT_EQ(trip.m_accel.m_nShowTime, 3000);
    EXPECT_EQ(trip.m_dBestSpeedRun, 99.9);
    trip.SetOdometerFactor(1.5);
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(trip.Odometer(k).m_dFactor, 1.5) << k;
    EXPECT_EQ(trip.m_accel.m_odo.m_dFactor, 1.0);
    trip.SetRunTargets(60, 201);
    EXPECT_EQ(trip.m_accel.m_dTargetSpeed, 60.0);
    EXPECT_EQ(trip.m_accel.m_dTargetDistance, 201.0);
    trip.SetRunShowTime(0);
    EXPECT_EQ(trip.m_accel.m_nShowTime, 0);
}

TEST(TripComputerTest, SpeedTileTakesTheWarningColour)
{
    CRecordingView view;
    CTripComputer trip(&view);
    trip.m_speedControl.SetLimits({60, 120, 90, 150, 1, 1});
    trip.m_speedControl.ApplySpeedMode(1);
    trip.OnRmc(121.0, At(0), 0);
    EXPECT_EQ(view.Take(),
              "odo1=0.000 odo2=0.000 odo3=0.000 speed=121.0/0000FF max=121.0 accel=0.00 run=0.0");
    EXPECT_EQ(trip.m_speedControl.m_nWarnLevel, 2);
    trip.OnRmc(61.0, At(1), 0);
    EXPECT_EQ(trip.m_speedControl.m_nWarnLevel, 1);
}

TEST(TripComputerTest, ResetDistanceZeroesOneOdometer)
{
    CRecordingView view;
    CTripComputer trip(&view);
    trip.OnRmc(36.0, At(0), 0);
    trip.OnRmc(36.0, At(10), 0);
    view.Take();
    trip.ResetDistance(2);
    EXPECT_EQ(view.Take(), "odo2=0.000");
    trip.OnRmc(36.0, At(11), 0);
    EXPECT_EQ(view.Take().substr(0, 32), "odo1=0.110 odo2=0.010 odo3=0.110");
}

TEST(TripComputerTest, ResetsShowTheirValues)
{
    CRecordingView view;
    CTripComputer trip(&view);
    trip.ResetMaxSpeed();
    trip.ResetMaxAccel();
    trip.ResetMinAccel();
    trip.ResetBestSpeedRun();
    trip.ResetBestDistanceRun();
    EXPECT_EQ(view.Take(), "max=0.0 maxacc=0.00 minacc=0.00 bestspeed=99.9 bestdist=99.9");
}

TEST(TripComputerTest, BestTimeResetIsNotUndoneByTheNextFix)
{
    CRecordingView view;
    CTripComputer trip(&view);
    trip.SetRunTargets(50, 20);
    for (const auto& [t, v] : {std::pair{0, 0.0}, {1, 36.0}, {2, 54.0}, {3, 54.0}})
        trip.OnRmc(v, At(t), 0);
    EXPECT_EQ(trip.m_dBestSpeedRun, 1.0);
    EXPECT_EQ(trip.m_dBestDistanceRun, 2.0);
    trip.ResetBestSpeedRun();
    EXPECT_EQ(trip.m_accel.m_llTimeToSpeed, CAccelMeter::kNoTime);
    view.Take();
    trip.OnRmc(54.0, At(4), 0);
    const std::string shown = view.Take();
    EXPECT_EQ(shown.find("bestspeed"), std::string::npos) << shown;
    EXPECT_EQ(trip.m_dBestSpeedRun, 99.9);
    EXPECT_EQ(trip.m_dBestDistanceRun, 2.0);
}

TEST(TripComputerTest, ChangedRunTargetResetsItsOwnBestTime)
{
    struct Row
    {
        const char* name;
        int speed, distance;
        const char* shown;
        double bestSpeed, bestDistance;
    };
    const Row rows[] = {
        {"same targets keep both", 50, 20, "", 1.0, 2.0},
        {"new speed target", 60, 20, "bestspeed=99.9", 99.9, 2.0},
        {"new distance target", 50, 30, "bestdist=99.9", 1.0, 99.9},
        {"both new", 120, 500, "bestspeed=99.9 bestdist=99.9", 99.9, 99.9},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CRecordingView view;
        CTripComputer trip(&view);
        trip.SetRunTargets(50, 20);
        for (const auto& [t, v] : {std::pair{0, 0.0}, {1, 36.0}, {2, 54.0}, {3, 54.0}})
            trip.OnRmc(v, At(t), 0);
        ASSERT_EQ(trip.m_dBestSpeedRun, 1.0);
        view.Take();
        trip.ChangeRunTargets(r.speed, r.distance);
        EXPECT_EQ(view.Take(), r.shown);
        EXPECT_EQ(trip.m_dBestSpeedRun, r.bestSpeed);
        EXPECT_EQ(trip.m_dBestDistanceRun, r.bestDistance);
        EXPECT_EQ(trip.m_accel.m_dTargetSpeed, r.speed);
        EXPECT_EQ(trip.m_accel.m_dTargetDistance, r.distance);
        // The meter's own time went with it: the next fix does not bring the old time back.
        trip.OnRmc(54.0, At(4), 0);
        EXPECT_EQ(trip.m_dBestSpeedRun, r.bestSpeed);
        EXPECT_EQ(trip.m_dBestDistanceRun, r.bestDistance);
    }
}

// An RMC with status V: the speed tile as the values stand, no odometer or meter step.
TEST(TripComputerTest, InvalidRmcStepsNothing)
{
    CRecordingView view;
    CTripComputer trip(&view);
    trip.OnRmc(0.0, At(0), 0);
    trip.OnRmc(36.0, At(1), 0);
    ASSERT_EQ(trip.m_accel.m_nState, CAccelMeter::ACCEL_RUNNING);
    view.Take();
    trip.OnRmc(0.0, At(1), 0, false);
    EXPECT_EQ(view.Take(), "speed=0.0/BBB7AF");
    EXPECT_EQ(trip.m_accel.m_nState, CAccelMeter::ACCEL_RUNNING);  // a zero without a fix arms nothing
    EXPECT_EQ(trip.m_odometer1.m_dLastSpeed, 36.0);
    trip.OnRmc(36.0, At(2), 0);
    EXPECT_EQ(view.Take(), "odo1=0.015 odo2=0.015 odo3=0.015 speed=36.0/BBB7AF accel=0.00 run=1.0");
}

// The dashboard's results dialog runs a nested event loop; fixes that arrive there are
// handled in full before the outer fix goes on from its acceleration step.
TEST(TripComputerTest, NestedFixDuringResultsPaintsInOrder)
{
    CRecordingView view;
    CTripComputer trip(&view);
    trip.SetRunTargets(50, 20);
    trip.OnRmc(0.0, At(0), 0);
    trip.OnRmc(36.0, At(1), 0);
    trip.OnRmc(36.0, At(2), 0);
    view.Take();
    std::string nested;
    trip.m_accel.m_onRunEnded = [&](const AccelRunResults& r) {
        EXPECT_EQ(r.dTimeToSpeed, 2.0);
        view.Take();
        trip.OnRmc(36.0, At(4), 0);
        nested = view.Take();
    };
    trip.OnRmc(54.0, At(3), 0);
    EXPECT_EQ(nested,
              "odo1=0.040 odo2=0.040 odo3=0.040 speed=36.0/BBB7AF accel=-5.00 minacc=-5.00 run=2.0 "
              "bestspeed=2.0 bestdist=2.0");
    // The outer fix then shows the meter as the nested one left it; the best times are already there.
    EXPECT_EQ(view.Take(), "accel=-5.00 run=2.0");
    EXPECT_EQ(trip.m_dMaxSpeed, 54.0);
}

TripRecord KeptTrip()
{
    TripRecord r;
    r.odometerKm = {10.0, 2.5, 0.125};
    r.dMaxSpeed = 123.4;
    r.dMaxAccel = 3.5;
    r.dMinAccel = -6.25;
    r.dBestSpeedRun = 8.7;
    r.dBestDistanceRun = 15.3;
    r.lastPosition = GeoPoint{55.75, 37.62};
    r.stLastFix = At(1);
    return r;
}

// The kept values are shown at once; the first fix after the start is a new baseline, so no
// distance is counted for the time the program was not running.
TEST(TripComputerTest, RestoredValuesAreShownAndTheFirstFixIsABaseline)
{
    CRecordingView view;
    CTripComputer trip(&view);
    trip.OnRmc(50.0, At(0), 100);  // a reading before the restore does not count either
    view.Take();
    trip.Restore(KeptTrip());
    EXPECT_EQ(view.Take(),
              "odo1=10.000 odo2=2.500 odo3=0.125 max=123.4 maxacc=3.50 minacc=-6.25 bestspeed=8.7 "
              "bestdist=15.3");
    EXPECT_TRUE(trip.Record() == KeptTrip());
    trip.OnRmc(36.0, At(600), 100);  // ten minutes later
    EXPECT_EQ(view.Take(), "odo1=10.000 odo2=2.500 odo3=0.125 speed=36.0/BBB7AF accel=0.00 run=0.0");
    trip.OnRmc(36.0, At(601), 100);
    EXPECT_EQ(view.Take(), "odo1=10.010 odo2=2.510 odo3=0.135 speed=36.0/BBB7AF accel=0.00 run=0.0");
    // The restored extremes and best times stand until passed.
    trip.OnRmc(130.0, At(602), 100);
    EXPECT_EQ(view.Take(),
              "odo1=10.033 odo2=2.533 odo3=0.158 speed=130.0/BBB7AF max=130.0 accel=26.11 "
              "maxacc=26.11 run=0.0");
}

TEST(TripComputerTest, BestTimeOfAnotherTargetIsNotRestored)
{
    const struct
    {
        const char* name;
        int speedTarget, distanceTarget;  // in force at the start
        double bestSpeed, bestDistance;   // shown after the restore
    } cases[] = {
        {"same targets", 100, 402, 8.7, 15.3},
        {"another speed target", 60, 402, 99.9, 15.3},
        {"another distance target", 100, 201, 8.7, 99.9},
        {"both other", 60, 201, 99.9, 99.9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTripComputer trip;
        trip.SetRunTargets(c.speedTarget, c.distanceTarget);
        trip.Restore(KeptTrip());
        EXPECT_EQ(trip.m_dBestSpeedRun, c.bestSpeed);
        EXPECT_EQ(trip.m_dBestDistanceRun, c.bestDistance);
        EXPECT_EQ(trip.Record().nSpeedTarget, c.speedTarget);
        EXPECT_EQ(trip.Record().nDistanceTarget, c.distanceTarget);
        // The meter's own times stay "not met": the next fix does not bring anything back.
        trip.OnRmc(0.0, At(10), 100);
        EXPECT_EQ(trip.m_dBestSpeedRun, c.bestSpeed);
        EXPECT_EQ(trip.m_dBestDistanceRun, c.bestDistance);
    }
}

// Where and when the last valid fix was: a fix without a valid status, one without a real date
// and one without a position leave what is known.
TEST(TripComputerTest, KeepsTheLastValidFix)
{
    CTripComputer trip;
    EXPECT_FALSE(trip.Record().lastPosition.has_value());
    EXPECT_EQ(trip.Record().stLastFix.wYear, 1900);
    trip.OnRmc(10.0, At(1), 100, true, GeoPoint{55.5, 37.5});
    trip.OnRmc(10.0, At(2), 100, false, GeoPoint{1.0, 1.0});
    SystemTime noDate = At(3);
    noDate.wMonth = 0;
    trip.OnRmc(10.0, noDate, 100, true, GeoPoint{2.0, 2.0});
    EXPECT_TRUE(trip.Record().lastPosition == (GeoPoint{55.5, 37.5}));
    EXPECT_EQ(trip.Record().stLastFix, At(1));
    trip.OnRmc(10.0, At(4), 100, true);
    EXPECT_TRUE(trip.Record().lastPosition == (GeoPoint{55.5, 37.5}));
    EXPECT_EQ(trip.Record().stLastFix, At(4));
}

}  // namespace

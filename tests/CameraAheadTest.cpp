// Which camera is ahead of a car, on positions laid out around it: the look-ahead distance
// (300 m, or 30 s at the speed), the ±30° cone around the course, the direction the camera
// watches, the speed below which nothing is ahead, a camera being passed, the nearest of
// several. Then the warning across a sequence of fixes: the sound once as a camera comes
// ahead, the limit, no warning without a valid fix, a camera left behind, the off switch.
#include "cameras/Angles.h"
#include "cameras/CameraAhead.h"
#include "cameras/CameraWarner.h"

#include "CameraTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using camtest::CameraAt;
using camtest::Offset;

const GeoPoint kCar{48.137, 11.575};

TEST(CameraAheadTest, LookAheadIsThreeHundredMetresOrThirtySeconds)
{
    struct Case
    {
        const char* name;
        double speed;
        double range;
    };
    const Case kCases[] = {
        {"standing", 0.0, 300.0},    {"36 km/h covers 300 m in 30 s", 36.0, 300.0},
        {"50 km/h", 50.0, 416.6667}, {"100 km/h", 100.0, 833.3333},
        {"180 km/h", 180.0, 1500.0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(CameraRangeM(c.speed), c.range, 1e-3);
    }
}

TEST(CameraAheadTest, CameraAheadByDistanceConeDirectionAndSpeed)
{
    struct Case
    {
        const char* name;
        double bearing;   // of the camera from the car, relative to the course
        double distance;  // m
        int dirType;
        double direction;  // relative to the course
        double speed;      // km/h
        bool ahead;
    };
    // clang-format off
    const Case kCases[] = {
        {"straight ahead",                          0, 200, Camera::kOneDirection,    0,  50, true},
        {"within 30 s at 50 km/h",                  0, 410, Camera::kOneDirection,    0,  50, true},
        {"beyond 30 s at 50 km/h",                  0, 425, Camera::kOneDirection,    0,  50, false},
        {"within 300 m at 20 km/h",                 0, 295, Camera::kOneDirection,    0,  20, true},
        {"beyond 300 m at 20 km/h",                 0, 305, Camera::kOneDirection,    0,  20, false},
        {"within 30 s at 120 km/h",                 0, 990, Camera::kOneDirection,    0, 120, true},
        {"29 degrees right of the course",         29, 200, Camera::kOneDirection,    0,  50, true},
        {"31 degrees right of the course",         31, 200, Camera::kOneDirection,    0,  50, false},
        {"29 degrees left of the course",         -29, 200, Camera::kOneDirection,    0,  50, true},
        {"31 degrees left of the course",         -31, 200, Camera::kOneDirection,    0,  50, false},
        {"behind the car",                        180, 100, Camera::kOneDirection,    0,  50, false},
        {"beside the car",                         90,  50, Camera::kOneDirection,    0,  50, false},
        {"watching traffic 44 degrees off",         0, 200, Camera::kOneDirection,   44,  50, true},
        {"watching traffic 46 degrees off",         0, 200, Camera::kOneDirection,  -46,  50, false},
        {"facing the other way",                    0, 200, Camera::kOneDirection,  180,  50, false},
        {"both ways, the car's way",                0, 200, Camera::kBothWays,        0,  50, true},
        {"both ways, set for the opposite way",     0, 200, Camera::kBothWays,      180,  50, true},
        {"both ways, 44 off the opposite way",      0, 200, Camera::kBothWays,      136,  50, true},
        {"both ways, across the road",              0, 200, Camera::kBothWays,       90,  50, false},
        {"all directions, any direction set",       0, 200, Camera::kAllDirections, 123,  50, true},
        {"at 10 km/h",                              0, 200, Camera::kAllDirections,   0,  10, true},
        {"below 10 km/h",                           0, 200, Camera::kAllDirections,   0, 9.9, false},
        {"being passed, half a metre away",         0, 0.5, Camera::kAllDirections,   0,  50, false},
    };
    // clang-format on
    // Munich, near the pole, and on the 180th meridian.
    for (const GeoPoint car : {kCar, GeoPoint{89.5, 30.0}, GeoPoint{-16.5, 179.9999}}) {
        for (double course : {0.0, 90.0, 350.0}) {
            for (const Case& c : kCases) {
                SCOPED_TRACE(std::string(c.name) + ", course " + std::to_string(course) + ", at "
                             + std::to_string(car.dLat));
                const Camera camera = CameraAt(Offset(car, course + c.bearing, c.distance), 0, c.dirType,
                                               NormalHeading(course + c.direction));
                const CCameraIndex index({camera});
                const std::optional<CameraSighting> seen = FindCameraAhead(index, {car, c.speed, course});
                ASSERT_EQ(seen.has_value(), c.ahead);
                if (seen) {
                    EXPECT_EQ(seen->nCamera, 0u);
                    EXPECT_NEAR(seen->dDistanceM, c.distance, 0.01);
                }
            }
        }
    }
}

TEST(CameraAheadTest, TheNearestCameraAheadIsTheOne)
{
    const double course = 60.0;
    const std::vector<Camera> cameras = {
        CameraAt(Offset(kCar, course, 350.0), 90, Camera::kOneDirection, course),
        // Nearer, but facing the other way: not the one.
        CameraAt(Offset(kCar, course, 150.0), 60, Camera::kOneDirection, course + 180.0),
        CameraAt(Offset(kCar, course + 10.0, 250.0), 70, Camera::kOneDirection, course),
        // Nearest of all, but behind.
        CameraAt(Offset(kCar, course + 180.0, 20.0), 50, Camera::kAllDirections),
    };
    const CCameraIndex index(cameras);
    const std::optional<CameraSighting> seen = FindCameraAhead(index, {kCar, 90.0, course});
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(index.At(seen->nCamera).nSpeed, 70);
    EXPECT_NEAR(seen->dDistanceM, 250.0, 0.01);
}

// One fix of a drive northwards towards the camera at kCar: the car's distance before it
// (negative: past it), its speed, whether the fix is valid; and what the warner makes of it.
struct Step
{
    const char* name;
    double before;
    double speed;
    bool valid;
    bool ahead;
    const char* distance;  // the tile's text
    bool over;
    bool sound;
};

void Drive(CCameraWarner& warner, const std::vector<Step>& steps)
{
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const GeoPoint where = Offset(kCar, 180.0, s.before);
        const std::optional<CarOnRoad> car
            = s.valid ? std::optional<CarOnRoad>(CarOnRoad{where, s.speed, 0.0}) : std::nullopt;
        EXPECT_EQ(warner.OnFix(car), s.sound);
        const CameraAlert& alert = warner.Alert();
        EXPECT_EQ(alert.bAhead, s.ahead);
        EXPECT_EQ(warner.SoundsOnTick(), s.ahead && s.over);
        if (s.ahead) {
            EXPECT_EQ(CameraAlertLines(alert)[1], s.distance);
            EXPECT_EQ(alert.bOverLimit, s.over);
            EXPECT_EQ(alert.nLimit, 50);
        }
    }
}

TEST(CameraAheadTest, WarningAcrossFixes)
{
    // A camera limited to 50 km/h watching northbound traffic, and another 2 km further north.
    const CCameraIndex index({CameraAt(kCar, 50, Camera::kOneDirection, 0.0),
                              CameraAt(Offset(kCar, 0.0, 2000.0), 50, Camera::kOneDirection, 0.0)});
    CCameraWarner warner(index);
    // clang-format off
    Drive(warner, {
        {"beyond 30 s at 60 km/h",         600, 60, true,  false, "",      false, false},
        {"comes ahead: the sound",         496, 60, true,  true,  "500 м", true,  true},
        {"still ahead: no new sound",      460, 60, true,  true,  "460 м", true,  false},
        {"no valid fix: no warning",       440, 60, false, false, "",      false, false},
        {"ahead again, not announced",     420, 60, true,  true,  "420 м", true,  false},
        {"stopped at a light",             400,  5, true,  false, "",      false, false},
        {"moving below the limit",         300, 40, true,  true,  "300 м", false, false},
        {"344 m rounds to 340",            344, 51, true,  true,  "340 м", true,  false},
        {"346 m rounds to 350",            346, 51, true,  true,  "350 м", true,  false},
        {"at the limit is not over it",     34, 50, true,  true,  "30 м",  false, false},
        {"being passed",                   0.4, 50, true,  false, "",      false, false},
        {"left behind",                    -30, 50, true,  false, "",      false, false},
    });
    // clang-format on
    // The car comes round the block to the first camera again: it is announced anew.
    Drive(warner, {{"round the block, ahead again", 250, 45, true, true, "250 м", false, true}});
    // Off: nothing is ahead and nothing sounds, also for a camera not announced before.
    warner.SetEnabled(false);
    Drive(warner,
          {{"warnings off", 200, 60, true, false, "", false, false},
           {"off, towards the second camera", -1700, 60, true, false, "", false, false}});
    warner.SetEnabled(true);
    Drive(warner, {{"on again: the second camera", -1750, 60, true, true, "250 м", true, true}});
}

}  // namespace

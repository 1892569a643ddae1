// Cameras planted along three recorded drives (Düsseldorf, Regensburg at one fix every two
// seconds, Munich), each fix read by the dashboard's own reader and given to the warning: the
// fixes at which a camera is ahead, the distances shown, the sound, the limit; and none for a
// camera facing the other way, one behind the car, or one beside the road off the cone.
#include "cameras/Angles.h"
#include "cameras/CameraAlert.h"
#include "cameras/CameraWarner.h"

#include "CameraTestSupport.h"
#include "trip/GeoPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace camtest;

const std::vector<GpsSnapshot>& Drive(const std::string& name)
{
    static std::map<std::string, std::vector<GpsSnapshot>> drives;
    auto it = drives.find(name);
    if (it == drives.end())
        it = drives.emplace(name, ReplayRmcs(std::string(VERSTEL_DRIVES) + "/" + name)).first;
    return it->second;
}

std::size_t FixAt(const std::vector<GpsSnapshot>& drive, const std::string& time)
{
    for (std::size_t i = 0; i < drive.size(); ++i) {
        if (drive[i].bRmcValid && TimeOf(drive[i]) == time)
            return i;
    }
    ADD_FAILURE() << "no valid fix at " << time;
    return 0;
}

struct Warned
{
    std::size_t fix;
    CameraAlert alert;
    bool sound;
};

std::vector<Warned> WarningsOver(const std::vector<GpsSnapshot>& drive, const Camera& camera)
{
    const CCameraIndex index({camera});
    CCameraWarner warner(index);
    std::vector<Warned> warned;
    for (std::size_t i = 0; i < drive.size(); ++i) {
        const bool sound = warner.OnFix(CarOf(drive[i]));
        EXPECT_FALSE(sound && !warner.Alert().bAhead) << TimeOf(drive[i]);
        if (warner.Alert().bAhead)
            warned.push_back({i, warner.Alert(), sound});
    }
    return warned;
}

enum class Where {
    AtTheFix,        // the fix's position, 8 m right of the course (the roadside)
    BesideTheRoad,   // 400 m right of the fix's position
    BehindTheStart,  // 150 m behind the drive's first fix, on its course
};

struct Plant
{
    const char* name;
    const char* drive;
    const char* fix;  // the camera stands at this fix's position
    Where where;
    int dirType;
    double turn;  // its direction relative to the course at the fix
    int limit;
    // The fixes a camera is ahead at (none: empty times), and the distances shown there.
    const char* firstTime;
    const char* firstText;
    const char* lastTime;
    const char* lastText;
    std::size_t count;
};

constexpr const char* kDuesseldorf = "tizen-nmea_replay-20090707-duesseldorf.log";
constexpr const char* kRegensburg = "genivi-20100411_Geko_Regensburg.txt";
constexpr const char* kMunich = "genivi-munich-gps.nmea";

Camera Planted(const std::vector<GpsSnapshot>& drive, const Plant& p)
{
    const GpsSnapshot& at = drive[FixAt(drive, p.fix)];
    const double course = at.fix.dCourse;
    GeoPoint where = *FixPosition(at.fix);
    if (p.where == Where::AtTheFix)
        where = Offset(where, course + 90.0, 8.0);
    else if (p.where == Where::BesideTheRoad)
        where = Offset(where, course + 90.0, 400.0);
    else
        where = Offset(*FixPosition(drive.front().fix), drive.front().fix.dCourse + 180.0, 150.0);
    return CameraAt(where, p.limit, p.dirType, NormalHeading(course + p.turn));
}

// The way the car drove from fix i to fix k, summed from fix to fix.
double AlongTheDrive(const std::vector<GpsSnapshot>& drive, std::size_t i, std::size_t k)
{
    double metres = 0.0;
    for (std::size_t j = i; j < k; ++j)
        metres += GreatCircleKm(*FixPosition(drive[j].fix), *FixPosition(drive[j + 1].fix)) * 1000.0;
    return metres;
}

TEST(CameraDrivesTest, WarningsAtTheRightFixesWithTheRightDistances)
{
    // clang-format off
    const Plant kPlants[] = {
        {"Düsseldorf, one direction",        kDuesseldorf, "14:49:34", Where::AtTheFix, Camera::kOneDirection, 0, 50,
         "14:49:03", "590 м", "14:49:33", "20 м", 31},
        {"Düsseldorf, both ways, set for the opposite way", kDuesseldorf, "14:49:34", Where::AtTheFix, Camera::kBothWays, 180, 50,
         "14:49:03", "590 м", "14:49:33", "20 м", 31},
        {"Düsseldorf, all directions, limit unknown", kDuesseldorf, "14:49:34", Where::AtTheFix, Camera::kAllDirections, 90, 0,
         "14:49:03", "590 м", "14:49:33", "20 м", 31},
        {"Regensburg, a fix every 2 s at 80 km/h", kRegensburg, "17:05:12", Where::AtTheFix, Camera::kOneDirection, 0, 50,
         "17:04:42", "670 м", "17:05:10", "50 м", 15},
        {"Munich, slowing below the limit",  kMunich, "13:01:13", Where::AtTheFix, Camera::kOneDirection, 0, 50,
         "13:00:42", "460 м", "13:01:11", "20 м", 30},
        {"Düsseldorf, facing the other way", kDuesseldorf, "14:49:34", Where::AtTheFix, Camera::kOneDirection, 180, 50,
         "", "", "", "", 0},
        {"Munich, facing the other way",     kMunich, "13:01:13", Where::AtTheFix, Camera::kOneDirection, 180, 50,
         "", "", "", "", 0},
        {"Düsseldorf, behind the car from the start", kDuesseldorf, "14:42:23", Where::BehindTheStart, Camera::kAllDirections, 0, 50,
         "", "", "", "", 0},
        {"Düsseldorf, beside the road off the cone", kDuesseldorf, "14:49:34", Where::BesideTheRoad, Camera::kOneDirection, 0, 50,
         "", "", "", "", 0},
        {"Regensburg, beside the road off the cone", kRegensburg, "17:05:12", Where::BesideTheRoad, Camera::kOneDirection, 0, 50,
         "", "", "", "", 0},
    };
    // clang-format on
    for (const Plant& p : kPlants) {
        SCOPED_TRACE(p.name);
        const std::vector<GpsSnapshot>& drive = Drive(p.drive);
        ASSERT_GT(drive.size(), 500u);
        const Camera camera = Planted(drive, p);
        const std::vector<Warned> warned = WarningsOver(drive, camera);
        ASSERT_EQ(warned.size(), p.count);
        if (warned.empty())
            continue;
        const std::size_t first = warned.front().fix;
        const std::size_t last = warned.back().fix;
        EXPECT_EQ(TimeOf(drive[first]), p.firstTime);
        EXPECT_EQ(CameraAlertLines(warned.front().alert)[1], p.firstText);
        EXPECT_EQ(TimeOf(drive[last]), p.lastTime);
        EXPECT_EQ(CameraAlertLines(warned.back().alert)[1], p.lastText);
        // One run of fixes up to the camera, and the sound once, as it came ahead.
        EXPECT_EQ(last - first + 1, warned.size());
        const std::size_t cameraFix = FixAt(drive, p.fix);
        EXPECT_LT(last, cameraFix);
        for (const Warned& w : warned) {
            SCOPED_TRACE(TimeOf(drive[w.fix]));
            EXPECT_EQ(w.sound, w.fix == first);
            // The distance shown is the way still to drive to the camera's fix: the road is
            // straight there, and the camera stands 8 m beside it.
            const double along = AlongTheDrive(drive, w.fix, cameraFix);
            EXPECT_NEAR(w.alert.dDistanceM, along, 0.02 * along + 8.0);
            if (w.fix > first) {
                EXPECT_LT(w.alert.dDistanceM, warned[w.fix - first - 1].alert.dDistanceM);
            }
            EXPECT_EQ(w.alert.nLimit, p.limit);
            EXPECT_EQ(w.alert.bOverLimit, p.limit > 0 && drive[w.fix].fix.dSpeed > p.limit);
            EXPECT_EQ(CameraAlertLines(w.alert)[2], p.limit > 0 ? std::to_string(p.limit) + " км/ч" : "");
        }
        // Just before, the camera was farther than 30 s at the speed then (and than 300 m).
        const double before = AlongTheDrive(drive, first - 1, cameraFix);
        EXPECT_GT(before, std::max(300.0, drive[first - 1].fix.dSpeed / 3.6 * 30.0) - 8.0);
    }
}

TEST(CameraDrivesTest, NoWarningWithoutAValidFix)
{
    // The Düsseldorf approach with every fix marked void: the same positions warn of nothing.
    std::vector<GpsSnapshot> drive = Drive(kDuesseldorf);
    const Plant p
        = {"", kDuesseldorf, "14:49:34", Where::AtTheFix, Camera::kOneDirection, 0, 50, "", "", "", "", 0};
    const Camera camera = Planted(drive, p);
    for (GpsSnapshot& gps : drive)
        gps.bRmcValid = false;
    EXPECT_TRUE(WarningsOver(drive, camera).empty());
}

}  // namespace

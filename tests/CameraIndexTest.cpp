// The grid index of the cameras: every camera within the radius is visited once, compared
// with a plain scan of all of them, in towns, across the 180th meridian, near the poles and
// for radii from a few metres to more than a cell; cameras added later are found too.
#include "cameras/CameraIndex.h"

#include "CameraTestSupport.h"
#include "trip/GeoPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace {

using camtest::CameraAt;

double Metres(const GeoPoint& a, const Camera& b)
{
    return GreatCircleKm(a, {b.dLat, b.dLon}) * 1000.0;
}

// Each camera visited, keyed by where it stands; a camera visited twice counts 2.
std::map<std::pair<double, double>, int> Visited(const CCameraIndex& index, const GeoPoint& p, double radius)
{
    std::map<std::pair<double, double>, int> seen;
    index.ForEachNear(p, radius, [&](std::size_t i) { ++seen[{index.At(i).dLat, index.At(i).dLon}]; });
    return seen;
}

TEST(CameraIndexTest, VisitsEveryCameraWithinTheRadiusOnce)
{
    struct Case
    {
        const char* name;
        GeoPoint centre;
        double spreadM;  // cameras scattered this far around the centre
    };
    const Case kCases[] = {
        {"a region", {55.75, 37.62}, 30000},
        {"the equator and the prime meridian", {0.0, 0.0}, 30000},
        {"across the 180th meridian", {-16.5, 180.0}, 30000},
        {"on a cell corner", {48.0, 11.0}, 5000},
        {"near the north pole", {89.99, 20.0}, 2000},
    };
    std::mt19937 random(20240611);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::uniform_real_distribution<double> heading(0.0, 360.0);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        // Evenly over the disc: the distance goes with the root of an even number.
        const auto somewhere = [&](double spread) {
            return camtest::Offset(c.centre, heading(random), spread * std::sqrt(unit(random)));
        };
        std::vector<Camera> cameras;
        for (int i = 0; i < 3000; ++i)
            cameras.push_back(CameraAt(somewhere(c.spreadM)));
        const CCameraIndex index(cameras);
        ASSERT_EQ(index.Size(), cameras.size());
        for (int q = 0; q < 40; ++q) {
            const GeoPoint p = somewhere(c.spreadM / 3);
            for (double radius : {5.0, 300.0, 1200.0, 2500.0, 8000.0}) {
                const auto seen = Visited(index, p, radius);
                for (const Camera& camera : cameras) {
                    if (Metres(p, camera) > radius)
                        continue;
                    const auto it = seen.find({camera.dLat, camera.dLon});
                    ASSERT_TRUE(it != seen.end())
                        << "missed a camera " << Metres(p, camera) << " m away, radius " << radius;
                    EXPECT_EQ(it->second, 1);
                }
                // Over a region, some beyond the radius come with the cells, but far from all
                // of them: no scan.
                if (radius <= 2500.0 && c.spreadM >= 30000.0) {
                    EXPECT_LT(seen.size(), cameras.size() / 10);
                }
            }
        }
    }
}

TEST(CameraIndexTest, CamerasAddedLaterAreFoundAndTheOthersStay)
{
    const GeoPoint town{52.52, 13.405};
    std::vector<Camera> cameras;
    for (int i = 0; i < 50; ++i)
        cameras.push_back(CameraAt(camtest::Offset(town, i * 7.2, 100.0 + 40.0 * i)));
    CCameraIndex index(cameras);
    const Camera added = CameraAt(camtest::Offset(town, 45.0, 150.0), 60, Camera::kOneDirection, 45.0);
    index.Add(added);
    EXPECT_EQ(index.Size(), 51u);
    bool found = false;
    index.ForEachNear(town, 200.0, [&](std::size_t i) { found = found || index.At(i) == added; });
    EXPECT_TRUE(found);
    for (const Camera& camera : cameras) {
        const auto seen = Visited(index, {camera.dLat, camera.dLon}, 1.0);
        EXPECT_EQ(seen.count({camera.dLat, camera.dLon}), 1u);
    }
    index.Assign({});
    EXPECT_EQ(index.Size(), 0u);
    EXPECT_TRUE(Visited(index, town, 5000.0).empty());
}

TEST(CameraIndexTest, PlacesThatAreNoPlaceFindNothing)
{
    const CCameraIndex index({CameraAt({0.0, 0.0})});
    EXPECT_TRUE(Visited(index, {std::nan(""), 0.0}, 100.0).empty());
    EXPECT_TRUE(Visited(index, {0.0, 0.0}, -1.0).empty());
    EXPECT_EQ(Visited(index, {0.0, 0.0}, 0.0).size(), 1u);
}

}  // namespace

/*
 * Decides which cameras are kept, refusing one that is closer than kDuplicateM to a kept camera
 * facing the same way. Offer searches the cells around the new camera, and when it finds no
 * duplicate it stores the camera and files its position in m_kept under its cell. The first
 * offered wins, so the order of the offers decides the result.
 */
#include "cameras/CameraMerge.h"

#include "cameras/Angles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <unordered_map>

namespace {

constexpr double kCellDegrees = 0.001;
constexpr double kMetresPerDegree = 111000.0;  // rounded down: the cells searched cover 20 m
constexpr std::int64_t kColumns = 360000;

std::int64_t Row(double lat)
{
    return static_cast<std::int64_t>(std::floor((lat + 90.0) / kCellDegrees));
}

std::int64_t Column(double lon)
{
    const std::int64_t c = static_cast<std::int64_t>(std::floor((lon + 180.0) / kCellDegrees));
    // Adding kColumns brings a negative remainder into range: -1 becomes 359999, and 360000
    // becomes 0, so cells on both sides of the 180th meridian are neighbours.
    return ((c % kColumns) + kColumns) % kColumns;
}

std::uint64_t Key(std::int64_t row, std::int64_t column)
{
    return static_cast<std::uint64_t>(row) * static_cast<std::uint64_t>(kColumns)
        + static_cast<std::uint64_t>(column);
}

}  // namespace

struct CCameraMerger::Cells
{
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> map;
};

bool FaceTheSameWay(const Camera& a, const Camera& b)
{
    if (a.nDirType != b.nDirType)
        return false;
    const double d = HeadingDifference(a.fDirection, b.fDirection);
    switch (a.nDirType) {
    case Camera::kOneDirection: return d <= kSameFacingDeg;
    // Opposite directions watch the same road both ways: 10 and 190 differ by 180, which leaves 0.
    case Camera::kBothWays: return d <= kSameFacingDeg || 180.0 - d <= kSameFacingDeg;
    default: return true;
    }
}

CCameraMerger::CCameraMerger()
    : m_cells(std::make_unique<Cells>())
{}

CCameraMerger::~CCameraMerger() = default;

bool CCameraMerger::Offer(const Camera& camera)
{
    const GeoPoint where{camera.dLat, camera.dLon};
    const std::int64_t row = Row(camera.dLat);
    const std::int64_t column = Column(camera.dLon);
    // Near the poles a cell is narrow: as many columns either side as 20 m take there.
    const double lat = std::min(89.9, std::fabs(camera.dLat) + kDuplicateM / kMetresPerDegree);
    const double width = kMetresPerDegree * kCellDegrees * std::cos(lat * std::numbers::pi / 180.0);
    // At the equator a cell is 111 m wide and reach is 1. The cap of 89.9 degrees above keeps
    // width from shrinking to almost nothing in this division.
    const std::int64_t reach
        = std::min<std::int64_t>(kColumns / 2, static_cast<std::int64_t>(std::ceil(kDuplicateM / width)));
    // One row either side is enough, as a row is about 111 m high at any latitude.
    for (std::int64_t r = row - 1; r <= row + 1; ++r) {
        for (std::int64_t c = column - reach; c <= column + reach; ++c) {
            const auto cell = m_cells->map.find(Key(r, ((c % kColumns) + kColumns) % kColumns));
            if (cell == m_cells->map.end())
                continue;
            for (std::uint32_t i : cell->second) {
                const Camera& kept = m_kept[i];
                if (DistanceM(where, {kept.dLat, kept.dLon}) < kDuplicateM && FaceTheSameWay(kept, camera))
                    return false;
            }
        }
    }
    // Filed before the push_back, while size() is still the position the camera will take.
    m_cells->map[Key(row, column)].push_back(static_cast<std::uint32_t>(m_kept.size()));
    m_kept.push_back(camera);
    return true;
}

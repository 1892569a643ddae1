/*
 * Keeps the cameras in an array sorted by cell number, with the numbers in a second array of the
 * same order. Assign and Add both number a camera through KeyOf and change the two arrays
 * together; CellsNear turns a circle into the rows and column runs that ForEachNear looks up by
 * those numbers. A camera's position in the index can change with the next Assign or Add.
 */
#include "cameras/CameraIndex.h"

#include <cmath>
#include <numbers>
#include <numeric>

namespace {

// The length of a degree of latitude, and of longitude at the equator, on the sphere of
// GreatCircleKm; rounded down, so that the cells searched cover the circle.
constexpr double kMetresPerDegree = 111000.0;

std::int64_t CellOf(double degrees, double offset)
{
    return static_cast<std::int64_t>(std::floor((degrees + offset) / CCameraIndex::kCellDegrees));
}

}  // namespace

CCameraIndex::CCameraIndex(std::vector<Camera> cameras)
{
    Assign(std::move(cameras));
}

std::uint32_t CCameraIndex::KeyOf(const Camera& camera)
{
    // Latitude 90 would fall in row 18000 and longitude 180 in column 36000, each one past the
    // end; the clamp puts them in the last cells.
    const std::int64_t row = std::clamp<std::int64_t>(CellOf(camera.dLat, 90.0), 0, kRows - 1);
    const std::int64_t column = std::clamp<std::int64_t>(CellOf(camera.dLon, 180.0), 0, kColumns - 1);
    return Key(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column));
}

void CCameraIndex::Assign(std::vector<Camera> cameras)
{
    std::vector<std::uint32_t> keys(cameras.size());
    std::vector<std::uint32_t> order(cameras.size());
    for (std::size_t i = 0; i < cameras.size(); ++i)
        keys[i] = KeyOf(cameras[i]);
    std::iota(order.begin(), order.end(), 0u);
    // Cameras of one cell keep the order they came in.
    std::stable_sort(order.begin(), order.end(),
                     [&keys](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    m_keys.clear();
    m_cameras.clear();
    m_keys.reserve(order.size());
    m_cameras.reserve(order.size());
    for (std::uint32_t i : order) {
        m_keys.push_back(keys[i]);
        m_cameras.push_back(cameras[i]);
    }
}

void CCameraIndex::Add(const Camera& camera)
{
    const std::uint32_t key = KeyOf(camera);
    // upper_bound places the camera after those already in its cell, the same order the stable
    // sort in Assign gives.
    const auto at = std::upper_bound(m_keys.begin(), m_keys.end(), key);
    const auto offset = at - m_keys.begin();
    m_keys.insert(at, key);
    m_cameras.insert(m_cameras.begin() + offset, camera);
}

std::size_t CCameraIndex::MemoryBytes() const
{
    return m_keys.capacity() * sizeof(std::uint32_t) + m_cameras.capacity() * sizeof(Camera);
}

void CCameraIndex::CellsNear(const GeoPoint& p, double radiusM, Rows& rows, Columns& columns)
{
    // Returning here leaves the rows as constructed, first 1 and last 0, an empty range, so
    // ForEachNear visits nothing. The negated comparison also refuses a NaN radius.
    if (!std::isfinite(p.dLat) || !std::isfinite(p.dLon) || !(radiusM >= 0.0))
        return;
    const double dLat = radiusM / kMetresPerDegree;
    rows.first
        = static_cast<std::uint32_t>(std::clamp<std::int64_t>(CellOf(p.dLat - dLat, 90.0), 0, kRows - 1));
    rows.last
        = static_cast<std::uint32_t>(std::clamp<std::int64_t>(CellOf(p.dLat + dLat, 90.0), 0, kRows - 1));
    // The circle is widest in longitude on its side nearer the pole.
    const double widest = std::min(90.0, std::max(std::fabs(p.dLat - dLat), std::fabs(p.dLat + dLat)));
    const double metresPerDegree = kMetresPerDegree * std::cos(widest * std::numbers::pi / 180.0);
    const double dLon = metresPerDegree > 0.0 ? radiusM / metresPerDegree : 360.0;
    // Half a turn or more to either side takes in the whole row; near a pole the cosine approaches
    // 0 and dLon grows past that.
    if (!(dLon < 180.0)) {
        columns.first[0] = 0;
        columns.last[0] = kColumns - 1;
        columns.count = 1;
        return;
    }
    const std::int64_t first = CellOf(p.dLon - dLon, 180.0);
    const std::int64_t last = CellOf(p.dLon + dLon, 180.0);
    constexpr std::int64_t n = kColumns;
    const auto wrap = [](std::int64_t c) { return static_cast<std::uint32_t>(((c % n) + n) % n); };
    if (first >= 0 && last < n) {
        columns.first[0] = static_cast<std::uint32_t>(first);
        columns.last[0] = static_cast<std::uint32_t>(last);
        columns.count = 1;
    } else if (last - first + 1 >= n) {
        // Two runs that met or overlapped would visit some cameras twice, so they become one full
        // run.
        columns.first[0] = 0;
        columns.last[0] = kColumns - 1;
        columns.count = 1;
    } else {
        // Across the 180th meridian: from the first column to the east end, and from the west end on.
        columns.first[0] = wrap(first);
        columns.last[0] = kColumns - 1;
        columns.first[1] = 0;
        // At longitude 179.995 with dLon 0.01, first is 35998 and last 36000: the runs are 35998
        // to 35999 and 0 to 0.
        columns.last[1] = wrap(last);
        columns.count = 2;
    }
}

#pragma once
#include "cameras/Camera.h"
#include "trip/GeoPoint.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// The cameras kept in cells of a hundredth of a degree of latitude and longitude (1.1 km north
// to south), sorted by cell, row by row. The cameras near a position are found with two binary
// searches per row of cells that the circle around it touches, a handful of rows for the few
// hundred metres to two kilometres a driver looks ahead: no scan of all cameras. 24 bytes of
// camera and 4 of cell number each, nothing else.
class CCameraIndex
{
public:
    static constexpr double kCellDegrees = 0.01;

    CCameraIndex() = default;
    explicit CCameraIndex(std::vector<Camera> cameras);

    // Adds one camera in its place; the positions of the cameras after it move up by one.
    void Add(const Camera& camera);
    // Replaces all cameras.
    void Assign(std::vector<Camera> cameras);

    std::size_t Size() const { return m_cameras.size(); }
    const Camera& At(std::size_t i) const { return m_cameras[i]; }
    // What the index holds on the heap, in bytes.
    std::size_t MemoryBytes() const;

    // Calls visit(i) for every camera i in the cells that the circle of radiusM around p
    // touches: all cameras within radiusM and some beyond it, each once. Across the 180th
    // meridian as well; near a pole, every cell of the rows.
    template <class Visit> void ForEachNear(const GeoPoint& p, double radiusM, Visit&& visit) const
    {
        Rows rows;
        Columns columns;
        CellsNear(p, radiusM, rows, columns);
        for (std::uint32_t row = rows.first; row <= rows.last && rows.first <= rows.last; ++row) {
            for (int k = 0; k < columns.count; ++k) {
                const auto begin = std::lower_bound(m_keys.begin(), m_keys.end(), Key(row, columns.first[k]));
                const auto end = std::upper_bound(begin, m_keys.end(), Key(row, columns.last[k]));
                for (auto it = begin; it != end; ++it)
                    visit(static_cast<std::size_t>(it - m_keys.begin()));
            }
        }
    }

private:
    static constexpr std::uint32_t kRows = 18000;
    static constexpr std::uint32_t kColumns = 36000;

    struct Rows
    {
        std::uint32_t first = 1;
        std::uint32_t last = 0;
    };
    // At most two runs of columns: one crossing the 180th meridian is split.
    struct Columns
    {
        std::uint32_t first[2] = {};
        std::uint32_t last[2] = {};
        int count = 0;
    };

    static std::uint32_t Key(std::uint32_t row, std::uint32_t column) { return row * kColumns + column; }
    static std::uint32_t KeyOf(const Camera& camera);
    static void CellsNear(const GeoPoint& p, double radiusM, Rows& rows, Columns& columns);

    std::vector<std::uint32_t> m_keys;  // sorted; m_keys[i] is the cell of m_cameras[i]
    std::vector<Camera> m_cameras;
};

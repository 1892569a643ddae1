#pragma once
#include "cameras/Camera.h"

#include <memory>
#include <vector>

// Cameras that stand for one: closer than 20 m and facing the same way, as happens when the
// same camera comes from two sources or twice from one.
inline constexpr double kDuplicateM = 20.0;
inline constexpr double kSameFacingDeg = 45.0;

// The same DIRTYPE, and for one direction (or both ways) directions within 45° (of each
// other or, both ways, of the opposite one).
bool FaceTheSameWay(const Camera& a, const Camera& b);

// Cameras being gathered without duplicates: each one offered is kept unless one kept
// already is its duplicate; the one kept first stays as it is. Found through a grid of
// cells about 110 m across, not by comparing every pair.
class CCameraMerger
{
public:
    CCameraMerger();
    ~CCameraMerger();
    CCameraMerger(const CCameraMerger&) = delete;
    CCameraMerger& operator=(const CCameraMerger&) = delete;

    // Keeps the camera unless it duplicates one kept; true when it was kept.
    bool Offer(const Camera& camera);
    const std::vector<Camera>& Kept() const { return m_kept; }

private:
    struct Cells;
    std::vector<Camera> m_kept;
    std::unique_ptr<Cells> m_cells;
};

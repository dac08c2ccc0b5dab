/*
 * Holds the hex arithmetic that does not depend on the item type, so the board template only
 * forwards to it.
 */
#include "foundation/korvel/grid/HexGridBoard.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Korvel::DataModel::Grid::HexGrid {

int32_t CalcDistance(const Korvel::Math2::IntVector2& p1, const Korvel::Math2::IntVector2& p2) {
    const int64_t dq = int64_t{p1.x} - p2.x;
    const int64_t dr = int64_t{p1.y} - p2.y;
    // An offset of (2, -1) takes 2 steps, but (2, 1) takes 3, because no single step raises both
    // coordinates.
    return static_cast<int32_t>(std::max({std::llabs(dq), std::llabs(dr), std::llabs(dq + dr)}));
}

Korvel::Math2::FVector2 UnitWorldCoordinates(const Korvel::Math2::IntVector2& p) {
    const float q = static_cast<float>(p.x);
    const float r = static_cast<float>(p.y);
    return {q + 0.5f * r, r * (std::sqrt(3.0f) / 2.0f)};
}

}  // namespace Korvel::DataModel::Grid::HexGrid

/*
 * Supplies the adjacency, distance and layout that GridBoard leaves abstract; placement and lookup
 * are inherited.
 */
#pragma once
// A board of square cells: four neighbours, distance in steps along the axes.
#include <cstdlib>

#include "foundation/korvel/grid/GridBoard.h"

namespace Korvel::DataModel::Grid {

template <class T>
class SquareGridBoard : public GridBoard<T> {
public:
    using typename GridBoard<T>::Cell;
    using typename GridBoard<T>::FVector2;
    using GridBoard<T>::GetDistance;

    // GetAdjacent returns items in this order. The cells are not limited to any board extent.
    std::vector<Cell> GetAdjacentPositions(const Cell& p) const override {
        return {p + Cell(1, 0), p + Cell(0, 1), p + Cell(-1, 0), p + Cell(0, -1)};
    }
    int32_t GetDistance(const Cell& p1, const Cell& p2) const override {
        // Differences are taken in 64 bits so that far-apart cells do not overflow the
        // subtraction; (0, 0) to (3, -2) gives 5.
        return static_cast<int32_t>(std::llabs(int64_t{p1.x} - p2.x) + std::llabs(int64_t{p1.y} - p2.y));
    }
    FVector2 UnitWorldCoordinates(const Cell& p) const override {
        return {static_cast<float>(p.x), static_cast<float>(p.y)};
    }
};

}  // namespace Korvel::DataModel::Grid

#pragma once
// A board of hexagonal cells in axial coordinates (x = q, y = r): six neighbours, distance in
// steps through neighbouring cells, and a pointy-top layout whose neighbouring centres lie
// exactly 1 apart.
#include "foundation/korvel/grid/GridBoard.h"

namespace Korvel::DataModel::Grid {

namespace HexGrid {
// Steps between two cells through neighbouring cells: max(|dq|, |dr|, |dq + dr|).
int32_t CalcDistance(const Korvel::Math2::IntVector2& p1, const Korvel::Math2::IntVector2& p2);
// The centre of a cell for a centre-to-centre spacing of 1: (q + r / 2, r * sqrt(3) / 2).
Korvel::Math2::FVector2 UnitWorldCoordinates(const Korvel::Math2::IntVector2& p);
}  // namespace HexGrid

template <class T>
class HexGridBoard : public GridBoard<T> {
public:
    using typename GridBoard<T>::Cell;
    using typename GridBoard<T>::FVector2;
    using GridBoard<T>::GetDistance;

    std::vector<Cell> GetAdjacentPositions(const Cell& p) const override {
        return {p + Cell(1, -1), p + Cell(1, 0), p + Cell(0, 1), p + Cell(-1, 0), p + Cell(0, -1), p + Cell(-1, 1)};
    }
    int32_t GetDistance(const Cell& p1, const Cell& p2) const override { return CalcDistance(p1, p2); }
    FVector2 UnitWorldCoordinates(const Cell& p) const override { return HexGrid::UnitWorldCoordinates(p); }

    static int32_t CalcDistance(const Cell& p1, const Cell& p2) { return HexGrid::CalcDistance(p1, p2); }
};

}  // namespace Korvel::DataModel::Grid

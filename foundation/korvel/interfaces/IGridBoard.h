#pragma once
#include <cstdint>
#include <type_traits>
#include <vector>

#include "foundation/korvel/IntVector2.h"
#include "foundation/korvel/interfaces/IGraph.h"

namespace Korvel::Interfaces {

// A board that holds at most one item per cell of an integer grid. Cells and items are told
// apart by type, so items are never cells themselves.
template <class T>
class IGridBoard : public virtual IGraph<T> {
    static_assert(!std::is_same_v<T, Korvel::Math2::IntVector2>, "board items are not cells");

public:
    using IGraph<T>::GetDistance;
    using Cell = Korvel::Math2::IntVector2;

    virtual bool Contains(const Cell& p) const = 0;
    virtual bool Contains(const T& item) const = 0;
    virtual std::vector<Cell> GetAdjacentPositions(const Cell& position) const = 0;
    virtual const T& Get(const Cell& p) const = 0;
    virtual Cell GetPositionOf(const T& item) const = 0;
    virtual Cell Remove(const T& item) = 0;
    virtual T ClearPosition(const Cell& p) = 0;
    virtual int32_t GetDistance(const Cell& p1, const Cell& p2) const = 0;
};

}  // namespace Korvel::Interfaces

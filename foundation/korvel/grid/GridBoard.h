#pragma once
// A board that places at most one item on each cell of an integer grid and finds each item's
// cell. The two indexes always hold the same pairs. OnPut and OnRemove are raised after the
// indexes have changed, so a handler may read the board. The variants differ in adjacency,
// distance and layout.
//
// Items need std::hash and equality. Nodes and OccupiedPositions list the pairs in row-major
// cell order (by y, then x), so walks over a board are the same on every run.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <vector>

#include "foundation/korvel/FVector2.h"
#include "foundation/korvel/IntVector2.h"
#include "foundation/korvel/grid/GridBoardExceptions.h"
#include "foundation/korvel/interfaces/IGridBoard.h"
#include "foundation/korvel/util/Event.h"

namespace Korvel::DataModel::Grid {

template <class T>
class GridBoard : public Korvel::Interfaces::IGridBoard<T> {
public:
    using Cell = Korvel::Math2::IntVector2;
    using FVector2 = Korvel::Math2::FVector2;
    using Korvel::Interfaces::IGridBoard<T>::GetDistance;

    Korvel::Util::Event<T, Cell> OnPut;
    Korvel::Util::Event<T, Cell> OnRemove;

    bool Contains(const Cell& p) const override { return _itemIndex.count(p) > 0; }
    bool Contains(const T& item) const override { return _positionIndex.count(item) > 0; }

    const T& Get(const Cell& p) const override {
        auto it = _itemIndex.find(p);
        if (it == _itemIndex.end()) throw PositionIsEmpty();
        return it->second;
    }
    const T& operator[](const Cell& p) const { return Get(p); }

    // The indexer write: clears the cell when it holds an item (raising OnRemove), then places
    // the item there. An item already on another cell fails with ItemAlreadyOnBoard, after the
    // target cell has been cleared.
    void Set(const Cell& position, const T& item) {
        if (Contains(position)) ClearPosition(position);
        Put(item, position);
    }

    Cell GetPositionOf(const T& item) const override {
        auto it = _positionIndex.find(item);
        if (it == _positionIndex.end()) throw ItemNotOnBoard();
        return it->second;
    }

    Cell Remove(const T& item) override {
        auto it = _positionIndex.find(item);
        if (it == _positionIndex.end()) throw ItemNotOnBoard();
        const Cell cell = it->second;
        const T removed = it->first;
        _positionIndex.erase(it);
        _itemIndex.erase(cell);
        OnRemove.Invoke(removed, cell);
        return cell;
    }

    T ClearPosition(const Cell& p) override {
        T item = Get(p);
        Remove(item);
        return item;
    }

    std::vector<T> Nodes() const {
        std::vector<T> out;
        out.reserve(_itemIndex.size());
        for (const auto& [cell, item] : _itemIndex) out.push_back(item);
        return out;
    }
    std::vector<Cell> OccupiedPositions() const {
        std::vector<Cell> out;
        out.reserve(_itemIndex.size());
        for (const auto& [cell, item] : _itemIndex) out.push_back(cell);
        return out;
    }

    // The items on the occupied cells among the item's adjacent positions, in their order.
    std::vector<T> GetAdjacent(const T& item) const {
        std::vector<T> out;
        for (const Cell& p : this->GetAdjacentPositions(GetPositionOf(item))) {
            auto it = _itemIndex.find(p);
            if (it != _itemIndex.end()) out.push_back(it->second);
        }
        return out;
    }

    int32_t GetDistance(const T& i1, const T& i2) const override {
        return GetDistance(GetPositionOf(i1), GetPositionOf(i2));
    }

    // The cell's centre in the plane for a cell size of 1.
    virtual FVector2 UnitWorldCoordinates(const Cell& p) const = 0;

    float UnitWorldDistance(const Cell& p0, const Cell& p1) const {
        return UnitWorldCoordinates(p0).Distance(UnitWorldCoordinates(p1));
    }

    // The cells of the integer (Bresenham) line from p0 to p1, both ends included:
    // max(|dx|, |dy|) + 1 cells.
    static std::vector<Cell> GetLine(const Cell& p0, const Cell& p1) {
        const int64_t dx = int64_t{p1.x} - p0.x;
        const int64_t dy = int64_t{p1.y} - p0.y;
        const int32_t sx = dx > 0 ? 1 : dx < 0 ? -1 : 0;
        const int32_t sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
        const bool xMajor = std::llabs(dx) > std::llabs(dy);
        const int64_t longest = xMajor ? std::llabs(dx) : std::llabs(dy);
        const int64_t shortest = xMajor ? std::llabs(dy) : std::llabs(dx);
        const Cell minorStep = xMajor ? Cell(sx, 0) : Cell(0, sy);
        const Cell diagonalStep(sx, sy);
        int64_t numerator = longest / 2;
        std::vector<Cell> line;
        line.reserve(static_cast<size_t>(longest) + 1);
        Cell current = p0;
        for (int64_t i = 0; i <= longest; ++i) {
            line.push_back(current);
            numerator += shortest;
            if (numerator >= longest) {
                numerator -= longest;
                current = current + diagonalStep;
            } else {
                current = current + minorStep;
            }
        }
        return line;
    }

protected:
    // Places the item on an empty cell; ItemAlreadyOnBoard is checked first.
    void Put(const T& item, const Cell& position) {
        if (Contains(item)) throw ItemAlreadyOnBoard();
        if (Contains(position)) throw PositionAlreadyOccupied();
        _positionIndex.emplace(item, position);
        _itemIndex.emplace(position, item);
        OnPut.Invoke(item, position);
    }

private:
    struct RowMajor {
        bool operator()(const Cell& a, const Cell& b) const { return a.y != b.y ? a.y < b.y : a.x < b.x; }
    };
    std::unordered_map<T, Cell> _positionIndex;
    std::map<Cell, T, RowMajor> _itemIndex;
};

}  // namespace Korvel::DataModel::Grid

/*
 * Files entries under the ground-plane cells their bounds cover, so that a query need only look at
 * nearby cells. CellsFor turns bounds into a cell rectangle, which Insert and Remove then walk in
 * the same way. The caller keeps that rectangle: Remove must get the one given to Insert, or stale
 * entries stay behind in cells.
 */
#include "engine/physics/UniformGrid.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Engine::Physics {

UniformGrid::UniformGrid(const GridSettings& settings) : _settings(settings) {
    // Written as negated comparisons so that NaN settings are rejected too.
    if (!(settings.cellSize > 0.0f) || !(settings.size >= settings.cellSize))
        throw std::invalid_argument("UniformGrid: the cell size must be positive and no larger than the grid");
    // Rounds up to whole cells and then widens the size to match: size 10 with cells of 4 gives 3
    // cells and a size of 12.
    _cellsPerSide = static_cast<int>(std::ceil(settings.size / settings.cellSize));
    if (_cellsPerSide > 4096) throw std::invalid_argument("UniformGrid: more than 4096 cells per side");
    _settings.size = static_cast<float>(_cellsPerSide) * settings.cellSize;
    _inverseCell = 1.0f / settings.cellSize;
    _cells.resize(static_cast<size_t>(_cellsPerSide) * static_cast<size_t>(_cellsPerSide));
}

int UniformGrid::CellX(float x) const {
    float c = std::floor((x - _settings.origin.x) * _inverseCell);
    if (!(c >= 0.0f)) return 0;  // also NaN
    // Capping the float first keeps the conversion to int in range. Positions beyond the far edge
    // land in the last cell.
    return std::min(static_cast<int>(std::min(c, 1e6f)), _cellsPerSide - 1);
}

int UniformGrid::CellZ(float z) const {
    // The origin is a 2D vector, so its y component holds the world z.
    float c = std::floor((z - _settings.origin.y) * _inverseCell);
    if (!(c >= 0.0f)) return 0;
    return std::min(static_cast<int>(std::min(c, 1e6f)), _cellsPerSide - 1);
}

UniformGrid::CellRect UniformGrid::CellsFor(const glm::vec3& min, const glm::vec3& max) const {
    CellRect r;
    const float x1 = _settings.origin.x + _settings.size, z1 = _settings.origin.y + _settings.size;
    // The upper edge is exclusive, and NaN bounds fail the test, so both cases go to the overflow
    // list.
    if (!(min.x >= _settings.origin.x && min.z >= _settings.origin.y && max.x < x1 && max.z < z1)) {
        r.overflow = true;
        return r;
    }
    r.x0 = CellX(min.x);
    r.x1 = CellX(max.x);
    r.z0 = CellZ(min.z);
    r.z1 = CellZ(max.z);
    return r;
}

void UniformGrid::Insert(uint32_t entry, const CellRect& cells) {
    if (cells.overflow) {
        _overflow.push_back(entry);
        return;
    }
    for (int z = cells.z0; z <= cells.z1; ++z)
        for (int x = cells.x0; x <= cells.x1; ++x)
            _cells[static_cast<size_t>(z) * static_cast<size_t>(_cellsPerSide) + static_cast<size_t>(x)].push_back(entry);
}

namespace {
// Fills the gap with the last entry, so list order is not kept. An absent entry is ignored.
void EraseOne(std::vector<uint32_t>& list, uint32_t entry) {
    auto it = std::find(list.begin(), list.end(), entry);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
}
}  // namespace

void UniformGrid::Remove(uint32_t entry, const CellRect& cells) {
    if (cells.overflow) {
        EraseOne(_overflow, entry);
        return;
    }
    for (int z = cells.z0; z <= cells.z1; ++z)
        for (int x = cells.x0; x <= cells.x1; ++x)
            EraseOne(_cells[static_cast<size_t>(z) * static_cast<size_t>(_cellsPerSide) + static_cast<size_t>(x)], entry);
}

}  // namespace Engine::Physics

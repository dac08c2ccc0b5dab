#pragma once
// The broadphase: a uniform grid over the ground plane (x, z). Each entry is listed in
// every cell its bounds cover; entries whose bounds leave the grid are kept in one
// overflow list that every query visits (such as objects parked far outside the level).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Engine::Physics {

struct GridSettings {
    // Lower corner of the covered square in (x, z).
    glm::vec2 origin{-256.0f, -256.0f};
    // Side of the covered square.
    float size = 512.0f;
    // Side of one cell.
    float cellSize = 4.0f;
};

class UniformGrid {
public:
    explicit UniformGrid(const GridSettings& settings = {});

    struct CellRect {
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // inclusive; empty when x1 < x0
        bool overflow = false;
        bool operator==(const CellRect&) const = default;
    };

    // The cells that bounds (min, max) cover; overflow when they leave the grid.
    CellRect CellsFor(const glm::vec3& min, const glm::vec3& max) const;
    void Insert(uint32_t entry, const CellRect& cells);
    void Remove(uint32_t entry, const CellRect& cells);

    // Calls `visit(entry)` for every entry listed in a cell that the box (min, max)
    // touches and for every overflow entry; an entry may be visited more than once.
    template <class Visit>
    void VisitBox(const glm::vec3& min, const glm::vec3& max, Visit&& visit) const;
    // The same for the cells touched by the segment from `a` to `b` grown by `radius`.
    template <class Visit>
    void VisitSweep(const glm::vec3& a, const glm::vec3& b, float radius, Visit&& visit) const;

    const GridSettings& Settings() const { return _settings; }
    int CellsPerSide() const { return _cellsPerSide; }

private:
    int CellX(float x) const;
    int CellZ(float z) const;
    template <class Visit>
    void VisitRow(int z, int x0, int x1, Visit& visit) const;
    template <class Visit>
    void VisitOverflow(Visit& visit) const;

    GridSettings _settings;
    float _inverseCell = 0.25f;
    int _cellsPerSide = 0;
    std::vector<std::vector<uint32_t>> _cells;
    std::vector<uint32_t> _overflow;
};

// ---- templates ----

template <class Visit>
void UniformGrid::VisitOverflow(Visit& visit) const {
    for (uint32_t e : _overflow) visit(e);
}

template <class Visit>
void UniformGrid::VisitRow(int z, int x0, int x1, Visit& visit) const {
    const size_t row = static_cast<size_t>(z) * static_cast<size_t>(_cellsPerSide);
    for (int x = x0; x <= x1; ++x)
        for (uint32_t e : _cells[row + static_cast<size_t>(x)]) visit(e);
}

template <class Visit>
void UniformGrid::VisitBox(const glm::vec3& min, const glm::vec3& max, Visit&& visit) const {
    VisitOverflow(visit);
    int x0 = CellX(min.x), x1 = CellX(max.x), z0 = CellZ(min.z), z1 = CellZ(max.z);
    for (int z = z0; z <= z1; ++z) VisitRow(z, x0, x1, visit);
}

template <class Visit>
void UniformGrid::VisitSweep(const glm::vec3& a, const glm::vec3& b, float radius, Visit&& visit) const {
    VisitOverflow(visit);
    // Row by row: the part of the segment within the row's band (grown by the radius)
    // gives the columns to visit.
    const float dz = b.z - a.z;
    const float dx = b.x - a.x;
    const float zLo = std::min(a.z, b.z) - radius, zHi = std::max(a.z, b.z) + radius;
    const int z0 = CellZ(zLo), z1 = CellZ(zHi);
    for (int z = z0; z <= z1; ++z) {
        float bandLo = _settings.origin.y + static_cast<float>(z) * _settings.cellSize - radius;
        float bandHi = bandLo + _settings.cellSize + 2.0f * radius;
        float t0 = 0.0f, t1 = 1.0f;
        if (dz != 0.0f) {
            float ta = (bandLo - a.z) / dz, tb = (bandHi - a.z) / dz;
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            if (t0 > t1) {
                // The band is only reached through the radius at an end of the segment.
                t0 = t1 = (std::abs(bandLo - a.z) < std::abs(bandLo - b.z)) ? 0.0f : 1.0f;
            }
        }
        float xa = a.x + dx * t0, xb = a.x + dx * t1;
        VisitRow(z, CellX(std::min(xa, xb) - radius), CellX(std::max(xa, xb) + radius), visit);
    }
}

}  // namespace Engine::Physics

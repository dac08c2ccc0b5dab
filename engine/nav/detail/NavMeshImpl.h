#pragma once
// The inside of NavMesh: the Detour mesh and query, and what the baker records.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/nav/NavMesh.h"

namespace Engine::Nav {

struct DetourMeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct DetourQueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

struct NavMesh::Impl {
    std::unique_ptr<dtNavMesh, DetourMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, DetourQueryDeleter> query;
    NavQuerySettings settings;
    // Polygon flag bit of each area (0: the area has no polygons). Queries include the
    // bits of their areas; a switched-off polygon has no bits.
    uint16_t areaFlags[MaxAreas] = {};
    struct Region {
        std::vector<std::pair<dtPolyRef, uint16_t>> polygons;  // with their flags when on
        bool enabled = true;
    };
    std::map<int, Region> regions;
    int polygonCount = 0;
    std::string lastError;
    // Scratch for path queries, sized at bake.
    mutable std::vector<dtPolyRef> pathPolygons;
    mutable std::vector<float> straight;

    void Reset();
    uint16_t FlagsFor(AreaMask areas) const;
};

// Builds the tiles from the input into impl.mesh and fills areaFlags, regions and
// polygonCount; on failure sets impl.lastError.
NavStatus BakeNavMesh(const NavBuildInput& input, const NavBuildSettings& settings, NavMesh::Impl& impl);

}  // namespace Engine::Nav

#pragma once
// A navigation mesh: baked once (at load time) from floors and obstacles, then asked for
// paths, nearest points and areas. The mesh owns all of its memory; no query throws or
// allocates beyond the caller's result vector, and every failure is a status.
//
// Areas: each polygon belongs to one area 0..31 (the game's surfaces); queries take a
// mask of the areas they may use. Regions: the polygons baked inside a region volume can
// be switched off (a closed door) and on; switched-off polygons are neither walked nor
// sampled.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/nav/NavBuildInput.h"
#include "engine/nav/NavTypes.h"

namespace Engine::Nav {

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Replaces the mesh with one baked from `input`. On failure the mesh is left empty and
    // LastError() tells why.
    NavStatus Bake(const NavBuildInput& input, const NavBuildSettings& settings = {},
                   const NavQuerySettings& query = {});
    bool IsBaked() const;
    void Clear();
    const std::string& LastError() const;
    int PolygonCount() const;

    // The corners of the shortest path from `from` to `to` over the areas of `areas`,
    // starting with the start point and ending with the end point, both snapped onto the
    // mesh. Ok: a full path. PartialPath: `to` cannot be reached; the corners end at the
    // reachable point nearest to it. StartNotOnMesh / EndNotOnMesh (a destination inside
    // a wall): no corners. `corners` is cleared first.
    NavStatus FindPath(const glm::vec3& from, const glm::vec3& to, AreaMask areas,
                       std::vector<glm::vec3>& corners) const;
    // The mesh point nearest to `position` within `maxDistance` (a sphere) on `areas`.
    std::optional<NavSample> SamplePosition(const glm::vec3& position, float maxDistance,
                                            AreaMask areas = AllAreas) const;
    // Whether `position` lies on the mesh (within `tolerance`) on `areas`.
    bool IsOnMesh(const glm::vec3& position, float tolerance = 0.1f, AreaMask areas = AllAreas) const;

    // Switches the polygons of a region off or on. UnknownRegion when the bake had no
    // polygons in it.
    NavStatus SetRegionEnabled(int region, bool enabled);
    bool IsRegionEnabled(int region) const;
    // Regions that got polygons, ascending.
    std::vector<int> Regions() const;

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace Engine::Nav

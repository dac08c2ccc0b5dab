#pragma once
// Vocabulary of the navigation meshes: areas (the game's walkable surfaces), statuses,
// and the settings of baking and querying.
#include <cstdint>

#include <glm/vec3.hpp>

namespace Engine::Nav {

// A set of areas 0..31: bit i selects area i.
using AreaMask = uint32_t;
inline constexpr int MaxAreas = 32;
inline constexpr AreaMask AllAreas = 0xFFFFFFFFu;
constexpr AreaMask AreaBit(int area) { return (area >= 0 && area < MaxAreas) ? (AreaMask{1} << area) : 0u; }

enum class NavStatus {
    Ok,
    // A path that ends at the point nearest the destination it can reach.
    PartialPath,
    NotBaked,
    InvalidArgument,
    StartNotOnMesh,
    EndNotOnMesh,
    NoPath,
    // Baking: one mesh can tell apart at most 16 different areas.
    TooManyAreas,
    // Baking: more area and region combinations than the baker can label (223).
    TooManyRegions,
    UnknownRegion,
    BuildFailed,
};

const char* ToString(NavStatus status);

// How walkable floor is cut into polygons: watershed gives compact polygons and so short,
// fast path searches; monotone bakes faster but cuts long thin polygons that make path
// searches slower and paths longer.
enum class NavPartition { Monotone, Watershed };

struct NavBuildSettings {
    // Voxel size across and up. Across: the mesh follows walls to within about half a cell.
    float cellSize = 0.3f;
    float cellHeight = 0.1f;
    // The walker the mesh is made for: the mesh keeps `agentRadius` from walls.
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.3f;
    float agentMaxSlopeDegrees = 45.0f;
    // Side of one tile of the mesh, in world units.
    float tileSize = 64.0f;
    // Walkable patches smaller than this (in square units) with nothing around are dropped.
    float minRegionArea = 1.0f;
    float mergeRegionArea = 20.0f;
    // Longest polygon edge along a wall, and how far a traced wall may be straightened.
    float maxEdgeLength = 12.0f;
    float maxSimplificationError = 0.3f;
    NavPartition partition = NavPartition::Watershed;
    // Worker threads for the tiles (0: one per core, at most 16; 1: the calling thread
    // only). The baked mesh is the same whatever the count.
    int threads = 0;
};

struct NavQuerySettings {
    // How far (across) a path's start may lie from the mesh and still be snapped onto it. A
    // walker pressed against walls and bodies the mesh does not carve (crates, other walkers)
    // can stand over a metre outside the mesh's eroded edge; from there it still finds a path.
    float startSnap = 2.0f;
    // The same for its end: small, so a destination inside a wall has no path.
    float endSnap = 0.3f;
    // How far up or down both may lie from the mesh.
    float verticalSnap = 1.0f;
    // Search nodes of the path query.
    int maxNodes = 8192;
    // Longest path, in polygons and in corners.
    int maxPathPolygons = 2048;
    int maxCorners = 512;
};

// The nearest mesh point found by a sample.
struct NavSample {
    glm::vec3 position{0.0f};
    int area = 0;
    AreaMask Mask() const { return AreaBit(area); }
};

}  // namespace Engine::Nav

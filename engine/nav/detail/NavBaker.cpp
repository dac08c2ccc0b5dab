// Baking a tiled navigation mesh with Recast, then Detour.
//
// Per tile: the floor triangles are voxelised; obstacles clear the floor where a walker
// standing on it would overlap them; the floor is eroded by the walker's radius; area
// volumes and then region volumes relabel the floor; Recast partitions, traces and
// polygonises; Detour gets the polygons with their areas and flags.
//
// Labels: Recast keeps polygons of different labels apart, so a label is the pair
// (area, region). Labels 1..32 are the plain areas 0..31, labels 33..255 the pairs of a
// region with each area that may lie under it, numbered before the tiles are built (0 is
// Recast's "not walkable").
//
// Tiles are independent: they are built on worker threads (NavBuildSettings::threads)
// that share only read-only inputs, and are handed to Detour on the calling thread in
// tile order, so the mesh is the same whatever the number of threads.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include "engine/nav/detail/NavMeshImpl.h"

namespace Engine::Nav {
namespace {

struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};

class Context final : public rcContext {
public:
    Context() : rcContext(true) { enableTimer(false); }
    std::string error;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR && error.empty()) error.assign(msg, static_cast<size_t>(std::max(0, len)));
    }
};

constexpr int kFirstRegionLabel = 1 + MaxAreas;
constexpr int kLabelCount = 256;

struct Labels {
    int area[kLabelCount];
    int region[kLabelCount];
    std::map<std::pair<int, int>, int> pairs;
    int next = kFirstRegionLabel;

    Labels() {
        std::fill(std::begin(area), std::end(area), -1);
        std::fill(std::begin(region), std::end(region), -1);
        for (int a = 0; a < MaxAreas; ++a) area[1 + a] = a;
    }
    static unsigned char Plain(int a) { return static_cast<unsigned char>(1 + a); }
    // Numbers the pair; false when the labels ran out.
    bool Add(int a, int reg) {
        if (pairs.count({a, reg})) return true;
        if (next >= kLabelCount) return false;
        area[next] = a;
        region[next] = reg;
        pairs.emplace(std::make_pair(a, reg), next++);
        return true;
    }
    // The label of `label`'s area within `reg` (0 when the pair was not numbered).
    int WithRegion(int label, int reg) const {
        auto it = pairs.find({area[label], reg});
        return it == pairs.end() ? 0 : it->second;
    }
};

// An upright footprint with a height range, tested at the centres of voxel columns.
struct Footprint {
    bool box = false;
    float cx = 0, cz = 0, radius = 0, hx = 0, hz = 0, c = 1, s = 0;
    float yMin = 0, yMax = 0;
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;

    // `minHalf`: footprints thinner than a voxel column are widened to one, so a thin wall
    // still covers the centres of the columns it crosses.
    static Footprint Box(const glm::vec3& centre, const glm::vec3& half, float yaw, float minHalf) {
        Footprint f;
        f.box = true;
        f.cx = centre.x;
        f.cz = centre.z;
        f.hx = std::max(half.x, minHalf);
        f.hz = std::max(half.z, minHalf);
        f.c = std::cos(yaw);
        f.s = std::sin(yaw);
        f.yMin = centre.y - half.y;
        f.yMax = centre.y + half.y;
        float ex = f.hx * std::abs(f.c) + f.hz * std::abs(f.s), ez = f.hx * std::abs(f.s) + f.hz * std::abs(f.c);
        f.minX = f.cx - ex;
        f.maxX = f.cx + ex;
        f.minZ = f.cz - ez;
        f.maxZ = f.cz + ez;
        return f;
    }
    static Footprint Round(const glm::vec3& centre, float radius, float halfHeight, float minRadius) {
        Footprint f;
        f.cx = centre.x;
        f.cz = centre.z;
        f.radius = std::max(radius, minRadius);
        f.yMin = centre.y - halfHeight;
        f.yMax = centre.y + halfHeight;
        f.minX = f.cx - f.radius;
        f.maxX = f.cx + f.radius;
        f.minZ = f.cz - f.radius;
        f.maxZ = f.cz + f.radius;
        return f;
    }
    bool Contains(float x, float z) const {
        float dx = x - cx, dz = z - cz;
        if (!box) return dx * dx + dz * dz <= radius * radius;
        float lx = dx * c - dz * s, lz = dx * s + dz * c;
        return std::abs(lx) <= hx && std::abs(lz) <= hz;
    }
};

// Calls fn(spanIndex, floorY) for the spans of the columns whose centres lie in `f`.
template <class Fn>
void ForSpansIn(rcCompactHeightfield& chf, const Footprint& f, Fn&& fn) {
    const float cs = chf.cs;
    int x0 = std::max(0, static_cast<int>(std::floor((f.minX - chf.bmin[0]) / cs)));
    int x1 = std::min(chf.width - 1, static_cast<int>(std::floor((f.maxX - chf.bmin[0]) / cs)));
    int z0 = std::max(0, static_cast<int>(std::floor((f.minZ - chf.bmin[2]) / cs)));
    int z1 = std::min(chf.height - 1, static_cast<int>(std::floor((f.maxZ - chf.bmin[2]) / cs)));
    for (int z = z0; z <= z1; ++z) {
        float wz = chf.bmin[2] + (static_cast<float>(z) + 0.5f) * cs;
        for (int x = x0; x <= x1; ++x) {
            float wx = chf.bmin[0] + (static_cast<float>(x) + 0.5f) * cs;
            if (!f.Contains(wx, wz)) continue;
            const rcCompactCell& cell = chf.cells[x + z * chf.width];
            for (unsigned i = cell.index, n = cell.index + cell.count; i < n; ++i) {
                if (chf.areas[i] == RC_NULL_AREA) continue;
                fn(i, chf.bmin[1] + static_cast<float>(chf.spans[i].y) * chf.ch);
            }
        }
    }
}

Footprint ObstacleFootprint(const NavObstacle& o, float minHalf) {
    switch (o.shape.type) {
        case Physics::ShapeType::Sphere: return Footprint::Round(o.centre, o.shape.radius, o.shape.radius, minHalf);
        case Physics::ShapeType::Capsule:
            return Footprint::Round(o.centre, o.shape.radius, std::max(o.shape.height * 0.5f, o.shape.radius), minHalf);
        case Physics::ShapeType::Box: break;
    }
    return Footprint::Box(o.centre, o.shape.halfExtents, o.yaw, minHalf);
}

bool Positive(float v) { return std::isfinite(v) && v > 0.0f; }

NavStatus Fail(NavMesh::Impl& impl, NavStatus status, std::string why) {
    impl.lastError = std::move(why);
    return status;
}

// What every tile reads: prepared once, never written while tiles are built.
struct Shared {
    const NavBuildInput* in = nullptr;
    const NavBuildSettings* st = nullptr;
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> labels;  // per triangle
    float bmin[3] = {}, bmax[3] = {};
    int walkableHeight = 0, walkableClimb = 0, walkableRadius = 0;
    int tileCells = 0, border = 0, tilesX = 0, tilesZ = 0;
    float tileWorld = 0;
    Labels labelTable;
    std::vector<Footprint> obstacles, areaBoxes, regionBoxes;
};

struct TileResult {
    NavStatus status = NavStatus::Ok;
    std::string error;
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> mesh;
};

TileResult TileFailure(NavStatus status, std::string why) {
    TileResult r;
    r.status = status;
    r.error = std::move(why);
    return r;
}

TileResult BuildTile(const Shared& sh, int tx, int tz) {
    const NavBuildSettings& st = *sh.st;
    const NavBuildInput& in = *sh.in;
    const float cs = st.cellSize, ch = st.cellHeight;
    Context ctx;
    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = st.agentMaxSlopeDegrees;
    cfg.walkableHeight = sh.walkableHeight;
    cfg.walkableClimb = sh.walkableClimb;
    cfg.walkableRadius = sh.walkableRadius;
    cfg.maxEdgeLen = static_cast<int>(st.maxEdgeLength / cs);
    cfg.maxSimplificationError = st.maxSimplificationError / cs;
    cfg.minRegionArea = static_cast<int>(st.minRegionArea / (cs * cs));
    cfg.mergeRegionArea = static_cast<int>(st.mergeRegionArea / (cs * cs));
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = sh.tileCells;
    cfg.borderSize = sh.border;
    cfg.width = sh.tileCells + 2 * sh.border;
    cfg.height = sh.tileCells + 2 * sh.border;
    const float pad = static_cast<float>(sh.border) * cs;
    cfg.bmin[0] = sh.bmin[0] + static_cast<float>(tx) * sh.tileWorld - pad;
    cfg.bmin[1] = sh.bmin[1];
    cfg.bmin[2] = sh.bmin[2] + static_cast<float>(tz) * sh.tileWorld - pad;
    cfg.bmax[0] = sh.bmin[0] + static_cast<float>(tx + 1) * sh.tileWorld + pad;
    cfg.bmax[1] = sh.bmax[1];
    cfg.bmax[2] = sh.bmin[2] + static_cast<float>(tz + 1) * sh.tileWorld + pad;

    // Floor triangles reaching into the tile.
    std::vector<int> tileTris;
    std::vector<unsigned char> tileLabels;
    const size_t triCount = sh.labels.size();
    for (size_t t = 0; t < triCount; ++t) {
        float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
        for (size_t k = 0; k < 3; ++k) {
            const float* v = &sh.verts[static_cast<size_t>(sh.tris[t * 3 + k]) * 3];
            lo[0] = std::min(lo[0], v[0]);
            hi[0] = std::max(hi[0], v[0]);
            lo[1] = std::min(lo[1], v[2]);
            hi[1] = std::max(hi[1], v[2]);
        }
        if (hi[0] < cfg.bmin[0] || lo[0] > cfg.bmax[0] || hi[1] < cfg.bmin[2] || lo[1] > cfg.bmax[2]) continue;
        tileTris.insert(tileTris.end(), {sh.tris[t * 3], sh.tris[t * 3 + 1], sh.tris[t * 3 + 2]});
        tileLabels.push_back(sh.labels[t]);
    }
    if (tileLabels.empty()) return {};

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cs, ch))
        return TileFailure(NavStatus::BuildFailed, "heightfield: " + ctx.error);
    if (!rcRasterizeTriangles(&ctx, sh.verts.data(), static_cast<int>(sh.verts.size() / 3), tileTris.data(),
                              tileLabels.data(), static_cast<int>(tileLabels.size()), *hf, cfg.walkableClimb))
        return TileFailure(NavStatus::BuildFailed, "rasterise: " + ctx.error);
    // Floor without head room is dropped. Recast's ledge and step filters are left out:
    // floors here are flat, and a drop between two floors already parts their voxels,
    // which the erosion below then keeps the walker's radius away from.
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
        return TileFailure(NavStatus::BuildFailed, "compact heightfield: " + ctx.error);
    hf.reset();

    // A walker standing on the floor at y overlaps an obstacle reaching above its climb
    // (y + climb) and below its head (y + height).
    for (const Footprint& f : sh.obstacles)
        ForSpansIn(*chf, f, [&](unsigned i, float y) {
            if (f.yMax > y + st.agentMaxClimb && f.yMin < y + st.agentHeight) chf->areas[i] = RC_NULL_AREA;
        });
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return TileFailure(NavStatus::BuildFailed, "erode: " + ctx.error);
    for (size_t v = 0; v < sh.areaBoxes.size(); ++v) {
        const Footprint& f = sh.areaBoxes[v];
        const unsigned char label = Labels::Plain(in.areaVolumes[v].area);
        ForSpansIn(*chf, f, [&](unsigned i, float y) {
            if (y >= f.yMin && y <= f.yMax) chf->areas[i] = label;
        });
    }
    for (size_t r = 0; r < sh.regionBoxes.size(); ++r) {
        const Footprint& f = sh.regionBoxes[r];
        const int region = in.regions[r].region;
        ForSpansIn(*chf, f, [&](unsigned i, float y) {
            if (y < f.yMin || y > f.yMax) return;
            if (int label = sh.labelTable.WithRegion(chf->areas[i], region)) chf->areas[i] = static_cast<unsigned char>(label);
        });
    }

    bool partitioned = false;
    switch (st.partition) {
        case NavPartition::Watershed:
            partitioned = rcBuildDistanceField(&ctx, *chf) &&
                          rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
        case NavPartition::Monotone:
            partitioned = rcBuildRegionsMonotone(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
    }
    if (!partitioned) return TileFailure(NavStatus::BuildFailed, "partition: " + ctx.error);

    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return TileFailure(NavStatus::BuildFailed, "contours: " + ctx.error);
    if (cset->nconts == 0) return {};
    TileResult result;
    result.mesh.reset(rcAllocPolyMesh());
    if (!result.mesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *result.mesh))
        return TileFailure(NavStatus::BuildFailed, "polygons: " + ctx.error);
    return result;
}

}  // namespace

NavStatus BakeNavMesh(const NavBuildInput& in, const NavBuildSettings& st, NavMesh::Impl& impl) {
    // ---- input checks ----
    const size_t triCount = in.triangles.size() / 3;
    if (in.triangles.size() % 3 != 0 || in.triangleAreas.size() != triCount || triCount == 0)
        return Fail(impl, NavStatus::InvalidArgument, "the floor needs triangles, each with one area");
    for (int i : in.triangles)
        if (i < 0 || static_cast<size_t>(i) >= in.vertices.size())
            return Fail(impl, NavStatus::InvalidArgument, "a triangle names a vertex that does not exist");
    if (!Positive(st.cellSize) || !Positive(st.cellHeight) || !Positive(st.agentHeight) || !Positive(st.tileSize) ||
        !(st.agentRadius >= 0.0f) || !(st.agentMaxClimb >= 0.0f) || st.threads < 0)
        return Fail(impl, NavStatus::InvalidArgument, "cell sizes, agent height and tile size must be positive");
    bool used[MaxAreas] = {};
    for (uint8_t a : in.triangleAreas) {
        if (a >= MaxAreas) return Fail(impl, NavStatus::InvalidArgument, "areas are 0..31");
        used[a] = true;
    }
    for (const NavAreaVolume& v : in.areaVolumes) {
        if (v.area < 0 || v.area >= MaxAreas) return Fail(impl, NavStatus::InvalidArgument, "areas are 0..31");
        used[v.area] = true;
    }
    for (const NavRegionVolume& r : in.regions)
        if (r.region < 0) return Fail(impl, NavStatus::InvalidArgument, "regions are numbered from 0");
    // Detour has 16 polygon flag bits: one per area in use.
    int flagBit = 0;
    for (int a = 0; a < MaxAreas; ++a) {
        if (!used[a]) continue;
        if (flagBit == 16) return Fail(impl, NavStatus::TooManyAreas, "one mesh can hold at most 16 different areas");
        impl.areaFlags[a] = static_cast<uint16_t>(1u << flagBit++);
    }

    // ---- geometry in Recast's form ----
    Shared sh;
    sh.in = &in;
    sh.st = &st;
    sh.verts.resize(in.vertices.size() * 3);
    for (int k = 0; k < 3; ++k) {
        sh.bmin[k] = INFINITY;
        sh.bmax[k] = -INFINITY;
    }
    for (size_t i = 0; i < in.vertices.size(); ++i)
        for (size_t k = 0; k < 3; ++k) sh.verts[i * 3 + k] = in.vertices[i][static_cast<int>(k)];
    sh.tris.assign(in.triangles.begin(), in.triangles.end());
    sh.labels.resize(triCount);
    for (size_t t = 0; t < triCount; ++t) {
        // Facing up whichever way the caller wound it.
        const glm::vec3& a = in.vertices[static_cast<size_t>(sh.tris[t * 3])];
        const glm::vec3& b = in.vertices[static_cast<size_t>(sh.tris[t * 3 + 1])];
        const glm::vec3& c = in.vertices[static_cast<size_t>(sh.tris[t * 3 + 2])];
        float ny = (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z);
        if (ny < 0.0f) std::swap(sh.tris[t * 3 + 1], sh.tris[t * 3 + 2]);
        sh.labels[t] = Labels::Plain(in.triangleAreas[t]);
        for (const glm::vec3* v : {&a, &b, &c})
            for (int k = 0; k < 3; ++k) {
                sh.bmin[k] = std::min(sh.bmin[k], (*v)[k]);
                sh.bmax[k] = std::max(sh.bmax[k], (*v)[k]);
            }
    }
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(sh.bmin[k]) || !std::isfinite(sh.bmax[k]))
            return Fail(impl, NavStatus::InvalidArgument, "floor vertices must be finite");
    // Recast rounds a floor's height up to the next cell; starting the field just under a
    // whole number of cells below the lowest floor puts that floor (and any floor a whole
    // number of cells above it) within a hundredth of a cell of its true height.
    const float cellsBelow = std::ceil(1.0f / st.cellHeight);
    sh.bmin[1] -= (cellsBelow - 0.01f) * st.cellHeight;
    sh.bmax[1] += st.agentHeight + 1.0f;
    {
        Context ctx;
        rcClearUnwalkableTriangles(&ctx, st.agentMaxSlopeDegrees, sh.verts.data(), static_cast<int>(in.vertices.size()),
                                   sh.tris.data(), static_cast<int>(triCount), sh.labels.data());
    }

    const float cs = st.cellSize;
    sh.walkableHeight = static_cast<int>(std::ceil(st.agentHeight / st.cellHeight));
    sh.walkableClimb = static_cast<int>(std::floor(st.agentMaxClimb / st.cellHeight));
    sh.walkableRadius = static_cast<int>(std::ceil(st.agentRadius / cs));
    sh.tileCells = std::max(16, static_cast<int>(std::ceil(st.tileSize / cs)));
    sh.tileWorld = static_cast<float>(sh.tileCells) * cs;
    sh.border = sh.walkableRadius + 3;
    sh.tilesX = std::max(1, static_cast<int>(std::ceil((sh.bmax[0] - sh.bmin[0]) / sh.tileWorld)));
    sh.tilesZ = std::max(1, static_cast<int>(std::ceil((sh.bmax[2] - sh.bmin[2]) / sh.tileWorld)));
    if (sh.tilesX * sh.tilesZ > (1 << 12))
        return Fail(impl, NavStatus::InvalidArgument, "more than 4096 tiles: raise the tile size");

    for (const NavObstacle& o : in.obstacles) sh.obstacles.push_back(ObstacleFootprint(o, cs * 0.5f));
    for (const NavAreaVolume& v : in.areaVolumes)
        sh.areaBoxes.push_back(Footprint::Box(v.box.centre, v.box.halfExtents, v.box.yaw, 0));
    for (const NavRegionVolume& r : in.regions)
        sh.regionBoxes.push_back(Footprint::Box(r.box.centre, r.box.halfExtents, r.box.yaw, 0));

    // Number the (area, region) pairs: each region with every area that may lie under it
    // (the areas of the floor triangles and area volumes whose bounds meet the region's).
    for (size_t r = 0; r < sh.regionBoxes.size(); ++r) {
        const Footprint& f = sh.regionBoxes[r];
        bool under[MaxAreas] = {};
        for (size_t t = 0; t < triCount; ++t) {
            float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
            for (size_t k = 0; k < 3; ++k)
                for (size_t d = 0; d < 3; ++d) {
                    float v = sh.verts[static_cast<size_t>(sh.tris[t * 3 + k]) * 3 + d];
                    lo[d] = std::min(lo[d], v);
                    hi[d] = std::max(hi[d], v);
                }
            if (hi[0] >= f.minX && lo[0] <= f.maxX && hi[2] >= f.minZ && lo[2] <= f.maxZ && hi[1] >= f.yMin - st.cellHeight &&
                lo[1] <= f.yMax)
                under[in.triangleAreas[t]] = true;
        }
        for (size_t v = 0; v < sh.areaBoxes.size(); ++v) {
            const Footprint& a = sh.areaBoxes[v];
            if (a.maxX >= f.minX && a.minX <= f.maxX && a.maxZ >= f.minZ && a.minZ <= f.maxZ && a.yMax >= f.yMin &&
                a.yMin <= f.yMax)
                under[in.areaVolumes[v].area] = true;
        }
        for (int a = 0; a < MaxAreas; ++a)
            if (under[a] && !sh.labelTable.Add(a, in.regions[r].region))
                return Fail(impl, NavStatus::TooManyRegions, "more than 223 pairs of area and region");
    }

    // ---- tiles, on worker threads ----
    const int tileCount = sh.tilesX * sh.tilesZ;
    std::vector<TileResult> results(static_cast<size_t>(tileCount));
    int threads = st.threads > 0 ? st.threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    threads = std::min({threads, tileCount, 16});
    std::atomic<int> nextTile{0};
    auto work = [&] {
        for (int t = nextTile++; t < tileCount; t = nextTile++) {
            try {
                results[static_cast<size_t>(t)] = BuildTile(sh, t % sh.tilesX, t / sh.tilesX);
            } catch (const std::bad_alloc&) {
                results[static_cast<size_t>(t)] = TileFailure(NavStatus::BuildFailed, "out of memory");
            }
        }
    };
    if (threads <= 1) {
        work();
    } else {
        std::vector<std::thread> pool;
        pool.reserve(static_cast<size_t>(threads - 1));
        try {
            for (int i = 1; i < threads; ++i) pool.emplace_back(work);
        } catch (const std::system_error&) {
            // Fewer threads than asked for: the ones running (and this one) share the tiles.
        }
        work();
        for (std::thread& t : pool) t.join();
    }

    // ---- Detour mesh, on this thread in tile order ----
    dtNavMeshParams params{};
    params.orig[0] = sh.bmin[0];
    params.orig[1] = sh.bmin[1];
    params.orig[2] = sh.bmin[2];
    params.tileWidth = sh.tileWorld;
    params.tileHeight = sh.tileWorld;
    int tileBits = 0;
    while ((1 << tileBits) < tileCount) ++tileBits;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (22 - tileBits);  // keeps 10 bits of salt in 32-bit references
    impl.mesh.reset(dtAllocNavMesh());
    if (!impl.mesh || dtStatusFailed(impl.mesh->init(&params)))
        return Fail(impl, NavStatus::BuildFailed, "could not set up the Detour mesh");

    std::vector<unsigned char> polyAreas;
    std::vector<unsigned short> polyFlags;
    for (int t = 0; t < tileCount; ++t) {
        TileResult& r = results[static_cast<size_t>(t)];
        if (r.status != NavStatus::Ok) return Fail(impl, r.status, r.error);
        rcPolyMesh* pmesh = r.mesh.get();
        if (!pmesh || pmesh->npolys == 0) continue;
        if (pmesh->npolys > params.maxPolys)
            return Fail(impl, NavStatus::BuildFailed, "too many polygons in one tile: lower the tile size");
        polyAreas.resize(static_cast<size_t>(pmesh->npolys));
        polyFlags.resize(static_cast<size_t>(pmesh->npolys));
        for (int p = 0; p < pmesh->npolys; ++p) {
            int area = sh.labelTable.area[pmesh->areas[p]];
            polyAreas[static_cast<size_t>(p)] = static_cast<unsigned char>(area);
            polyFlags[static_cast<size_t>(p)] = impl.areaFlags[area];
        }
        dtNavMeshCreateParams dp{};
        dp.verts = pmesh->verts;
        dp.vertCount = pmesh->nverts;
        dp.polys = pmesh->polys;
        dp.polyAreas = polyAreas.data();
        dp.polyFlags = polyFlags.data();
        dp.polyCount = pmesh->npolys;
        dp.nvp = pmesh->nvp;
        dp.walkableHeight = st.agentHeight;
        dp.walkableRadius = st.agentRadius;
        dp.walkableClimb = st.agentMaxClimb;
        dp.tileX = t % sh.tilesX;
        dp.tileY = t / sh.tilesX;
        dp.tileLayer = 0;
        rcVcopy(dp.bmin, pmesh->bmin);
        rcVcopy(dp.bmax, pmesh->bmax);
        dp.cs = st.cellSize;
        dp.ch = st.cellHeight;
        dp.buildBvTree = true;
        unsigned char* data = nullptr;
        int dataSize = 0;
        if (!dtCreateNavMeshData(&dp, &data, &dataSize))
            return Fail(impl, NavStatus::BuildFailed, "Detour tile data could not be made");
        dtTileRef tileRef = 0;
        if (dtStatusFailed(impl.mesh->addTile(data, dataSize, DT_TILE_FREE_DATA, 0, &tileRef))) {
            dtFree(data);
            return Fail(impl, NavStatus::BuildFailed, "Detour refused a tile");
        }
        const dtPolyRef base = impl.mesh->getPolyRefBase(impl.mesh->getTileByRef(tileRef));
        for (int p = 0; p < pmesh->npolys; ++p) {
            int region = sh.labelTable.region[pmesh->areas[p]];
            if (region >= 0)
                impl.regions[region].polygons.emplace_back(base | static_cast<dtPolyRef>(p),
                                                           polyFlags[static_cast<size_t>(p)]);
        }
        impl.polygonCount += pmesh->npolys;
        r.mesh.reset();
    }
    return NavStatus::Ok;
}

}  // namespace Engine::Nav

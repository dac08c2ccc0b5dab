/*
 * Bakes a navigation mesh into a private Impl and answers path, nearest-point and region queries
 * on it through Detour. Bake empties the old state, lets BakeNavMesh fill the mesh, area flags and
 * regions, then creates the query object, whose presence is what marks the mesh as baked. Each
 * query turns its area mask into polygon flags with FlagsFor, and Detour skips polygons sharing no
 * bit with them. Switching a region off relies on the same test, by zeroing its polygons' flags.
 * FindPath writes into scratch buffers held in Impl, so calls on one mesh must not overlap.
 */
#include "engine/nav/NavMesh.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/nav/detail/NavMeshImpl.h"

namespace Engine::Nav {
namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

const char* ToString(NavStatus status) {
    switch (status) {
        case NavStatus::Ok: return "Ok";
        case NavStatus::PartialPath: return "PartialPath";
        case NavStatus::NotBaked: return "NotBaked";
        case NavStatus::InvalidArgument: return "InvalidArgument";
        case NavStatus::StartNotOnMesh: return "StartNotOnMesh";
        case NavStatus::EndNotOnMesh: return "EndNotOnMesh";
        case NavStatus::NoPath: return "NoPath";
        case NavStatus::TooManyAreas: return "TooManyAreas";
        case NavStatus::TooManyRegions: return "TooManyRegions";
        case NavStatus::UnknownRegion: return "UnknownRegion";
        case NavStatus::BuildFailed: return "BuildFailed";
    }
    return "?";
}

// Leaves lastError alone, so Bake can empty a failed mesh and still report the reason.
void NavMesh::Impl::Reset() {
    // The query points into the mesh, so it goes first.
    query.reset();
    mesh.reset();
    for (uint16_t& f : areaFlags) f = 0;
    regions.clear();
    polygonCount = 0;
    pathPolygons.clear();
    straight.clear();
}

// Areas the bake did not use hold flag 0 and add nothing. If areas 0, 3 and 7 were used, they hold
// 1, 2 and 4, and a mask of areas 0, 5 and 7 gives 1 | 4 = 5. A result of 0 matches no polygon, so
// the queries then find nothing.
uint16_t NavMesh::Impl::FlagsFor(AreaMask areas) const {
    uint16_t flags = 0;
    for (int a = 0; a < MaxAreas; ++a)
        if (areas & AreaBit(a)) flags = static_cast<uint16_t>(flags | areaFlags[a]);
    return flags;
}

NavMesh::NavMesh() : _impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
NavMesh::~NavMesh() = default;

bool NavMesh::IsBaked() const { return _impl->query != nullptr; }
const std::string& NavMesh::LastError() const { return _impl->lastError; }
int NavMesh::PolygonCount() const { return _impl->polygonCount; }

void NavMesh::Clear() {
    _impl->Reset();
    _impl->lastError.clear();
}

NavStatus NavMesh::Bake(const NavBuildInput& input, const NavBuildSettings& settings, const NavQuerySettings& query) {
    Clear();
    Impl& m = *_impl;
    m.settings = query;
    NavStatus status = NavStatus::InvalidArgument;
    // A straight path needs room for its start and end, hence at least 2 corners. The negated
    // comparisons also reject NaN, which would pass a plain "< 0" test.
    if (query.maxNodes <= 0 || query.maxNodes > 65535 || query.maxPathPolygons <= 0 || query.maxCorners < 2 ||
        !(query.startSnap >= 0) || !(query.endSnap >= 0) || !(query.verticalSnap >= 0)) {
        m.lastError = "query settings out of range";
    } else {
        status = BakeNavMesh(input, settings, m);
    }
    if (status == NavStatus::Ok) {
        m.query.reset(dtAllocNavMeshQuery());
        if (!m.query || dtStatusFailed(m.query->init(m.mesh.get(), query.maxNodes))) {
            m.lastError = "could not set up the path query";
            status = NavStatus::BuildFailed;
        }
    }
    if (status != NavStatus::Ok) {
        std::string why = m.lastError;
        // A bake can fail after some tiles were added; this drops them, so a failed bake leaves no
        // partial mesh.
        m.Reset();
        m.lastError = why;
        Log::Warning(std::string("Nav: bake failed (") + ToString(status) + "): " + why);
        return status;
    }
    // Sized once here, as FindPath passes these sizes to Detour as capacities. A corner takes
    // three floats: 512 corners need 1536.
    m.pathPolygons.resize(static_cast<size_t>(query.maxPathPolygons));
    m.straight.resize(static_cast<size_t>(query.maxCorners) * 3);
    return NavStatus::Ok;
}

namespace {

// The polygon under or nearest to `p` within `across` horizontally and `up` vertically.
dtPolyRef Snap(const NavMesh::Impl& m, const dtQueryFilter& filter, const glm::vec3& p, float across, float up,
               float* nearest) {
    const float centre[3] = {p.x, p.y, p.z};
    const float extents[3] = {across, up, across};
    dtPolyRef ref = 0;
    if (dtStatusFailed(m.query->findNearestPoly(centre, extents, &filter, &ref, nearest)) || ref == 0) return 0;
    float dx = nearest[0] - p.x, dz = nearest[2] - p.z;
    // Detour searches a box, so this narrows the match to a circle. With `across` 2, a point 1.5
    // off on both axes gives 4.5 > 4 and is refused.
    return dx * dx + dz * dz <= across * across ? ref : 0;
}

}  // namespace

NavStatus NavMesh::FindPath(const glm::vec3& from, const glm::vec3& to, AreaMask areas,
                            std::vector<glm::vec3>& corners) const {
    corners.clear();
    const Impl& m = *_impl;
    if (!m.query) return NavStatus::NotBaked;
    if (!Finite(from) || !Finite(to)) return NavStatus::InvalidArgument;
    dtQueryFilter filter;
    filter.setIncludeFlags(m.FlagsFor(areas));
    filter.setExcludeFlags(0);
    float start[3], end[3];
    dtPolyRef startRef = Snap(m, filter, from, m.settings.startSnap, m.settings.verticalSnap, start);
    if (!startRef) return NavStatus::StartNotOnMesh;
    dtPolyRef endRef = Snap(m, filter, to, m.settings.endSnap, m.settings.verticalSnap, end);
    if (!endRef) return NavStatus::EndNotOnMesh;

    auto& polys = m.pathPolygons;
    auto& straight = m.straight;
    int count = 0;
    if (dtStatusFailed(m.query->findPath(startRef, endRef, start, end, &filter, polys.data(), &count,
                                         static_cast<int>(polys.size()))) ||
        count == 0)
        return NavStatus::NoPath;
    // When the goal is out of reach, Detour still succeeds, with a path to the polygon it found
    // nearest the goal; a last polygon other than endRef reveals that.
    const bool partial = polys[static_cast<size_t>(count - 1)] != endRef;
    // Moves `end` onto the last polygon reached, so the corners stop there and not at the
    // unreachable goal.
    if (partial && dtStatusFailed(m.query->closestPointOnPoly(polys[static_cast<size_t>(count - 1)], end, end, nullptr)))
        return NavStatus::NoPath;
    int cornerCount = 0;
    if (dtStatusFailed(m.query->findStraightPath(start, end, polys.data(), count, straight.data(), nullptr, nullptr,
                                                 &cornerCount, static_cast<int>(straight.size() / 3))))
        return NavStatus::NoPath;
    corners.reserve(static_cast<size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i) {
        const float* v = &straight[static_cast<size_t>(i) * 3];
        corners.emplace_back(v[0], v[1], v[2]);
    }
    return partial ? NavStatus::PartialPath : NavStatus::Ok;
}

std::optional<NavSample> NavMesh::SamplePosition(const glm::vec3& position, float maxDistance, AreaMask areas) const {
    const Impl& m = *_impl;
    // The negated test refuses NaN as well as negative distances.
    if (!m.query || !Finite(position) || !(maxDistance >= 0.0f) || !std::isfinite(maxDistance)) return std::nullopt;
    dtQueryFilter filter;
    filter.setIncludeFlags(m.FlagsFor(areas));
    filter.setExcludeFlags(0);
    const float centre[3] = {position.x, position.y, position.z};
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(m.query->findNearestPoly(centre, extents, &filter, &ref, nearest)) || ref == 0)
        return std::nullopt;
    glm::vec3 point(nearest[0], nearest[1], nearest[2]);
    glm::vec3 d = point - position;
    // The search box reaches past the sphere at its corners: with maxDistance 1, an offset of
    // (0.8, 0.8, 0) gives 1.28 > 1 and is refused.
    if (d.x * d.x + d.y * d.y + d.z * d.z > maxDistance * maxDistance) return std::nullopt;
    unsigned char area = 0;
    // The baker stores the plain area 0..31 in each polygon, not its area and region label, so
    // this needs no translation.
    m.mesh->getPolyArea(ref, &area);
    return NavSample{point, static_cast<int>(area)};
}

bool NavMesh::IsOnMesh(const glm::vec3& position, float tolerance, AreaMask areas) const {
    return SamplePosition(position, tolerance, areas).has_value();
}

NavStatus NavMesh::SetRegionEnabled(int region, bool enabled) {
    Impl& m = *_impl;
    if (!m.mesh) return NavStatus::NotBaked;
    auto it = m.regions.find(region);
    if (it == m.regions.end()) return NavStatus::UnknownRegion;
    // The flags saved at bake time are written back on enabling, so repeated switching loses
    // nothing.
    for (auto& [ref, flags] : it->second.polygons) m.mesh->setPolyFlags(ref, enabled ? flags : 0);
    it->second.enabled = enabled;
    return NavStatus::Ok;
}

// An unknown region, or a mesh that is not baked, counts as disabled.
bool NavMesh::IsRegionEnabled(int region) const {
    auto it = _impl->regions.find(region);
    return it != _impl->regions.end() && it->second.enabled;
}

std::vector<int> NavMesh::Regions() const {
    std::vector<int> out;
    for (auto& [id, r] : _impl->regions) out.push_back(id);
    return out;
}

}  // namespace Engine::Nav

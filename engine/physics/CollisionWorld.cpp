/*
 * Keeps colliders in reusable slots and answers ray, sphere-cast and overlap queries about them.
 * Changes of pose, shape or enabled state go through Refresh, which rebuilds the slot's
 * world-space body and keeps its listing in the uniform grid in step. A query takes candidate
 * slots from the grid, drops repeats by a per-query stamp, filters by layer and trigger flag, and
 * runs the exact shape test. Results are then ordered by distance or by insertion order, since the
 * grid's visit order carries no meaning.
 */
#include "engine/physics/CollisionWorld.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/geometric.hpp>

#include "engine/physics/detail/Narrowphase.h"

namespace Engine::Physics {
namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Zero sizes pass, so a sphere of radius 0 is accepted. The isfinite tests are needed beside the
// comparisons because infinity would pass `>= 0`.
void Validate(const Shape& shape) {
    bool ok = std::isfinite(shape.radius) && shape.radius >= 0.0f && std::isfinite(shape.height) &&
              shape.height >= 0.0f && Finite(shape.halfExtents) && shape.halfExtents.x >= 0.0f &&
              shape.halfExtents.y >= 0.0f && shape.halfExtents.z >= 0.0f;
    if (!ok) throw std::invalid_argument("CollisionWorld: shape sizes must be finite and not negative");
}

void ValidateLayer(int layer) {
    if (layer < 0 || layer >= LayerCount)
        throw std::invalid_argument("CollisionWorld: layer " + std::to_string(layer) + " is outside 0..31");
}

struct OrderedHit {
    CastHit hit;
    uint64_t order;
};

}  // namespace

CollisionWorld::CollisionWorld(const GridSettings& grid) : _grid(grid) {}

// Resolves a handle to its live slot, or null. With slot 3 at generation 0, removing its collider
// raises the generation to 1, so the old handle {3, 0} no longer matches even after reuse. A null
// handle fails the index test. The pointer goes into `_slots`, so it must not be held across Add,
// which can reallocate the vector.
CollisionWorld::Slot* CollisionWorld::Get(ColliderId id) {
    if (id.index >= _slots.size()) return nullptr;
    Slot& s = _slots[id.index];
    return (s.alive && s.generation == id.generation) ? &s : nullptr;
}

const CollisionWorld::Slot* CollisionWorld::Get(ColliderId id) const {
    return const_cast<CollisionWorld*>(this)->Get(id);
}

bool CollisionWorld::IsValid(ColliderId id) const { return Get(id) != nullptr; }

ColliderId CollisionWorld::Add(const ColliderDesc& desc) {
    // Both checks come before a slot is taken, so a throw leaves the free list and the count as
    // they were.
    Validate(desc.shape);
    ValidateLayer(desc.layer);
    uint32_t index;
    // A reused slot keeps the generation that Remove advanced; resetting it here would bring old
    // handles back to life.
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    Slot& s = _slots[index];
    s.desc = desc;
    // Order numbers are not reused, so a collider placed in a recycled slot still sorts after
    // those added earlier.
    s.order = _nextOrder++;
    s.alive = true;
    s.inGrid = false;
    ++_count;
    Refresh(index);
    return ColliderId{index, s.generation};
}

void CollisionWorld::Remove(ColliderId id) {
    Slot* s = Get(id);
    if (!s) return;
    Unlist(id.index);
    // Without this the next UpdateTriggers would report an Exit naming a handle that no longer
    // resolves.
    std::erase_if(_pairs, [&](const Pair& p) { return p.first == id || p.second == id; });
    s->alive = false;
    s->desc = ColliderDesc{};
    // Invalidates every copy of the handle before the slot goes back on the free list.
    ++s->generation;
    _free.push_back(id.index);
    --_count;
}

// Goes through Remove so that each generation advances and handles from before the clear stay
// invalid. The slots themselves are kept for reuse.
void CollisionWorld::Clear() {
    for (uint32_t i = 0; i < _slots.size(); ++i)
        if (_slots[i].alive) Remove(ColliderId{i, _slots[i].generation});
    _pairs.clear();
}

void CollisionWorld::Unlist(uint32_t index) {
    Slot& s = _slots[index];
    if (!s.inGrid) return;
    _grid.Remove(index, s.cells);
    s.inGrid = false;
}

// Must run after any change to shape, position, yaw or enabled state. The body is rebuilt even for
// a disabled collider, so BodyOf stays current, but only enabled ones are listed in the grid.
void CollisionWorld::Refresh(uint32_t index) {
    Slot& s = _slots[index];
    s.body = Detail::MakeBody(s.desc.shape, s.desc.position, s.desc.yaw);
    if (!s.alive || !s.desc.enabled) {
        Unlist(index);
        return;
    }
    UniformGrid::CellRect cells = _grid.CellsFor(s.body.min, s.body.max);
    // The grid holds only slot indices and queries read the body from the slot, so a move within
    // the same cells needs no grid update.
    if (s.inGrid && cells == s.cells) return;
    // Must come before `cells` is overwritten: Unlist uses the old rectangle to find the entries
    // to take out.
    Unlist(index);
    s.cells = cells;
    _grid.Insert(index, cells);
    s.inGrid = true;
}

void CollisionWorld::SetPose(ColliderId id, const glm::vec3& position, float yaw) {
    if (Slot* s = Get(id)) {
        if (s->desc.position == position && s->desc.yaw == yaw) return;
        s->desc.position = position;
        s->desc.yaw = yaw;
        Refresh(id.index);
    }
}

void CollisionWorld::SetShape(ColliderId id, const Shape& shape) {
    // Runs before the handle is looked up, so a bad shape throws even when the handle is invalid.
    Validate(shape);
    if (Slot* s = Get(id)) {
        s->desc.shape = shape;
        Refresh(id.index);
    }
}

void CollisionWorld::SetLayer(ColliderId id, int layer) {
    ValidateLayer(layer);
    // Layer, trigger, static and group settings are read from the slot when a query or trigger
    // update runs, so their setters need no Refresh.
    if (Slot* s = Get(id)) s->desc.layer = layer;
}

void CollisionWorld::SetEnabled(ColliderId id, bool enabled) {
    if (Slot* s = Get(id)) {
        if (s->desc.enabled == enabled) return;
        s->desc.enabled = enabled;
        Refresh(id.index);
    }
}

void CollisionWorld::SetTrigger(ColliderId id, bool isTrigger) {
    if (Slot* s = Get(id)) s->desc.isTrigger = isTrigger;
}

void CollisionWorld::SetStatic(ColliderId id, bool isStatic) {
    if (Slot* s = Get(id)) s->desc.isStatic = isStatic;
}

void CollisionWorld::SetGroup(ColliderId id, uint64_t group) {
    if (Slot* s = Get(id)) s->desc.group = group;
}

void CollisionWorld::SetUserData(ColliderId id, void* userData) {
    if (Slot* s = Get(id)) s->desc.userData = userData;
}

const ColliderDesc* CollisionWorld::Find(ColliderId id) const {
    const Slot* s = Get(id);
    return s ? &s->desc : nullptr;
}

void* CollisionWorld::UserData(ColliderId id) const {
    const Slot* s = Get(id);
    return s ? s->desc.userData : nullptr;
}

const Detail::Body* CollisionWorld::BodyOf(ColliderId id) const {
    const Slot* s = Get(id);
    return s ? &s->body : nullptr;
}

// Real orders start at 1, so 0 can only mean an invalid handle.
uint64_t CollisionWorld::InsertionOrder(ColliderId id) const {
    const Slot* s = Get(id);
    return s ? s->order : 0;
}

std::vector<ColliderId> CollisionWorld::Colliders() const {
    std::vector<std::pair<uint64_t, ColliderId>> all;
    all.reserve(_count);
    for (uint32_t i = 0; i < _slots.size(); ++i)
        if (_slots[i].alive) all.emplace_back(_slots[i].order, ColliderId{i, _slots[i].generation});
    // Slot order is not insertion order: after a removal, the newest collider may sit in slot 0.
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ColliderId> out;
    out.reserve(all.size());
    for (auto& [order, id] : all) out.push_back(id);
    return out;
}

// Gives each query a number that no slot carries yet, so a slot whose stamp equals it was already
// visited by that query. When the counter wraps to 0, old stamps could match again, so all are
// reset to 0 and counting restarts at 1.
uint32_t CollisionWorld::NextStamp() const {
    if (++_stamp == 0) {
        for (const Slot& s : _slots) s.stamp = 0;
        _stamp = 1;
    }
    return _stamp;
}

bool CollisionWorld::Accepts(const Slot& s, LayerMask mask, QueryTriggers triggers) const {
    if (!s.desc.enabled || (LayerBit(s.desc.layer) & mask) == 0) return false;
    return triggers == QueryTriggers::Collide || !s.desc.isTrigger;
}

float CollisionWorld::BroadphaseLength(const glm::vec3& origin, float maxDistance) const {
    // Beyond the far side of the grid only the overflow list can be hit, and it is
    // visited anyway; this keeps unbounded casts finite for the grid walk.
    const GridSettings& g = _grid.Settings();
    float cx = g.origin.x + g.size * 0.5f - origin.x;
    float cz = g.origin.y + g.size * 0.5f - origin.z;
    float reach = std::sqrt(cx * cx + cz * cz) + g.size * 0.75f + 1.0f;
    return std::min(maxDistance, reach);
}

// Shared body of all four casts; a ray is a sphere of radius 0. With All set, `hits` must not be
// null; otherwise `first` must not be null.
template <bool All>
int CollisionWorld::Cast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                         std::vector<CastHit>* hits, std::optional<CastHit>* first, LayerMask mask,
                         QueryTriggers triggers) const {
    if (hits) hits->clear();
    if (first) first->reset();
    // The negated comparisons also reject NaN, which fails every `>=`. An infinite `maxDistance`
    // passes. The outputs were reset above, so rejected input leaves them empty.
    if (!(radius >= 0.0f) || !(maxDistance >= 0.0f) || !Finite(origin) || !std::isfinite(radius)) return 0;
    const float len = glm::length(direction);
    if (!(len > 0.0f) || !std::isfinite(len)) return 0;
    const glm::vec3 d = direction / len;
    const glm::vec3 end = origin + d * BroadphaseLength(origin, maxDistance);
    const glm::vec3 lo = glm::min(origin, end) - glm::vec3(radius);
    const glm::vec3 hi = glm::max(origin, end) + glm::vec3(radius);

    // Kept between calls to reuse its memory, one per thread.
    static thread_local std::vector<OrderedHit> ordered;
    ordered.clear();
    CastHit best;
    uint64_t bestOrder = 0;
    bool found = false;

    const uint32_t stamp = NextStamp();
    _grid.VisitSweep(origin, end, radius, [&](uint32_t i) {
        const Slot& s = _slots[i];
        // A collider spanning several cells can be offered more than once; only the first offer is
        // tested.
        if (s.stamp == stamp) return;
        s.stamp = stamp;
        if (!Accepts(s, mask, triggers)) return;
        const Detail::Body& b = s.body;
        // Cheap bounds rejection before the exact test. The comparisons are strict, so bounds that
        // only touch go on.
        if (b.max.x < lo.x || b.min.x > hi.x || b.max.y < lo.y || b.min.y > hi.y || b.max.z < lo.z || b.min.z > hi.z)
            return;
        CastHit hit;
        hit.collider = ColliderId{i, s.generation};
        if (Detail::StartsInside(b, origin, radius)) {
            if constexpr (!All) return;
            hit.distance = 0.0f;
            hit.point = Detail::ClosestPointOnSolid(b, origin);
            glm::vec3 out = origin - hit.point;
            float outLen = glm::length(out);
            // When the nearest point coincides with the origin there is no direction to normalise,
            // so the normal falls back to the reverse of the cast.
            hit.normal = outLen > 1e-6f ? out / outLen : -d;
        } else {
            Detail::SweepContact c;
            if (!Detail::SweepSphere(b, origin, d, maxDistance, radius, c)) return;
            hit.distance = c.distance;
            hit.normal = c.normal;
            // The sphere's centre at contact, moved one radius against the normal onto the
            // surface. With origin x = 0, direction +x, distance 4, radius 0.5 and normal x = -1,
            // the point is at x = 4 + 0.5 = 4.5.
            hit.point = origin + d * c.distance - c.normal * radius;
        }
        if constexpr (All) {
            ordered.push_back({hit, s.order});
        } else {
            // The order test on equal distances makes the winner independent of the grid's visit
            // order.
            if (!found || hit.distance < best.distance || (hit.distance == best.distance && s.order < bestOrder)) {
                best = hit;
                bestOrder = s.order;
                found = true;
            }
        }
    });

    if constexpr (All) {
        // Orders are unique, so no two entries compare equal and the unstable sort still gives one
        // fixed result.
        std::sort(ordered.begin(), ordered.end(), [](const OrderedHit& a, const OrderedHit& b) {
            return a.hit.distance != b.hit.distance ? a.hit.distance < b.hit.distance : a.order < b.order;
        });
        for (const OrderedHit& h : ordered) hits->push_back(h.hit);
        return static_cast<int>(ordered.size());
    } else {
        if (found) *first = best;
        return found ? 1 : 0;
    }
}

std::optional<CastHit> CollisionWorld::RayCast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                               LayerMask mask, QueryTriggers triggers) const {
    std::optional<CastHit> hit;
    Cast<false>(origin, 0.0f, direction, maxDistance, nullptr, &hit, mask, triggers);
    return hit;
}

int CollisionWorld::RayCastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                               std::vector<CastHit>& hits, LayerMask mask, QueryTriggers triggers) const {
    return Cast<true>(origin, 0.0f, direction, maxDistance, &hits, nullptr, mask, triggers);
}

std::optional<CastHit> CollisionWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                                  float maxDistance, LayerMask mask, QueryTriggers triggers) const {
    std::optional<CastHit> hit;
    Cast<false>(origin, radius, direction, maxDistance, nullptr, &hit, mask, triggers);
    return hit;
}

int CollisionWorld::SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                                  std::vector<CastHit>& hits, LayerMask mask, QueryTriggers triggers) const {
    return Cast<true>(origin, radius, direction, maxDistance, &hits, nullptr, mask, triggers);
}

OverlapCount CollisionWorld::OverlapSphere(const glm::vec3& centre, float radius, std::span<ColliderId> out,
                                           LayerMask mask, QueryTriggers triggers) const {
    OverlapCount result;
    if (!(radius >= 0.0f) || !std::isfinite(radius) || !Finite(centre)) return result;
    static thread_local std::vector<std::pair<uint64_t, ColliderId>> found;
    found.clear();
    const glm::vec3 r(radius);
    VisitBox(centre - r, centre + r, [&](ColliderId id, const Detail::Body& b) {
        const Slot& s = _slots[id.index];
        if (!Accepts(s, mask, triggers) || !Detail::SphereTouches(b, centre, radius)) return;
        found.emplace_back(s.order, id);
    });
    // Sorting before the cut means a short `out` receives the colliders added earliest. With five
    // touching and room for three, `found` is 5 and `stored` is 3, so the caller can tell that
    // some were left out.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    result.found = static_cast<int>(found.size());
    result.stored = static_cast<int>(std::min(found.size(), out.size()));
    for (int i = 0; i < result.stored; ++i) out[static_cast<size_t>(i)] = found[static_cast<size_t>(i)].second;
    return result;
}

bool CollisionWorld::CheckSphere(const glm::vec3& centre, float radius, LayerMask mask, QueryTriggers triggers) const {
    if (!(radius >= 0.0f) || !std::isfinite(radius) || !Finite(centre)) return false;
    bool any = false;
    const glm::vec3 r(radius);
    VisitBox(centre - r, centre + r, [&](ColliderId id, const Detail::Body& b) {
        // The visit cannot be stopped early, so once one collider touches, the rest are passed
        // over without a shape test.
        if (any) return;
        if (Accepts(_slots[id.index], mask, triggers) && Detail::SphereTouches(b, centre, radius)) any = true;
    });
    return any;
}

}  // namespace Engine::Physics

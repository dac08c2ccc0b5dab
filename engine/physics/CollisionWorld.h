#pragma once
// The collision world: colliders as plain handles, with ray casts, sphere casts, sphere
// overlaps, trigger contacts and the character mover on top (CharacterMotor.h).
//
// Result order is part of the contract and the same on every machine: casts report hits
// by distance, ties by the order in which the colliders were added; overlaps report
// colliders in the order they were added. Nothing iterates an unordered container.
//
// Start-inside rule: a first-hit cast (RayCast, SphereCast) reports surfaces it reaches,
// so colliders it starts inside are not reported and it can leave them (a cast from
// inside one's own collider sees past it). The all-hits casts report every collider the
// cast touches: one it starts inside comes first, at distance 0, with the point of the
// collider nearest to the cast origin and a normal pushing the cast out (against the
// cast direction when its origin lies inside the collider).
//
// Touching counts everywhere: a cast that grazes a collider hits it, and an overlap that
// only touches a collider reports it.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/ColliderId.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/QueryResults.h"
#include "engine/physics/Shape.h"
#include "engine/physics/UniformGrid.h"
#include "engine/physics/detail/Body.h"

namespace Engine::Physics {

struct ColliderDesc {
    Shape shape = Shape::Sphere(0.5f);
    // World position of the shape's centre.
    glm::vec3 position{0.0f};
    // Turn about the vertical axis, in radians (boxes only; round shapes ignore it).
    float yaw = 0.0f;
    // 0..31.
    int layer = 0;
    bool isTrigger = false;
    bool enabled = true;
    // A static collider is expected never to move: trigger contacts are searched from the
    // colliders that are not static, so two static colliders never report a contact.
    bool isStatic = false;
    // Colliders sharing a non-zero group never report trigger contacts with each other
    // (the colliders of one scene object).
    uint64_t group = 0;
    // Free for the owner (the collider components keep themselves here).
    void* userData = nullptr;
};

class CollisionWorld {
public:
    explicit CollisionWorld(const GridSettings& grid = {});
    CollisionWorld(const CollisionWorld&) = delete;
    CollisionWorld& operator=(const CollisionWorld&) = delete;

    // Throws std::invalid_argument for a layer outside 0..31 or a negative or non-finite size.
    ColliderId Add(const ColliderDesc& desc);
    // Removing an invalid handle does nothing. The collider's trigger contacts end
    // silently (see EndContacts to report them).
    void Remove(ColliderId id);
    bool IsValid(ColliderId id) const;
    size_t Count() const { return _count; }
    // Removes every collider.
    void Clear();

    // Setters ignore invalid handles.
    void SetPose(ColliderId id, const glm::vec3& position, float yaw);
    void SetShape(ColliderId id, const Shape& shape);
    void SetLayer(ColliderId id, int layer);
    void SetEnabled(ColliderId id, bool enabled);
    void SetTrigger(ColliderId id, bool isTrigger);
    void SetStatic(ColliderId id, bool isStatic);
    void SetGroup(ColliderId id, uint64_t group);
    void SetUserData(ColliderId id, void* userData);

    // The collider's current settings; null for an invalid handle.
    const ColliderDesc* Find(ColliderId id) const;
    void* UserData(ColliderId id) const;
    // Every valid collider, in the order they were added.
    std::vector<ColliderId> Colliders() const;

    // ---- queries (all skip disabled colliders and layers outside `mask`) ----

    // First collider hit by the ray; `direction` need not be unit length (zero gives nothing).
    std::optional<CastHit> RayCast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                   LayerMask mask = AllLayers, QueryTriggers triggers = QueryTriggers::Collide) const;
    // Every collider hit by the ray, written to `hits` (cleared first); returns the count.
    int RayCastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, std::vector<CastHit>& hits,
                   LayerMask mask = AllLayers, QueryTriggers triggers = QueryTriggers::Collide) const;
    std::optional<CastHit> SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                      float maxDistance, LayerMask mask = AllLayers,
                                      QueryTriggers triggers = QueryTriggers::Collide) const;
    int SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                      std::vector<CastHit>& hits, LayerMask mask = AllLayers,
                      QueryTriggers triggers = QueryTriggers::Collide) const;
    // Colliders touching the sphere, in insertion order, into `out`.
    OverlapCount OverlapSphere(const glm::vec3& centre, float radius, std::span<ColliderId> out,
                               LayerMask mask = AllLayers, QueryTriggers triggers = QueryTriggers::Collide) const;
    // Whether any collider touches the sphere.
    bool CheckSphere(const glm::vec3& centre, float radius, LayerMask mask = AllLayers,
                     QueryTriggers triggers = QueryTriggers::Collide) const;

    // ---- trigger contacts ----

    // Compares the pairs touching now (enabled colliders, at least one of them a
    // trigger, not both static, not of one group) with the previous update's and
    // appends: first the pairs that stopped touching (Exit), then the new ones (Enter),
    // then every pair touching now (Stay, so a pair that entered also stays in the same
    // update). Within each phase pairs come in insertion order of their first collider,
    // then of their second.
    void UpdateTriggers(std::vector<TriggerEvent>& events);
    // Ends the recorded trigger contacts of `id` without reporting them later; appends
    // the other colliders of those contacts (in pair order) so the caller can report them.
    void EndContacts(ColliderId id, std::vector<ColliderId>& others);

    // ---- for the mover and the navigation baker ----

    const Detail::Body* BodyOf(ColliderId id) const;
    // Calls visit(id, body) once for every enabled collider whose bounds touch the box.
    // Visit order is unspecified; callers that need an order sort what they keep.
    template <class Visit>
    void VisitBox(const glm::vec3& min, const glm::vec3& max, Visit&& visit) const;
    template <class Visit>
    void VisitSweep(const glm::vec3& a, const glm::vec3& b, float radius, Visit&& visit) const;
    uint64_t InsertionOrder(ColliderId id) const;

private:
    struct Slot {
        ColliderDesc desc;
        Detail::Body body;
        uint64_t order = 0;
        uint32_t generation = 0;
        mutable uint32_t stamp = 0;
        bool alive = false;
        bool inGrid = false;
        UniformGrid::CellRect cells;
    };
    struct Pair {
        uint64_t firstOrder, secondOrder;
        ColliderId first, second;
        bool operator<(const Pair& o) const {
            return firstOrder != o.firstOrder ? firstOrder < o.firstOrder : secondOrder < o.secondOrder;
        }
        bool SameAs(const Pair& o) const { return firstOrder == o.firstOrder && secondOrder == o.secondOrder; }
    };

    Slot* Get(ColliderId id);
    const Slot* Get(ColliderId id) const;
    void Refresh(uint32_t index);
    void Unlist(uint32_t index);
    bool Accepts(const Slot& s, LayerMask mask, QueryTriggers triggers) const;
    uint32_t NextStamp() const;
    float BroadphaseLength(const glm::vec3& origin, float maxDistance) const;
    template <bool All>
    int Cast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
             std::vector<CastHit>* hits, std::optional<CastHit>* first, LayerMask mask, QueryTriggers triggers) const;

    UniformGrid _grid;
    std::vector<Slot> _slots;
    std::vector<uint32_t> _free;
    size_t _count = 0;
    uint64_t _nextOrder = 1;
    mutable uint32_t _stamp = 0;
    std::vector<Pair> _pairs;
    std::vector<Pair> _newPairs;
};

// ---- templates ----

template <class Visit>
void CollisionWorld::VisitBox(const glm::vec3& min, const glm::vec3& max, Visit&& visit) const {
    const uint32_t stamp = NextStamp();
    _grid.VisitBox(min, max, [&](uint32_t i) {
        const Slot& s = _slots[i];
        if (s.stamp == stamp) return;
        s.stamp = stamp;
        const Detail::Body& b = s.body;
        if (b.max.x < min.x || b.min.x > max.x || b.max.y < min.y || b.min.y > max.y || b.max.z < min.z ||
            b.min.z > max.z)
            return;
        visit(ColliderId{i, s.generation}, b);
    });
}

template <class Visit>
void CollisionWorld::VisitSweep(const glm::vec3& a, const glm::vec3& b, float radius, Visit&& visit) const {
    const uint32_t stamp = NextStamp();
    _grid.VisitSweep(a, b, radius, [&](uint32_t i) {
        const Slot& s = _slots[i];
        if (s.stamp == stamp) return;
        s.stamp = stamp;
        visit(ColliderId{i, s.generation}, s.body);
    });
}

}  // namespace Engine::Physics

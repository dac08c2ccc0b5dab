#pragma once
// What the collision world's queries and trigger updates report.
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/physics/ColliderId.h"

namespace Engine::Physics {

// One hit of a ray or sphere cast.
struct CastHit {
    ColliderId collider;
    // The contact point on the collider's surface.
    glm::vec3 point{0.0f};
    // The surface normal at the contact, pointing away from the collider (unit length).
    glm::vec3 normal{0.0f};
    // How far the cast travelled before the contact (the sphere's centre, for sphere casts).
    float distance = 0.0f;
};

// The outcome of an overlap query into a caller's buffer.
struct OverlapCount {
    // Entries written to the buffer: min(found, capacity).
    int stored = 0;
    // Colliders that matched, including those that did not fit.
    int found = 0;
};

enum class TriggerPhase : uint8_t { Enter, Stay, Exit };

// A change in the contact of two colliders, at least one of them a trigger. `first` was
// added to the world before `second`.
struct TriggerEvent {
    TriggerPhase phase = TriggerPhase::Stay;
    ColliderId first;
    ColliderId second;
};

}  // namespace Engine::Physics

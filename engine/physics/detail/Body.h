#pragma once
// The world-space form of a collider that the geometric tests work on.
#include <glm/vec3.hpp>

#include "engine/physics/Shape.h"

namespace Engine::Physics::Detail {

struct Body {
    ShapeType type = ShapeType::Sphere;
    glm::vec3 centre{0.0f};
    // Sphere and capsule radius.
    float radius = 0.0f;
    // Capsule: half the length of the vertical inner segment (0 for a sphere).
    float halfSegment = 0.0f;
    // Box: half extents in its own frame.
    glm::vec3 half{0.0f};
    // Box: yaw as cosine and sine. Local to world: x' = x c + z s, z' = -x s + z c.
    float cosYaw = 1.0f;
    float sinYaw = 0.0f;
    // World bounds.
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    bool IsRound() const { return type != ShapeType::Box; }
    // Round shapes: the bottom and top of the inner segment.
    float SegmentBottom() const { return centre.y - halfSegment; }
    float SegmentTop() const { return centre.y + halfSegment; }
};

Body MakeBody(const Shape& shape, const glm::vec3& centre, float yaw);

// World to box frame (box centre at the origin) and back, directions and points.
inline glm::vec3 ToBoxFrame(const Body& b, const glm::vec3& worldDir) {
    return {worldDir.x * b.cosYaw - worldDir.z * b.sinYaw, worldDir.y, worldDir.x * b.sinYaw + worldDir.z * b.cosYaw};
}
inline glm::vec3 FromBoxFrame(const Body& b, const glm::vec3& localDir) {
    return {localDir.x * b.cosYaw + localDir.z * b.sinYaw, localDir.y, -localDir.x * b.sinYaw + localDir.z * b.cosYaw};
}

}  // namespace Engine::Physics::Detail

#pragma once
// Exact geometric tests between one body and a point, a sphere, a swept sphere or another
// body. Contacts count when shapes touch (distance equal to the sum of radii).
#include <glm/vec3.hpp>

#include "engine/physics/detail/Body.h"

namespace Engine::Physics::Detail {

// Distance from `p` to the solid body (0 inside it).
float DistanceToSolid(const Body& body, const glm::vec3& p);
// The point of the solid body nearest to `p` (`p` itself when inside).
glm::vec3 ClosestPointOnSolid(const Body& body, const glm::vec3& p);
// Whether a sphere of `radius` at `centre` starts inside the body: it penetrates it
// (a ray, radius 0, starts strictly inside). Merely touching is not starting inside.
bool StartsInside(const Body& body, const glm::vec3& centre, float radius);
// Whether a sphere touches or overlaps the body.
bool SphereTouches(const Body& body, const glm::vec3& centre, float radius);
// Whether two bodies touch or overlap.
bool BodiesTouch(const Body& a, const Body& b);

struct SweepContact {
    float distance = 0.0f;
    glm::vec3 normal{0.0f};
};

// First contact of a sphere of `radius` moving from `origin` along the unit `direction`
// for at most `maxDistance`. The caller has checked that it does not start inside.
bool SweepSphere(const Body& body, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 float radius, SweepContact& contact);

// Entry of a ray into a capsule of segment a-b and radius `radius` (the ray starts outside).
bool RayCapsule(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, const glm::vec3& a,
                const glm::vec3& b, float radius, SweepContact& contact);
bool RaySphere(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, const glm::vec3& centre,
               float radius, SweepContact& contact);

}  // namespace Engine::Physics::Detail

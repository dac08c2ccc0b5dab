#pragma once
// The process's collision world as the game sees it: queries that answer with collider
// components, the layer names, and the fixed-step work (pose sync and trigger callbacks).
//
// While any collider component exists the world runs, per fixed step: at its start, the
// poses of the moving colliders are read from their transforms (so FixedUpdate queries see
// where things are); at its end, the poses again, then the trigger contacts, whose
// callbacks reach the ITriggerListener components of both colliders' objects. Poses are
// read once more before each frame's Update.
//
// The queries follow CollisionWorld's rules (order, start-inside, touching counts).
// Trigger callbacks go to the listeners on each collider's own object. The user data of
// this world's colliders belongs to the collider components: colliders added to
// Collisions() directly must leave it null (their hits then carry no component).
#include <optional>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/CollisionWorld.h"
#include "engine/physics/LayerRegistry.h"

namespace Engine::Physics {

class Collider;

struct Hit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

class PhysicsWorld {
public:
    static CollisionWorld& Collisions();
    // Layer names for the process (kept across runtimes: they are configuration).
    static LayerRegistry& Layers();

    static std::optional<Hit> RayCast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                      LayerMask mask = AllLayers, QueryTriggers triggers = QueryTriggers::Collide);
    static int RayCastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                          std::vector<Hit>& hits, LayerMask mask = AllLayers,
                          QueryTriggers triggers = QueryTriggers::Collide);
    static std::optional<Hit> SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                         float maxDistance, LayerMask mask = AllLayers,
                                         QueryTriggers triggers = QueryTriggers::Collide);
    static int SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                             std::vector<Hit>& hits, LayerMask mask = AllLayers,
                             QueryTriggers triggers = QueryTriggers::Collide);
    // Colliders touching the sphere, in the order they entered the world.
    static OverlapCount OverlapSphere(const glm::vec3& centre, float radius, std::span<Collider*> out,
                                      LayerMask mask = AllLayers, QueryTriggers triggers = QueryTriggers::Collide);
    static std::vector<Collider*> OverlapSphere(const glm::vec3& centre, float radius, LayerMask mask = AllLayers,
                                                QueryTriggers triggers = QueryTriggers::Collide);
    static bool CheckSphere(const glm::vec3& centre, float radius, LayerMask mask = AllLayers,
                            QueryTriggers triggers = QueryTriggers::Collide);

    // Reads every moving collider's pose from its transform now.
    static void SyncTransforms();
    // The end-of-fixed-step work, run by the loop; tests of the pure world may call it.
    static void StepTriggers();

    // Collider components register themselves.
    static void Register(Collider& collider);
    static void Unregister(Collider& collider);
    // Reports the exits of a collider that leaves the world (see ITriggerListener).
    static void ReportLeaving(Collider& collider);
};

}  // namespace Engine::Physics

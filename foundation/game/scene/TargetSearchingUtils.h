#pragma once
// Physics-based searches for the nearest or all components of a type around a point. Every
// search is made at height SEARCH_Y_POSITION above the ground plane, whatever the height of
// the given position.
#include <algorithm>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"

namespace Ruvo::Utils {

class TargetSearchingUtils {
public:
    static constexpr float LINE_OF_SIGHT_DEFAULT_SPHERE_RADIUS = 0.2f;
    static constexpr float SEARCH_Y_POSITION = 1.0f;

    // The layers that block sight (the match's vision blockers; the match core sets them from
    // its layer-mask settings). None until set, so nothing blocks.
    static inline Engine::Physics::LayerMask VisionBlockersMask = Engine::Physics::NoLayers;

    // Casts a sphere of `sphereRadius` from the search point toward the target point (both at
    // the search height) over their distance minus the radius (at least 0.1) against the
    // vision blockers. Not blocked when nothing is hit or the first hit is one of
    // `targetTransforms`.
    static bool IsLOSToTargetBlocked(const glm::vec3& searchPos, const glm::vec3& targetPosition, float sphereRadius,
                                     std::span<const Engine::Transform* const> targetTransforms = {});

    // The nearest T whose collider touches the sphere of `maxDistance`, measured to the
    // object's position (which may lie up to 1 beyond the sphere); the first found wins ties.
    template <class T>
    static T* FindNearestComponentOfType(const glm::vec3& searchPosition, float maxDistance,
                                         Engine::Physics::LayerMask layerMask, bool forceLOS = true);
    // Every T whose collider touches the sphere (once per collider), nearest first, ties in
    // collider order.
    template <class T>
    static std::vector<T*> FindComponentsOfTypeInRange(const glm::vec3& searchPosition, float maxDistance,
                                                       Engine::Physics::LayerMask layerMask, bool forceLOS = true);
    // The element closest on the ground plane; the last one wins ties, and elements 99999 or
    // more away are never chosen.
    template <class T>
    static T* FindClosestObjectFromList(const glm::vec3& searchPosition, std::span<T* const> objects);
    template <class T>
    static T* FindClosestObjectFromList(const glm::vec3& searchPosition, const std::vector<T*>& objects) {
        return FindClosestObjectFromList<T>(searchPosition, std::span<T* const>(objects));
    }

private:
    static glm::vec3 SearchPoint(const glm::vec3& p) { return {p.x, SEARCH_Y_POSITION, p.z}; }
    static bool Blocked(const glm::vec3& point, const Engine::Component& target) {
        const Engine::Transform* only[] = {&target.GetTransform()};
        return IsLOSToTargetBlocked(point, target.GetTransform().Position(), LINE_OF_SIGHT_DEFAULT_SPHERE_RADIUS, only);
    }
};

// ---- templates ----

template <class T>
T* TargetSearchingUtils::FindNearestComponentOfType(const glm::vec3& searchPosition, float maxDistance,
                                                    Engine::Physics::LayerMask layerMask, bool forceLOS) {
    const glm::vec3 point = SearchPoint(searchPosition);
    T* best = nullptr;
    float limit = maxDistance + 1.0f;
    for (Engine::Physics::Collider* collider : Engine::Physics::PhysicsWorld::OverlapSphere(point, maxDistance, layerMask)) {
        T* candidate = collider->GetGameObject().GetComponent<T>();
        if (!candidate) continue;
        const float d = glm::distance(point, candidate->GetTransform().Position());
        if (!(d < limit)) continue;
        if (forceLOS && Blocked(point, *candidate)) continue;
        best = candidate;
        limit = d;
    }
    return best;
}

template <class T>
std::vector<T*> TargetSearchingUtils::FindComponentsOfTypeInRange(const glm::vec3& searchPosition, float maxDistance,
                                                                  Engine::Physics::LayerMask layerMask, bool forceLOS) {
    const glm::vec3 point = SearchPoint(searchPosition);
    std::vector<T*> found;
    for (Engine::Physics::Collider* collider : Engine::Physics::PhysicsWorld::OverlapSphere(point, maxDistance, layerMask)) {
        T* candidate = collider->GetGameObject().GetComponent<T>();
        if (!candidate) continue;
        if (forceLOS && Blocked(point, *candidate)) continue;
        found.push_back(candidate);
    }
    std::stable_sort(found.begin(), found.end(), [&](T* a, T* b) {
        return glm::distance(point, a->GetTransform().Position()) < glm::distance(point, b->GetTransform().Position());
    });
    return found;
}

template <class T>
T* TargetSearchingUtils::FindClosestObjectFromList(const glm::vec3& searchPosition, std::span<T* const> objects) {
    float bestDistance = 99999.0f;
    T* best = nullptr;
    for (T* element : objects) {
        if (!element) continue;
        const glm::vec3 p = element->GetTransform().Position();
        const float d = glm::distance(glm::vec2(p.x, p.z), glm::vec2(searchPosition.x, searchPosition.z));
        if (d <= bestDistance) {
            best = element;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace Ruvo::Utils

/*
 * Tells whether a collider outside the permitted set cuts sight between two points, both moved to
 * the search height first.
 */
#include "foundation/game/scene/TargetSearchingUtils.h"

namespace Ruvo::Utils {

bool TargetSearchingUtils::IsLOSToTargetBlocked(const glm::vec3& searchPos, const glm::vec3& targetPosition,
                                                float sphereRadius,
                                                std::span<const Engine::Transform* const> targetTransforms) {
    const glm::vec3 from = SearchPoint(searchPos);
    const glm::vec3 to = SearchPoint(targetPosition);
    // Stopping one radius short keeps the sphere from reaching past the target point: with radius
    // 0.2, a target 5 away gives a cast of 4.8 and one 0.25 away gives 0.1.
    const float distance = std::max(0.1f, glm::distance(from, to) - sphereRadius);
    auto hit = Engine::Physics::PhysicsWorld::SphereCast(from, sphereRadius, to - from, distance, VisionBlockersMask);
    if (!hit || !hit->collider) return false;
    const Engine::Transform* hitTransform = &hit->collider->GetTransform();
    return std::find(targetTransforms.begin(), targetTransforms.end(), hitTransform) == targetTransforms.end();
}

}  // namespace Ruvo::Utils

/*
 * Adds a small rotation to the target each frame, scaled by frame time.
 */
#include "foundation/game/scene/RotationController.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"

void RotationController::Update() {
    auto* target = targetTransform.Get();
    if (!target) return;
    const glm::vec3 degrees = rotationSpeed * Engine::Time::DeltaTime();
    Engine::Transform& t = target->GetTransform();
    // Multiplying on the right turns about the target's own axes.
    t.SetLocalRotation(t.LocalRotation() * glm::quat(glm::radians(degrees)));
}

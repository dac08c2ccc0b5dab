/*
 * Turns a wanted direction into one collide-and-slide move and reports the velocity asked for with
 * the position reached, which can fall short of it at an obstacle.
 */
#include "match/players/PlayerMovement.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/physics/CharacterMover.h"

namespace Ruvo::Match {

glm::vec3 PlayerMovement::FlattenAndNormalise(const glm::vec3& move) {
    const glm::vec3 flat(move.x, 0.0f, move.z);
    const float length = glm::length(flat);
    // Guards the division below. Otherwise (3, 5, 4) flattens to length 5 and gives (0.6, 0, 0.8).
    if (!std::isfinite(length) || length <= 0.0f) return glm::vec3(0.0f);
    return flat / length;
}

PlayerMovementStep PlayerMovement::Step(Engine::Physics::CharacterMover& mover, const glm::vec3& move, float moveSpeed,
                                        float deltaTime, bool normalise) {
    const glm::vec3 direction = normalise ? FlattenAndNormalise(move) : move;
    PlayerMovementStep step;
    step.Velocity = direction * moveSpeed;
    if (glm::length(step.Velocity) > 0.0f) mover.Move(step.Velocity * deltaTime);
    step.Position = mover.GetTransform().Position();
    return step;
}

}  // namespace Ruvo::Match

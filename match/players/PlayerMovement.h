#pragma once
// The one movement step of a player, shared by the server's command execution, the client's
// prediction and local play: the wanted direction (flattened to the ground and normalised when
// asked), velocity = direction x speed, and the character mover's collide-and-slide over one
// step of `deltaTime` seconds.
#include <glm/vec3.hpp>

namespace Engine::Physics {
class CharacterMover;
}

namespace Ruvo::Match {

struct PlayerMovementStep {
    glm::vec3 Velocity{0.0f};
    // The entity's position after the step.
    glm::vec3 Position{0.0f};
};

class PlayerMovement {
public:
    // Flattens `move` (y 0) and normalises it; a zero or non-finite vector gives zero.
    static glm::vec3 FlattenAndNormalise(const glm::vec3& move);
    // Moves the mover's object; `normalise` false takes `move` as it is (local play: the wall
    // bending already yields a length of 0 or 1).
    static PlayerMovementStep Step(Engine::Physics::CharacterMover& mover, const glm::vec3& move, float moveSpeed,
                                   float deltaTime, bool normalise = true);
};

}  // namespace Ruvo::Match

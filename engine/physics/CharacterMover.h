#pragma once
// The character mover component: a capsule collider that moves its object with
// collide-and-slide (see CharacterMotor.h) against the solid colliders of its
// collision mask. Other colliders of the same object never block it.
#include <glm/vec3.hpp>

#include "engine/physics/CharacterMotor.h"
#include "engine/physics/Collider.h"

namespace Engine::Physics {

class CharacterMover : public CapsuleCollider {
public:
    struct MoveResult {
        bool collided = false;
        // Ground-plane normal of the last contact (zero when none).
        glm::vec3 normal{0.0f};
    };

    // Moves the object by `displacement` as far as the obstacles let it and writes the
    // object's new position. Does nothing while the mover is not in the world (disabled,
    // inactive object).
    MoveResult Move(const glm::vec3& displacement);

    LayerMask CollisionMask() const { return _settings.collisionMask; }
    void SetCollisionMask(LayerMask mask) { _settings.collisionMask = mask; }
    float SkinWidth() const { return _settings.skinWidth; }
    // Throws std::invalid_argument for a negative or non-finite width.
    void SetSkinWidth(float width);

private:
    MotorSettings _settings;
};

}  // namespace Engine::Physics

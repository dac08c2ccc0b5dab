/*
 * Moves the component's object by sweeping its collider through the collision world and carrying
 * the resulting shift over to the transform.
 */
#include "engine/physics/CharacterMover.h"

#include <cmath>
#include <stdexcept>

#include "engine/physics/PhysicsWorld.h"

namespace Engine::Physics {

void CharacterMover::SetSkinWidth(float width) {
    if (!std::isfinite(width) || width < 0.0f)
        throw std::invalid_argument("CharacterMover skin width must be finite and not negative");
    _settings.skinWidth = width;
}

CharacterMover::MoveResult CharacterMover::Move(const glm::vec3& displacement) {
    if (!InWorld()) return {};
    // The sweep starts from the collider's stored pose, so transform changes made since the last
    // sync must reach it first.
    SyncPose();
    CollisionWorld& world = PhysicsWorld::Collisions();
    const glm::vec3 before = world.BodyOf(Id())->centre;
    MotorResult r = MoveCharacter(world, Id(), displacement, _settings);
    Transform& t = GetTransform();
    t.SetPosition(t.Position() + (r.position - before));
    return MoveResult{r.collided, r.normal};
}

}  // namespace Engine::Physics

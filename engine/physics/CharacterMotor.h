#pragma once
// The kinematic character mover: moves a round collider (a vertical capsule or a sphere)
// by a displacement, colliding with the solid colliders around it and sliding along them.
//
// Movement is resolved in the ground plane: the displacement's height change is applied
// as it is, and an obstacle blocks the character when it overlaps the character's height
// range (a low step below the capsule's bottom does not). Each obstacle then becomes an
// exact footprint at that height (a circle, or a rectangle with rounded corners), and the
// character's centre is swept continuously against the footprints, so no speed can carry
// it through a wall, however thin. The character keeps `skinWidth` away from what it
// touches; a character that starts inside an obstacle is first pushed out of it.
#include <glm/vec3.hpp>

#include "engine/physics/CollisionWorld.h"

namespace Engine::Physics {

struct MotorSettings {
    // Layers of the colliders that block the character (triggers never block).
    LayerMask collisionMask = AllLayers;
    // Gap kept between the character and what it touches.
    float skinWidth = 0.02f;
    // Contacts resolved per move; what is left after them is dropped.
    int maxSlides = 4;
};

struct MotorResult {
    // The collider's new centre (also written to the world).
    glm::vec3 position{0.0f};
    // Whether anything was touched on the way (or pushed the character out).
    bool collided = false;
    // Ground-plane normal of the last contact (zero when none).
    glm::vec3 normal{0.0f};
};

// Moves collider `self` (which must be a sphere or a capsule) by `displacement`.
// Colliders of its own non-zero group do not block it. An invalid handle moves nothing.
MotorResult MoveCharacter(CollisionWorld& world, ColliderId self, const glm::vec3& displacement,
                          const MotorSettings& settings = {});

}  // namespace Engine::Physics

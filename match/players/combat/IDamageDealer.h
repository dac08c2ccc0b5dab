#pragma once
// Anything that fires attacks.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Engine::Physics {
class Collider;
}

namespace Ruvo::Match {

class WeaponData;

class IDamageDealer {
public:
    virtual ~IDamageDealer() = default;
    // The weapon whose regular or super projectile data the attack uses (null: none).
    virtual const WeaponData* Weapon() const = 0;
    // The dealer's own collider, which its projectiles never hit; may be null.
    virtual Engine::Physics::Collider* Collider() = 0;
    virtual glm::vec3 Position() const = 0;
    virtual int TeamId() const = 0;
    // Muzzle point of a ground projectile for an aim rotation.
    virtual glm::vec3 BulletSpawnPosition(const glm::quat& aimRotation) const = 0;
    // Launch point of an artillery visual.
    virtual glm::vec3 ArtillerySpawnPosition(const glm::quat& aimRotation) const = 0;
};

}  // namespace Ruvo::Match

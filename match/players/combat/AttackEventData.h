#pragma once
// One projectile as the weapon creates it on the authority, and the creation records of the
// attack objects made from it.
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Engine::Net {
class NetEntity;
}

namespace Ruvo::Match {

class IDamageDealer;

struct AttackEventData {
    int32_t AttackGroupId = 0;
    // This projectile is the one announced to the attack-created listeners.
    bool InvokeAttackCreated = false;
    // The network entity of the weapon's owner (a player, or a territory controller's turret).
    Engine::Net::NetEntity* Shooter = nullptr;
    bool IsSuperShot = false;
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 SpawnPosition{0.0f};
    // SpawnPosition minus the weapon's base point.
    glm::vec3 DeviationFromMuzzle{0.0f};
    glm::vec3 AimPosition{0.0f};
    int32_t AttackTeamId = 0;
    float MaxDistance = 0.0f;
    // The projectile's speed times the match speed multiplier.
    float Speed = 0.0f;
    bool IsArtillery = false;
    bool PassThroughObstacles = false;
    float Volume = 0.0f;
    // After the damage increase ratio.
    int32_t Damage = 0;
    int32_t AOEDamage = 0;
    int32_t DOTDamage = 0;
};

struct AuthorityAttackCreationData {
    int32_t Id = 0;
    int32_t GroupId = 0;
    IDamageDealer* Shooter = nullptr;
    bool IsSuperShot = false;
    int32_t SpawnServerFrame = 0;
    glm::vec3 AimPosition{0.0f};
    glm::vec3 DeviationFromMuzzle{0.0f};
    int32_t Damage = 0;
    int32_t AOEDamage = 0;
    int32_t DOTDamage = 0;
};

struct ClientAttackCreationData {
    int32_t Id = 0;
    // Selects skins.
    int32_t ShooterPlayerId = 0;
    IDamageDealer* Shooter = nullptr;
    bool IsSuperShot = false;
    int32_t SpawnServerFrame = 0;
    glm::vec3 SpawnPosition{0.0f};
    glm::vec3 AimPosition{0.0f};
    glm::vec3 DeviationFromMuzzle{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct AOEOverAreaCreationData {
    int32_t GroupId = 0;
    IDamageDealer* DamageDealer = nullptr;
    // The projectile's end point with y 0.
    glm::vec3 Position{0.0f};
    bool IsSuperShot = false;
    // Total damage of the area, scaled.
    int32_t AOEDamage = 0;
    float AOERadius = 0.0f;
    float Duration = 0.0f;
    bool DealsDamageToDestructibleNoneObstacles = false;
    int32_t LifeStealPct = 0;
};

}  // namespace Ruvo::Match

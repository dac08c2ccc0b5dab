#pragma once
// What the bots read and drive of a player entity (Player implements it), on the authority;
// the owning client uses only the navigator's wall slide and the targets manager's queries.
#include <cstdint>
#include <string>

#include "contracts/bots/IAIWeightEntity.h"
#include "contracts/players/IMatchPlayer.h"
#include "engine/core/Object.h"

namespace Ruvo::Match {

class IBotBrainActivator;
class IPlayerNavigator;
class IPlayerTargetsManager;
class IPlayerAIWeightResolver;

// WeaponData.ProjectileData, as the bots read it.
struct BotProjectileInfo {
    float Distance = 0.0f;
    float Speed = 0.0f;
    float Volume = 0.0f;
    bool IsArtillery = false;
    bool RequiresLOS = true;
    int DamagePerShot = 0;
};

class IBotPlayer : public virtual IMatchPlayer, public IAIWeightEntity {
public:
    static constexpr float NavigationColliderRadius = 0.5f;

    // ---- identity and state
    virtual int Id() const = 0;
    virtual std::string PlayerName() const = 0;
    virtual const std::string& RuvanName() const = 0;
    virtual bool IsNPC() const = 0;
    // False until the entity is attached.
    virtual bool IsAlive() const = 0;
    // The replicated IsInvincible.
    virtual bool IsInvincible() const = 0;
    virtual bool IsInvulnerable() const = 0;
    virtual bool IsTeleporting() const = 0;
    virtual bool IsLocalPlayerInLocalPlay() const = 0;
    virtual int HP() const = 0;
    virtual int HPMax() const = 0;
    virtual bool HumanPlayerTournamentEntryLevelSet() const = 0;
    virtual int HumanPlayerTournamentEntryLevel() const = 0;
    // The navigation surface area the player stands on, as an area mask of the nav mesh.
    virtual uint32_t AuthorityCurrentSurfaceArea() const = 0;
    virtual float GetHitRadius() const = 0;

    // ---- transform (the navigator moves the entity itself)
    virtual Engine::GameObject& PlayerObject() = 0;
    virtual glm::vec3 Position() const = 0;
    virtual void SetPosition(glm::vec3 position) = 0;
    virtual glm::vec3 Forward() const = 0;
    virtual void SetRotation(const glm::quat& rotation) = 0;
    virtual glm::quat Rotation() const = 0;

    // ---- weapon and controller
    virtual BotProjectileInfo RegularProjectile() const = 0;
    virtual BotProjectileInfo SuperProjectile() const = 0;
    // WeaponData.GetRegularProjectileDangerRange.
    virtual float RegularProjectileDangerRange() const = 0;
    virtual bool CanFireRegularShot() const = 0;
    virtual bool CanFireSuperShot() const = 0;
    virtual bool IsSuperChargebarFull() const = 0;
    virtual int ShotsLeft() const = 0;
    // PlayerController.GetShootingAimPosition (deviation type: 0 none, 1 angle, 2 distance).
    virtual glm::vec3 GetShootingAimPosition(bool isSuperShot, int missDeviationType, glm::vec3 targetPosition,
                                             glm::vec3 targetVelocity, float missDeviationValue) const = 0;
    // PlayerController.AuthorityTryToAttackAndNotify at the networked session's server time.
    virtual void AuthorityTryToAttackAndNotify(glm::vec3 aimPosition, bool isSuperShot) = 0;
    // PlayerController.Velocity.
    virtual glm::vec3 Velocity() const = 0;

    // ---- speed, pickups, position knowledge
    virtual float MaxMoveSpeed() const = 0;
    virtual void SetSpeed(float speed) = 0;
    virtual bool CanCollectPickups() const = 0;
    virtual int BuffPickups() const = 0;
    virtual int Keys() const = 0;
    virtual int Currency(bool zeroIfDead = true) const = 0;
    virtual bool HasSpeedBoost() const = 0;
    virtual glm::vec3 AuthorityGetLastSeenPosition(int teamId) const = 0;
    virtual glm::vec3 AuthorityGetEstimatedPosition(int teamId) const = 0;
    virtual bool AmIInvisibleAndSearcherDidntSeeMeBecomeInvisible(const IBotPlayer& searcher) const = 0;

    // ---- the bots' parts on the entity (null where the process does not have them)
    virtual IBotBrainActivator* BotBrainActivator() const = 0;
    virtual IPlayerNavigator* Navigator() const = 0;
    virtual IPlayerTargetsManager* TargetsManager() const = 0;
    virtual IPlayerAIWeightResolver* AIWeightResolver() const = 0;
};

}  // namespace Ruvo::Match

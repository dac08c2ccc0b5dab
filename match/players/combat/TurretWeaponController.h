#pragma once
// The weapon of a territory controller's turret: one shot, reloaded in 2 s, fired by itself at
// the closest enemy of the controller's team in range and in sight. It is the dealer of its
// shots; on clients a turret's shot is shown as player id 0 (no skin), friendly by this team.
#include <array>

#include "engine/core/Handle.h"
#include "match/players/combat/IDamageDealer.h"
#include "match/players/combat/WeaponController.h"

namespace Ruvo::Match {

class Player;
class IDamageReceiver;

class TurretWeaponController : public WeaponController, public IDamageDealer {
public:
    static constexpr float TARGET_PLAYER_SET_DELAY = 1.0f;
    static constexpr float TURRET_RELOAD_TIME = 2.0f;
    static constexpr int TURRET_CLIP_SIZE = 1;

    // The territory controller (its hit points and team) and its network entity, and the
    // turret's weapon (built from the attacks table by the controller's content).
    IDamageReceiver* _terrotoryController = nullptr;
    Engine::Net::NetEntity* _territoryControllerEntity = nullptr;
    const WeaponData* _turretWeaponData = nullptr;

    void Start() override;

    // WeaponController
    void AuthorityAttackPerformed() override {}
    void ClientAttackPerformed(bool) override {}
    void AuthoritySetCanFire(bool) override {}
    bool IsAlive() const override;
    Engine::Net::NetEntity* Entity() const override { return _territoryControllerEntity; }
    void ReloadComplete() override {}
    int32_t GetDamageIncreaseRatio(bool) const override { return 100; }
    void UpdateExtension() override;
    IDamageDealer* DamageDealer() const override { return const_cast<TurretWeaponController*>(this); }

    // IDamageDealer
    const WeaponData* Weapon() const override { return _turretWeaponData; }
    Engine::Physics::Collider* Collider() override { return nullptr; }
    glm::vec3 Position() const override;
    int TeamId() const override;
    glm::vec3 BulletSpawnPosition(const glm::quat& aimRotation) const override;
    glm::vec3 ArtillerySpawnPosition(const glm::quat& aimRotation) const override;

    Player* TargetPlayer() const { return _targetPlayer.Get(); }

private:
    bool IsTargetStillValid(Player& target) const;

    Engine::Handle<Player> _targetPlayer;
    float _nextTargetPlayerSetTime = 0.0f;
    const ProjectileData* _regularProjectileData = nullptr;
    static inline std::array<Player*, 128> _preallocatedPlayerSearchArray{};
};

}  // namespace Ruvo::Match

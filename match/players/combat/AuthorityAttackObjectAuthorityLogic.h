#pragma once
// The authority half of an attack object: flies the projectile once per fixed step, finds what
// it hits, hands the hits to damage resolution, bounces it off walls, ends it at its range or
// on impact, releases its area damage and reports its end. Ground projectiles fly
// horizontally; artillery flies over everything and lands at the aim point after its flight
// time.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "engine/physics/LayerMask.h"
#include "match/players/combat/AttackEventData.h"

namespace Engine::Physics {
class Collider;
}

namespace Ruvo::Match {

class AuthorityAttackObject;
class IDamageDealer;
class IDamageReceiver;
class WeaponData;
class ProjectileData;
struct AttackHit;

class AuthorityAttackObjectAuthorityLogic : public Engine::Component {
public:
    static constexpr int32_t NO_DESTRUCTIBLE_HIT = -1;
    static constexpr float ATTACK_HEIGHT = 0.2f;
    static constexpr float HIT_TEST_SAFETY_ADVANCEMENT_RATIO = 1.2f;
    static constexpr float MIN_VOLUME = 0.05f;
    static constexpr float ADJACENT_TARGETS_OVERLAP_SPHERE_RADIUS = 1.0f;
    static constexpr float VOLUME_REDUCTION_FOR_ENVIRONMENT = 0.3f;
    static constexpr float MIN_VOLUME_FOR_ENVIRONMENT = 0.3f;

    struct HitData {
        Engine::Physics::Collider* Collider = nullptr;
        glm::vec3 Point{0.0f};
        bool DidHitArenaBorder = false;
    };
    struct ProjectileUpdateResult {
        bool DidHitAnyTargets = false;
        int32_t HitDestructibleId = NO_DESTRUCTIBLE_HIT;
        bool ShouldDestroyProjectile = false;
    };

    void Initialize(const AuthorityAttackCreationData& data, AuthorityAttackObject& parent);
    void FixedUpdate() override;
    void OnDestroy() override;

    bool IsInitialized() const { return _initialized; }
    int32_t BounceCount() const { return _bounceCount; }
    float DistanceToLive() const { return _distanceToLive; }
    float DistanceTraveled() const { return _distanceTraveled; }
    // The moving point (null once ended).
    Engine::GameObject* MovingPoint() const { return _attackObject; }
    // Process-wide layer masks, read once; tests of a new layer set-up read them again.
    static void ResetLayerMasksForTesting() { _layerMasksSet = false; }

private:
    ProjectileUpdateResult ArtilleryUpdate();
    ProjectileUpdateResult GroundUpdate();
    ProjectileUpdateResult CheckAdjacentTargets();
    ProjectileUpdateResult HitStep(const glm::vec3& position, const glm::vec3& advancement);
    ProjectileUpdateResult Advance(bool didHit);
    bool DealDirectAreaDamage();
    void ResolveTargetHit(Engine::Physics::Collider& collider);
    void ActivateAreaAttack();
    void End(bool didHit, int32_t hitDestructibleId);
    bool IsLegit(Engine::Physics::Collider& collider, bool isAoe, bool* didHitArenaBorder = nullptr) const;
    AttackHit MakeHit();
    float VolumeForEnvironment();

    static inline bool _layerMasksSet = false;
    static inline Engine::Physics::LayerMask _projectileInteractiblesLayerMask = Engine::Physics::AllLayers;
    static inline Engine::Physics::LayerMask _arenaSolidLayerMask = Engine::Physics::AllLayers;
    static inline Engine::Physics::LayerMask _projectileInteractiblesWithoutArenaSolidLayerMask = Engine::Physics::AllLayers;
    static inline Engine::Physics::LayerMask _playersLayerMask = Engine::Physics::AllLayers;
    static inline Engine::Physics::LayerMask _arenaCratesLayerMask = Engine::Physics::AllLayers;

    Engine::GameObject* _attackObject = nullptr;
    float _distanceTraveled = 0.0f;
    IDamageDealer* _damageDealer = nullptr;
    Engine::Physics::Collider* _shooterCollider = nullptr;
    float _distanceToLive = 0.0f;
    float _volume = MIN_VOLUME;
    float _speed = 0.0f;
    std::vector<IDamageReceiver*> _alreadyHitByMe_default;
    std::vector<IDamageReceiver*> _alreadyHitByMe_aoe;
    bool _initialized = false;
    const WeaponData* _weaponData = nullptr;
    const ProjectileData* _projectileData = nullptr;
    float _artilleryExplosionTime = 0.0f;
    const Engine::GameObject* _lastBouncerTransform = nullptr;
    int32_t _bounceCount = 0;
    bool _isFirstGroundProjectileUpdate = true;
    AuthorityAttackObject* _authorityAttackObject = nullptr;
    AuthorityAttackObject* _parent = nullptr;
    float _volumeForEnvironment = 0.0f;
    AuthorityAttackCreationData _creationData;
};

}  // namespace Ruvo::Match

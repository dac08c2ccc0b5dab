#pragma once
// The visual of a ground projectile on a client: flies from the shooter's muzzle as this
// client sees it, converges on where the authority's projectile must be, bounces where the
// authority says and explodes where the authority says it ended. Borrowed from the effect
// pool; a visual that is returned early skips its delayed return.
#include <cstdint>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Ruvo::Match {

class IDamageDealer;
class WeaponData;

class ClientAttackObject : public Engine::Component {
public:
    static constexpr float CLIENT_TO_AUTHORITY_LERP_POWER = 2.0f;
    static constexpr float EXPLOSION_WITHOUT_HIT_EXTRA_DISTANCE = 0.2f;
    static constexpr float HIT_EFFECT_ON_GROUND_HIGHT = 0.15f;
    static constexpr float TRAIL_RETURN_DELAY = 2.0f;

    struct InitializationData {
        IDamageDealer* Shooter = nullptr;
        int32_t ShooterPlayerId = 0;
        glm::vec3 AuthoritySpawnPosition{0.0f};
        glm::quat AuthorityRotation{1.0f, 0.0f, 0.0f, 0.0f};
        float Speed = 0.0f;
        float AoeRadius = 0.0f;
        glm::quat ClientAimingRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 DeviationFromMuzzle{0.0f};
        float TravelDistanceToHideGraphics = 0.0f;
        bool DetachEffectFromLogic = false;
        bool IsSuperShot = false;
        bool ShooterIsLocalPlayer = false;
    };

    // Templates of the explosions (names; empty: none).
    std::string _explosionHitTemplate, _explosionMissTemplate;
    bool _shouldCreateHitEffectOnGround = false;
    float _explosionLifeTime = 2.0f;
    int _cameraShakType = 0;

    void Initialize(const InitializationData& data);
    void AuthorityProjectileDestroyed(const glm::vec3& position, bool didHit);
    void SetBounce(const glm::vec3& bouncePosition, const glm::vec3& aimPosition);
    void FixedUpdate() override;

    // ---- what the tests and the drawing read ----
    glm::vec3 AuthorityPosition() const { return _authorityPosition; }
    bool AuthorityDestroyed() const { return _authorityDestroyed; }
    bool Exploded() const { return _exploded; }
    glm::vec3 ExplosionPoint() const { return _explosionPoint; }
    float ExplosionScale() const { return _explosionScale; }
    bool HeadDestroyed() const { return _headDestroyed; }
    bool ParticlesPlaying() const { return !_particleSystemIsPendingActivation; }
    float ClientDistanceTravelled() const { return _clientDistanceTravelled; }

private:
    void Advance();
    void EndVisual();
    void EndTrail();
    Engine::Routine ReturnTrailLater();

    glm::vec3 _authorityPosition{0.0f};
    bool _authorityDestroyed = false;
    float _distanceLeftAfterAuthorityDestroyed = 0.0f;
    bool _didHitAnyTarget = false;
    float _clientDistanceTravelled = 0.0f;
    bool _particleSystemIsPendingActivation = false;
    bool _attackAdvancementEnabled = true;
    bool _headDestroyed = false;
    bool _exploded = false;
    glm::vec3 _explosionPoint{0.0f};
    float _explosionScale = 1.0f;
    InitializationData _initializationData;
    const WeaponData* _weapon = nullptr;  // the shooter's, kept for the sounds (weapons outlive matches)
};

}  // namespace Ruvo::Match

#pragma once
// The client half of an attack object: puts the attack's visual on screen and keeps it in
// step with the authority's bounce and end events. A ground projectile gets a pooled
// ClientAttackObject; an artillery shot an arc effect that flies and explodes by itself.
// Nothing here decides damage.
#include <cstdint>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "match/players/combat/AttackEventData.h"

namespace Ruvo::Match {

class AuthorityAttackObject;
class ClientAttackObject;
class IDamageDealer;
class WeaponData;
class ProjectileData;

class AuthorityAttackObjectClientLogic : public Engine::Component {
public:
    static constexpr float CLIENT_TRAVEL_DISTANCE_TO_HIDE_GROUND_PROJECTILE_GRAPHICS = 0.5f;
    static constexpr float RETURN_EFFECT_TO_POOL_GRACE_PERIOD = 2.0f;

    // The artillery arc as it was launched (what the arc effect is given).
    struct ArtilleryVisual {
        bool Active = false;
        glm::vec3 Launch{0.0f};
        glm::vec3 Target{0.0f};
        float Duration = 0.0f;
        bool ShakeCamera = false;
    };

    void Initialize(const ClientAttackCreationData& data, AuthorityAttackObject& parent);
    void SetBounce(const glm::vec3& bouncePosition, const glm::vec3& aimPosition, int32_t bounceCount);
    void AttackEnded(const glm::vec3& position, bool didHit, int32_t hitDestructibleId);
    glm::vec3 AttackPosition() const;

    ClientAttackObject* GroundVisual() const;
    const ArtilleryVisual& Artillery() const { return _artillery; }
    int32_t ClientBounceCount() const { return _clientBounceCount; }
    bool VisualWasNotCreated() const { return _clientProjectileWasNotCreated; }
    // The template the visual was taken from (skin, alignment and shot decide it).
    const std::string& VisualTemplate() const { return _visualTemplate; }
    // The estimated authority position at creation (spawn plus the frames already flown).
    glm::vec3 EstimatedAuthoritySpawn() const { return _estimatedAuthoritySpawn; }

private:
    bool ShooterIsFriendly() const;
    bool ShooterIsLocalPlayer() const;
    std::string ChooseTemplate() const;
    void CreateArtilleryVisual(const glm::quat& aimingRotation);
    void CreateGroundVisual(const glm::quat& aimingRotation);
    Engine::Routine ReturnToPoolLater(Engine::GameObject* effect, float seconds);

    Engine::Handle<ClientAttackObject> _clientAttack;
    IDamageDealer* _shooter = nullptr;
    float _speed = 0.0f;
    const WeaponData* _weaponData = nullptr;
    const ProjectileData* _projectileData = nullptr;
    bool _clientProjectileWasNotCreated = false;
    int32_t _clientBounceCount = 0;
    AuthorityAttackObject* _authorityAttackObject = nullptr;
    ClientAttackCreationData _creationData;
    AuthorityAttackObject* _parent = nullptr;
    ArtilleryVisual _artillery;
    std::string _visualTemplate;
    glm::vec3 _estimatedAuthoritySpawn{0.0f};
};

}  // namespace Ruvo::Match

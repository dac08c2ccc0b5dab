/*
 * Flies a projectile's visual in fixed steps while pulling it towards a second position that
 * stands for the authority's projectile. Initialize resets the state for each use, Advance moves
 * both positions, and SetBounce and AuthorityProjectileDestroyed correct them when the authority
 * reports something. The end has two stages: EndVisual places the explosion and sound, then
 * EndTrail stops the stepping and starts the delayed return. A detached visual never advances, and
 * its first fixed step goes straight to EndTrail.
 */
#include "match/players/combat/ClientAttackObject.h"

#include <glm/geometric.hpp>

#include "contracts/matchclient/IEffectPoolManager.h"
#include "contracts/matchclient/IMatchCameraManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "match/players/PlayerSounds.h"
#include "match/players/combat/IDamageDealer.h"

namespace Ruvo::Match {

void ClientAttackObject::Initialize(const InitializationData& data) {
    // A reused object may still have ReturnTrailLater waiting from its last use; left running, it
    // would hand the object back in the middle of the new flight.
    StopAllRoutines();
    _initializationData = data;
    _weapon = data.Shooter ? data.Shooter->Weapon() : nullptr;
    auto& t = GetTransform();
    glm::vec3 position = data.DeviationFromMuzzle;
    if (data.Shooter) position += data.Shooter->BulletSpawnPosition(data.ClientAimingRotation);
    t.SetPosition(position);
    t.SetRotation(data.AuthorityRotation);
    // Taking the muzzle height also keeps the blend in Advance from pulling the visual up or down
    // at the start.
    _initializationData.AuthoritySpawnPosition.y = position.y;  // heights are not sent
    _authorityPosition = _initializationData.AuthoritySpawnPosition;
    _clientDistanceTravelled = 0.0f;
    _authorityDestroyed = false;
    _distanceLeftAfterAuthorityDestroyed = 0.0f;
    _didHitAnyTarget = false;
    _headDestroyed = false;
    _exploded = false;
    _explosionScale = 1.0f;
    _attackAdvancementEnabled = !data.DetachEffectFromLogic;
    _particleSystemIsPendingActivation = data.TravelDistanceToHideGraphics > 0.0f && _attackAdvancementEnabled;
}

void ClientAttackObject::FixedUpdate() {
    if (_headDestroyed) return;
    if (_attackAdvancementEnabled) Advance();
    // Advance can end the visual through EndVisual and EndTrail, so the flag is tested again.
    if (_headDestroyed) return;
    if (_particleSystemIsPendingActivation && _clientDistanceTravelled >= _initializationData.TravelDistanceToHideGraphics)
        _particleSystemIsPendingActivation = false;
    // A detached visual ends with its particles; headless there are none playing.
    if (_initializationData.DetachEffectFromLogic) EndTrail();
}

void ClientAttackObject::Advance() {
    auto& t = GetTransform();
    const float dt = Engine::Time::FixedDeltaTime();
    const glm::vec3 step = t.Forward() * (_initializationData.Speed * dt);
    const glm::vec3 before = t.Position();
    // Once the end is known, the authority position stays on the end point and the blend draws the
    // visual there.
    if (!_authorityDestroyed) _authorityPosition += step;
    glm::vec3 position = before + step;
    _clientDistanceTravelled += glm::length(step);
    // Closes a part of the gap per step: with a step of 0.02 s it is 2 * 0.02 = 4 percent. The cap
    // at 1 keeps steps longer than 0.5 s from overshooting.
    position = glm::mix(position, _authorityPosition, std::min(1.0f, CLIENT_TO_AUTHORITY_LERP_POWER * dt));
    t.SetPosition(position);
    if (_authorityDestroyed) {
        // Subtracts the distance really moved, pull included. The visual therefore ends after
        // covering the remaining length, even if it never lands exactly on the end point.
        _distanceLeftAfterAuthorityDestroyed -= glm::length(position - before);
        if (_distanceLeftAfterAuthorityDestroyed <= 0.0f) EndVisual();
    }
}

void ClientAttackObject::AuthorityProjectileDestroyed(const glm::vec3& position, bool didHit) {
    auto& t = GetTransform();
    // The reported height is replaced by the flight height, so the distances below compare points
    // on the same level.
    const glm::vec3 end(position.x, _authorityPosition.y, position.z);
    _authorityDestroyed = true;
    _distanceLeftAfterAuthorityDestroyed = glm::length(end - t.Position());
    _authorityPosition = end;
    _didHitAnyTarget = didHit;
    const glm::vec3 spawn = _initializationData.AuthoritySpawnPosition;
    // A visual at least as far from the spawn as the end point is put on it and ends now; a
    // shorter one flies on until Advance uses up the distance. With the end 10 from the spawn on a
    // straight path, a visual at 11 is set back to 10, while one at 7 has 3 left.
    if (glm::length(t.Position() - spawn) >= glm::length(end - spawn)) {
        t.SetPosition(end);
        EndVisual();
    }
}

void ClientAttackObject::SetBounce(const glm::vec3& bouncePosition, const glm::vec3& aimPosition) {
    auto& t = GetTransform();
    // The gap between visual and authority survives the bounce. With a gap of 1.5, the visual
    // restarts at the bounce point and the authority position is set 1.5 ahead of it in the new
    // direction.
    const float lag = glm::length(_authorityPosition - t.Position());
    const glm::vec3 position(bouncePosition.x, t.Position().y, bouncePosition.z);
    t.SetPosition(position);
    glm::vec3 look = glm::vec3(aimPosition.x, position.y, aimPosition.z) - position;
    // An aim point on top of the bounce point gives no direction to normalize, so the old rotation
    // stays.
    if (glm::length(look) > 1e-6f) t.SetRotation(Engine::Transform::LookRotation(glm::normalize(look)));
    _authorityPosition = position + t.Forward() * lag;
    const auto type = _initializationData.IsSuperShot ? PlayerSounds::SoundType::SuperBounce
                                                      : PlayerSounds::SoundType::RegularBounce;
    PlayerSounds::PlayPositional(PlayerSounds::Clip(_initializationData.ShooterPlayerId, _weapon, type), bouncePosition,
                                 false, "SetBounce");
}

void ClientAttackObject::EndVisual() {
    // Both Advance and AuthorityProjectileDestroyed can lead here, and only the first call may
    // show the explosion.
    if (_exploded) return;
    _exploded = true;
    _explosionPoint = _didHitAnyTarget ? _authorityPosition
                                       : _authorityPosition + GetTransform().Forward() * EXPLOSION_WITHOUT_HIT_EXTRA_DISTANCE;
    if (_shouldCreateHitEffectOnGround) _explosionPoint.y = HIT_EFFECT_ON_GROUND_HIGHT;
    // The area radius is used directly as the scale, so a radius of 3 gives scale 3; without an
    // area the 1 set by Initialize stays.
    if (_initializationData.AoeRadius > 0.0f) _explosionScale = _initializationData.AoeRadius;
    const std::string& explosion = _didHitAnyTarget ? _explosionHitTemplate : _explosionMissTemplate;
    if (!explosion.empty()) {
        if (auto* instance = Engine::SceneManager::Instantiate(explosion)) {
            instance->GetTransform().SetPosition(_explosionPoint);
            instance->GetTransform().SetRotation(GetTransform().Rotation());
            instance->GetTransform().SetLocalScale(glm::vec3(_explosionScale));
            Engine::Destroy(instance);  // the explosion plays by itself; headless it goes at once
        }
    }
    // A miss without area damage ends without sound or camera shake.
    if (_initializationData.AoeRadius > 0.0f || _didHitAnyTarget) {
        const auto type = _initializationData.IsSuperShot ? PlayerSounds::SoundType::SuperAttackHitWall
                                                          : PlayerSounds::SoundType::AttackHitWall;
        PlayerSounds::PlayPositional(PlayerSounds::Clip(_initializationData.ShooterPlayerId, _weapon, type),
                                     _authorityPosition, false, "EndVisual");
        if (_initializationData.ShooterIsLocalPlayer)
            if (auto* camera = IMatchCameraManager::Instance()) camera->ShakeCamera(_cameraShakType);
    }
    if (!_initializationData.DetachEffectFromLogic) EndTrail();
}

void ClientAttackObject::EndTrail() {
    // Keeps a second call from starting another delayed return.
    if (_headDestroyed) return;
    _headDestroyed = true;
    StartRoutine(ReturnTrailLater());
}

Engine::Routine ClientAttackObject::ReturnTrailLater() {
    co_await Engine::WaitForSeconds{TRAIL_RETURN_DELAY};
    auto* pool = IEffectPoolManager::Instance();
    // The object may have gone back to the pool during the delay. It is then no longer borrowed
    // and must not be returned twice.
    if (pool && pool->IsBorrowed(&GetGameObject())) {
        _headDestroyed = false;
        pool->ReturnEffect(&GetGameObject());
    } else if (!pool) {
        Engine::Destroy(&GetGameObject());  // made for this attack, not pooled
    }
}

}  // namespace Ruvo::Match

/*
 * Shows one attack on a client without simulating its hits. Initialize resolves the shooter's
 * projectile data, picks a template and branches: artillery starts a timed arc effect that needs
 * no further events, while a ground shot borrows a ClientAttackObject and keeps a handle to it.
 * Later bounce and end events are passed on to that visual through the handle, and a visual that
 * was not created or is gone is skipped. Pooled one-shot effects go back through a delayed
 * routine.
 */
#include "match/players/combat/AuthorityAttackObjectClientLogic.h"

#include <string>

#include <glm/geometric.hpp>

#include "contracts/account/IRuvanSkinsManager.h"
#include "contracts/matchclient/IArtilleryEffects.h"
#include "contracts/arena/ArenaMatchHooks.h"
#include "contracts/matchclient/IEffectPoolManager.h"
#include "engine/core/Log.h"
#include "match/core/MatchService.h"
#include "match/players/ProjectileData.h"
#include "match/players/WeaponData.h"
#include "match/players/combat/AuthorityAttackObject.h"
#include "match/players/combat/AuthorityAttackObjectAuthorityLogic.h"
#include "match/players/combat/ClientAttackObject.h"
#include "match/players/combat/IDamageDealer.h"
#include "match/players/combat/NetworkClock.h"

namespace Ruvo::Match {

namespace {
constexpr glm::vec3 Forward{0.0f, 0.0f, 1.0f};
constexpr float ArtilleryArcHeight = 4.0f;

// Builds the shortest rotation between two unit vectors from 1 + dot and the cross product,
// normalised. For (0, 0, 1) to (1, 0, 0) that is (1, 0, 1, 0) before normalising, a quarter turn
// about the y axis.
glm::quat FromTo(const glm::vec3& from, const glm::vec3& to) {
    const float d = glm::dot(from, to);
    if (d > 0.99999f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // For opposite vectors both the cross product and 1 + d approach zero and cannot be
    // normalised, so a half turn about the y axis is used.
    if (d < -0.99999f) return glm::angleAxis(3.14159265f, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::vec3 axis = glm::cross(from, to);
    return glm::normalize(glm::quat(1.0f + d, axis.x, axis.y, axis.z));
}
}  // namespace

// Without a manager, local player or shooter the answer is false, so the hostile look is chosen.
bool AuthorityAttackObjectClientLogic::ShooterIsFriendly() const {
    auto* manager = MatchService::Manager();
    const IMatchPlayer* local = manager ? manager->LocalPlayer() : nullptr;
    return local && _shooter && local->TeamId() == _shooter->TeamId();
}

bool AuthorityAttackObjectClientLogic::ShooterIsLocalPlayer() const {
    auto* manager = MatchService::Manager();
    const IMatchPlayer* local = manager ? manager->LocalPlayer() : nullptr;
    // The shooter may be a dealer that is not a player; the cast then gives null, which never
    // equals the non-null local player.
    return local && _shooter && dynamic_cast<const IMatchPlayer*>(_shooter) == local;
}

std::string AuthorityAttackObjectClientLogic::ChooseTemplate() const {
    const bool friendly = ShooterIsFriendly();
    auto* skins = IRuvanSkinsManager::Instance();
    // A turret's shots are player id 0: no skin.
    const std::string skin = skins && _creationData.ShooterPlayerId != 0
                                 ? skins->GetMatchSkinIdByPlayerId(_creationData.ShooterPlayerId)
                                 : std::string();
    // A skin id can be non-empty only if the skins manager exists, so the call below needs no
    // second check.
    if (skin.empty()) return friendly ? _projectileData->FriendlyTemplate() : _projectileData->HostileTemplate();
    return skins->GetAttackEffect(skin, friendly ? IRuvanSkinsManager::Alignment::Friendly : IRuvanSkinsManager::Alignment::Hostile,
                                  _creationData.IsSuperShot);
}

void AuthorityAttackObjectClientLogic::Initialize(const ClientAttackCreationData& data, AuthorityAttackObject& parent) {
    _parent = &parent;
    _authorityAttackObject = &parent;
    _creationData = data;
    if (!MatchService::IsInMatch()) return;
    // The flag makes AttackEnded ignore this attack. SetBounce needs no such check, because it
    // returns when there is no ground visual.
    if (!MatchService::AllClientBasicAssetsLoaded() || !data.Shooter || !data.Shooter->Weapon()) {
        _clientProjectileWasNotCreated = true;
        return;
    }
    _shooter = data.Shooter;
    _weaponData = _shooter->Weapon();
    _projectileData = &_weaponData->GetProjectileData(data.IsSuperShot);
    _speed = _projectileData->SpeedWithMatchMultiplier();

    const glm::vec3 authorityDirection = data.Rotation * Forward;
    // The aiming rotation is relative: it turns the authority's direction onto the flat line from
    // the shooter to the aim point. If the aim point is directly at the shooter there is no
    // direction to normalise, and identity is used.
    glm::vec3 toAim = data.AimPosition - _shooter->Position();
    toAim.y = 0.0f;
    const glm::quat aiming = glm::length(toAim) > 1e-6f ? FromTo(authorityDirection, glm::normalize(toAim))
                                                        : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // Must follow the assignments of _shooter and _projectileData, which ChooseTemplate reads.
    _visualTemplate = ChooseTemplate();
    if (_projectileData->IsArtillery())
        CreateArtilleryVisual(aiming);
    else
        CreateGroundVisual(aiming);
}

void AuthorityAttackObjectClientLogic::CreateArtilleryVisual(const glm::quat& aimingRotation) {
    // Flight time is measured from the bullet spawn position, whereas the arc is drawn from the
    // artillery spawn position. The _artillery record is filled before the pool is looked up, so
    // it can be read even when no effect is shown.
    const glm::vec3 start = _shooter->BulletSpawnPosition(aimingRotation) + _creationData.DeviationFromMuzzle;
    _artillery.Active = true;
    _artillery.Launch = _shooter->ArtillerySpawnPosition(aimingRotation) + _creationData.DeviationFromMuzzle;
    _artillery.Target = _creationData.AimPosition;
    _artillery.Duration = AuthorityAttackObject::GetArtilleryAttackDuration(start, _creationData.AimPosition, *_projectileData);
    _artillery.ShakeCamera = ShooterIsLocalPlayer();
    auto* pool = IEffectPoolManager::Instance();
    if (!pool) return;
    if (auto* effect = pool->BorrowEffect(_visualTemplate)) {
        if (auto* artillery = IArtilleryEffects::Instance())
            artillery->Activate(*effect, {_artillery.Launch, _artillery.Target, _artillery.Duration, _projectileData->AOERadius(),
                                          _projectileData->AOEDuration(), 4.0f, _artillery.ShakeCamera});
        // The arc effect flies and explodes by itself; it goes back on its own timer.
        Engine::Routines::Start(ReturnToPoolLater(effect, _artillery.Duration + _projectileData->AOEDuration() +
                                                              RETURN_EFFECT_TO_POOL_GRACE_PERIOD));
    }
}

// The wait can outlast this component, so nothing of it is used afterwards. The handle detects an
// effect destroyed meanwhile, the pool is looked up again, and an effect that is no longer
// borrowed is not returned a second time.
Engine::Routine AuthorityAttackObjectClientLogic::ReturnToPoolLater(Engine::GameObject* effect, float seconds) {
    Engine::Handle<Engine::GameObject> handle(effect);
    co_await Engine::WaitForSeconds{seconds};
    auto* pool = IEffectPoolManager::Instance();
    if (auto* alive = handle.Get(); alive && pool && pool->IsBorrowed(alive)) pool->ReturnEffect(alive);
}

// Any exit before the last line leaves the handle empty, and later events then find no visual.
void AuthorityAttackObjectClientLogic::CreateGroundVisual(const glm::quat& aimingRotation) {
    Engine::GameObject* visual = nullptr;
    if (auto* pool = IEffectPoolManager::Instance()) {
        visual = pool->BorrowEffect(_visualTemplate);
        if (!visual || !visual->GetComponent<ClientAttackObject>()) {
            Engine::Log::Error("Attack template must contain ClientAttackObject");
            return;
        }
    } else {
        // Without a presentation the visual is a plain model object that tests and tools read.
        visual = Engine::GameObject::Create("ClientAttackVisual");
        visual->AddComponent<ClientAttackObject>();
    }
    auto* attack = visual->GetComponent<ClientAttackObject>();
    // The creation event arrives some frames after the launch, so the spawn is moved ahead by the
    // flight already done. At speed 10, 5 frames of 0.02 s move it 1.0 along the authority's
    // direction.
    const float frames = static_cast<float>(NetworkClock::ServerFrame() - _creationData.SpawnServerFrame);
    _estimatedAuthoritySpawn = _creationData.SpawnPosition +
                               (_creationData.Rotation * Forward) * (_speed * frames * NetworkClock::FrameDuration());
    ClientAttackObject::InitializationData init;
    init.Shooter = _shooter;
    init.ShooterPlayerId = _creationData.ShooterPlayerId;
    init.AuthoritySpawnPosition = _estimatedAuthoritySpawn;
    init.AuthorityRotation = _creationData.Rotation;
    init.Speed = _speed;
    init.AoeRadius = _projectileData->AOERadius();
    init.ClientAimingRotation = aimingRotation;
    init.DeviationFromMuzzle = _creationData.DeviationFromMuzzle;
    // A detached effect gets 0, so its graphics are not held back over the first 0.5 of travel.
    init.TravelDistanceToHideGraphics =
        _projectileData->DetachEffectFromLogic() ? 0.0f : CLIENT_TRAVEL_DISTANCE_TO_HIDE_GROUND_PROJECTILE_GRAPHICS;
    init.DetachEffectFromLogic = _projectileData->DetachEffectFromLogic();
    init.IsSuperShot = _creationData.IsSuperShot;
    init.ShooterIsLocalPlayer = ShooterIsLocalPlayer();
    attack->Initialize(init);
    _clientAttack = Engine::Handle<ClientAttackObject>(attack);
}

ClientAttackObject* AuthorityAttackObjectClientLogic::GroundVisual() const { return _clientAttack.Get(); }

void AuthorityAttackObjectClientLogic::SetBounce(const glm::vec3& bouncePosition, const glm::vec3& aimPosition,
                                                 int32_t bounceCount) {
    // Events may arrive out of order: after bounce 2, a late bounce 1 is dropped so that it cannot
    // pull the visual back. An equal count is still accepted.
    if (bounceCount < _clientBounceCount) {
        Engine::Log::Info("Ignoring old bounce " + std::to_string(bounceCount));
        return;
    }
    _clientBounceCount = bounceCount;
    auto* visual = GroundVisual();
    if (!visual) return;
    auto* pool = IEffectPoolManager::Instance();
    const std::string& effectName =
        ShooterIsFriendly() ? _projectileData->FriendlyBounceEffect() : _projectileData->HostileBounceEffect();
    if (pool && MatchService::AllClientBasicAssetsLoaded() && !effectName.empty()) {
        if (auto* effect = pool->BorrowEffect(effectName)) {
            // The effect faces along the bisector of the way back and the way out, which for a
            // mirror bounce is the surface normal. Flying along (1, 0, 0) and leaving along (0, 0,
            // 1) gives (-1, 0, 1) before normalising. The visual's forward is read before its own
            // SetBounce is called below.
            const glm::vec3 incoming = -glm::normalize(visual->GetTransform().Forward());
            glm::vec3 outgoing = aimPosition - bouncePosition;
            // With no distance to the aim point the effect faces back along the path.
            outgoing = glm::length(outgoing) > 1e-6f ? glm::normalize(outgoing) : incoming;
            glm::vec3 bisector = incoming + outgoing;
            effect->GetTransform().SetPosition(bouncePosition);
            // The two directions cancel out when the path continues straight on; the effect then
            // keeps the rotation it has.
            if (glm::length(bisector) > 1e-6f)
                effect->GetTransform().SetRotation(Engine::Transform::LookRotation(glm::normalize(bisector)));
            Engine::Routines::Start(ReturnToPoolLater(effect, RETURN_EFFECT_TO_POOL_GRACE_PERIOD));
        }
    }
    // Runs even when no bounce effect was available, since the visual must still change course.
    visual->SetBounce(bouncePosition, aimPosition);
}

void AuthorityAttackObjectClientLogic::AttackEnded(const glm::vec3& position, bool didHit, int32_t hitDestructibleId) {
    if (!MatchService::IsInMatch() || _clientProjectileWasNotCreated || !_projectileData) return;
    // Artillery and detached effects finish by themselves, so only an attached ground visual is
    // told where the authority ended the attack. The destructible below is shaken in either case.
    if (!_projectileData->IsArtillery() && !_projectileData->DetachEffectFromLogic())
        if (auto* visual = GroundVisual()) visual->AuthorityProjectileDestroyed(position, didHit);
    if (hitDestructibleId != AuthorityAttackObjectAuthorityLogic::NO_DESTRUCTIBLE_HIT)
        ArenaMatchHooks::ClientShakeDestructible(hitDestructibleId, GetTransform().Forward());
}

// Falls back to this object's own position when there is no ground visual, as with artillery.
glm::vec3 AuthorityAttackObjectClientLogic::AttackPosition() const {
    if (auto* visual = GroundVisual()) return visual->GetTransform().Position();
    return GetTransform().Position();
}

}  // namespace Ruvo::Match

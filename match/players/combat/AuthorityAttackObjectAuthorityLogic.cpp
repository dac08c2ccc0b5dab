/*
 * Runs the authority side of one attack from launch to end. Initialize copies the creation data,
 * derives speed, radius and range, and creates a separate marker object as the moving point; the
 * component's own transform serves as the spawn point. A fixed step goes either to the artillery
 * timer or to the ground flight, which tests for hits before it moves the marker. Both answer with
 * the same result struct, and a result that asks for destruction leads to the optional lingering
 * area and then to End. The two already-hit lists feed both the legitimacy check and damage
 * resolution.
 */
#include "match/players/combat/AuthorityAttackObjectAuthorityLogic.h"

#include <algorithm>
#include <array>

#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "match/core/MatchService.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "match/players/ProjectileData.h"
#include "match/players/WeaponData.h"
#include "match/players/combat/AttackDamage.h"
#include "match/players/combat/AttackEventsManager.h"
#include "match/players/combat/AuthorityAttackObject.h"
#include "match/players/combat/DamageUtils.h"
#include "match/players/combat/IDamageDealer.h"
#include "match/players/combat/IDamageReceiver.h"
#include "match/players/combat/ReceiverKinds.h"
#include "match/core/MatchClock.h"

namespace Ruvo::Match {

using Engine::Physics::Collider;
using Engine::Physics::Hit;
using Engine::Physics::PhysicsWorld;
using Infrastructure::Weapons::DamageUtils;
using Infrastructure::Weapons::IsCollisionLegitCheckData;

namespace {
// Null means the object is not destructible, which callers use to tell crates and the like from
// other targets.
IDestructibleReceiver* DestructibleOf(const Collider& collider) {
    return collider.GetGameObject().GetComponent<IDestructibleReceiver>();
}
}  // namespace

// Each early return leaves _initialized false, so an attack set up outside a match, or without a
// dealer or weapon, stays idle in FixedUpdate.
void AuthorityAttackObjectAuthorityLogic::Initialize(const AuthorityAttackCreationData& data,
                                                     AuthorityAttackObject& parent) {
    _creationData = data;
    _parent = &parent;
    _authorityAttackObject = &parent;
    if (!MatchService::IsInMatch()) return;

    // The masks are static, so the first attack that finds the settings reads them for the whole
    // process. While the settings are null the flag stays false, the masks keep their AllLayers
    // default and the next attack tries again.
    if (!_layerMasksSet) {
        if (const auto* masks = MatchService::LayerMaskSettings()) {
            using Core::RuvoLayerMaskType;
            _projectileInteractiblesLayerMask = masks->GetMask(RuvoLayerMaskType::ProjectileInteractables);
            _arenaSolidLayerMask = masks->GetMask(RuvoLayerMaskType::ArenaSolid);
            _projectileInteractiblesWithoutArenaSolidLayerMask =
                masks->GetMask(RuvoLayerMaskType::ProjectileInteractablesWithoutArenaSolid);
            _playersLayerMask = masks->GetMask(RuvoLayerMaskType::Players);
            _arenaCratesLayerMask = masks->GetMask(RuvoLayerMaskType::ArenaCrates);
            _layerMasksSet = true;
        }
    }

    _damageDealer = data.Shooter;
    if (!_damageDealer || !_damageDealer->Weapon()) return;
    _weaponData = _damageDealer->Weapon();
    _projectileData = &_weaponData->GetProjectileData(data.IsSuperShot);
    _shooterCollider = _damageDealer->Collider();
    _speed = _projectileData->SpeedWithMatchMultiplier();
    // The floor keeps the sphere sweep from shrinking to a ray: a projectile with volume 0 is
    // swept with radius 0.05.
    _volume = std::max(MIN_VOLUME, _projectileData->Volume());

    const glm::vec3 spawn = GetTransform().Position();
    // Only ground flight compares this range with the distance traveled; artillery ends by its
    // explosion time.
    _distanceToLive = _projectileData->IsArtillery() ? AuthorityAttackObject::GetArtilleryDistance(spawn, data.AimPosition)
                                                     : _projectileData->Distance();

    // The moving point: a plain object on every process (the marker it would carry on a
    // dedicated server is never read back).
    _attackObject = Engine::GameObject::Create("AuthorityAttackMarker");
    _attackObject->GetTransform().SetRotation(GetTransform().Rotation());
    _attackObject->GetTransform().SetPosition(spawn + glm::vec3(0.0f, ATTACK_HEIGHT, 0.0f));

    // This is a point on the match clock, not a countdown: a shot launched at 30 with a flight of
    // 1.5 s lands in the first fixed step at or after 31.5.
    if (_projectileData->IsArtillery())
        _artilleryExplosionTime = MatchClock::NowSingle() +
                                  AuthorityAttackObject::GetArtilleryAttackDuration(spawn, data.AimPosition, *_projectileData);
    _initialized = true;
}

// The marker is a separate object, so it must be destroyed here when the attack goes away without
// End. After End the pointer is already null and nothing is destroyed twice.
void AuthorityAttackObjectAuthorityLogic::OnDestroy() {
    if (_attackObject && !_attackObject->IsDestroyed()) Engine::Destroy(_attackObject);
    _attackObject = nullptr;
}

void AuthorityAttackObjectAuthorityLogic::FixedUpdate() {
    if (!MatchService::IsInMatch() || !_initialized || !_attackObject) return;
    const ProjectileUpdateResult result = _projectileData->IsArtillery() ? ArtilleryUpdate() : GroundUpdate();
    if (!result.ShouldDestroyProjectile) return;
    // The lingering area takes its position from the marker, so it has to be created before End
    // destroys the marker and the parent object.
    if (_projectileData->IsAOEOverArea()) ActivateAreaAttack();
    End(result.DidHitAnyTargets, result.HitDestructibleId);
}

// Until the explosion time nothing is tested or moved, which is how the shot passes over
// everything in between. The marker then jumps straight to the aim point, because both the direct
// area damage and the lingering area are centred on it. With a lingering area the result reports
// no hit, since the damage is left to that area.
AuthorityAttackObjectAuthorityLogic::ProjectileUpdateResult AuthorityAttackObjectAuthorityLogic::ArtilleryUpdate() {
    if (MatchClock::NowSingle() < _artilleryExplosionTime) return {false, NO_DESTRUCTIBLE_HIT, false};
    _attackObject->GetTransform().SetPosition(_creationData.AimPosition);
    if (_projectileData->IsAOEOverArea()) return {false, NO_DESTRUCTIBLE_HIT, true};
    return {DealDirectAreaDamage(), NO_DESTRUCTIBLE_HIT, true};
}

// Order within a step: the adjacent check (first step only), the sweep ahead, then the move. A
// stop in either test returns before the move, so the attack ends at the marker position from
// before this step.
AuthorityAttackObjectAuthorityLogic::ProjectileUpdateResult AuthorityAttackObjectAuthorityLogic::GroundUpdate() {
    bool adjacentHit = false;
    if (_isFirstGroundProjectileUpdate) {
        _isFirstGroundProjectileUpdate = false;
        const ProjectileUpdateResult adjacent = CheckAdjacentTargets();
        if (adjacent.ShouldDestroyProjectile) return adjacent;
        adjacentHit = adjacent.DidHitAnyTargets;
    }
    const float dt = Engine::Time::FixedDeltaTime();
    const glm::vec3 advancement = _attackObject->GetTransform().Forward() * (_speed * dt);
    // At speed 10 and a step of 0.02 s the advancement is 0.2 long.
    ProjectileUpdateResult result = HitStep(_attackObject->GetTransform().Position(), advancement);
    result.DidHitAnyTargets = result.DidHitAnyTargets || adjacentHit;
    if (result.ShouldDestroyProjectile) return result;
    // Advance returns a fresh result without a destructible id, so the id found by the sweep is
    // saved and put back. The hit flag survives because it is passed in.
    const int32_t destructible = result.HitDestructibleId;
    result = Advance(result.DidHitAnyTargets);
    result.HitDestructibleId = destructible;
    // Reached when the range or the bounces run out in open flight. A stop caused by a hit has
    // returned above, with its area damage already handled by ResolveTargetHit.
    if (result.ShouldDestroyProjectile && _projectileData->AOEDamage() >= 1)
        result.DidHitAnyTargets = DealDirectAreaDamage() || result.DidHitAnyTargets;
    return result;
}

// Catches targets so close to the shooter that a sweep starting at the spawn point could miss
// them. The search is centred on the dealer, not on the marker, and tries players before crates.
// The first legitimate collider is resolved and ends the search, so at most one target is hit
// here.
AuthorityAttackObjectAuthorityLogic::ProjectileUpdateResult AuthorityAttackObjectAuthorityLogic::CheckAdjacentTargets() {
    const glm::vec3 centre = _damageDealer->Position();
    for (const auto mask : {_playersLayerMask, _arenaCratesLayerMask}) {
        for (auto* collider : PhysicsWorld::OverlapSphere(centre, ADJACENT_TARGETS_OVERLAP_SPHERE_RADIUS, mask)) {
            bool border = false;
            if (!collider || !IsLegit(*collider, false, &border)) continue;
            ResolveTargetHit(*collider);
            return {true, NO_DESTRUCTIBLE_HIT, border || !_projectileData->CanPassThroughTargets()};
        }
    }
    return {false, NO_DESTRUCTIBLE_HIT, false};
}

float AuthorityAttackObjectAuthorityLogic::VolumeForEnvironment() {
    if (_volumeForEnvironment == 0.0f)
        _volumeForEnvironment = _projectileData->CanPassThroughDestructibleObstacles()
                                    ? _projectileData->Volume()
                                    : std::max(MIN_VOLUME_FOR_ENVIRONMENT, _projectileData->Volume() - VOLUME_REDUCTION_FOR_ENVIRONMENT);
    return _volumeForEnvironment;
}

// Sweeps the path of this step, resolves the legitimate hits from near to far and stops at the
// first one that ends the projectile. It does not move the marker.
AuthorityAttackObjectAuthorityLogic::ProjectileUpdateResult AuthorityAttackObjectAuthorityLogic::HitStep(
    const glm::vec3& position, const glm::vec3& advancement) {
    ProjectileUpdateResult result{false, NO_DESTRUCTIBLE_HIT, false};
    // Looking 20 percent past the step makes neighbouring sweeps overlap: a step of 0.2 is tested
    // over 0.24, so a target at the boundary is not skipped.
    const float length = glm::length(advancement) * HIT_TEST_SAFETY_ADVANCEMENT_RATIO;
    if (length <= 0.0f) return result;
    const glm::vec3 direction = glm::normalize(advancement);
    std::vector<Hit> hits;
    std::vector<Hit> solid;
    PhysicsWorld::SphereCastAll(position, _volume, direction, length, hits, _projectileInteractiblesWithoutArenaSolidLayerMask);
    PhysicsWorld::SphereCastAll(position, VolumeForEnvironment(), direction, length, solid, _arenaSolidLayerMask);
    hits.insert(hits.end(), solid.begin(), solid.end());
    // The two casts return separate lists, so they must be merged by distance. Without this a
    // target behind a wall could be resolved before the wall that stops the projectile.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.distance < b.distance; });

    std::vector<HitData> kept;
    for (const auto& hit : hits) {
        bool border = false;
        if (!hit.collider || !IsLegit(*hit.collider, false, &border)) continue;
        kept.push_back({hit.collider, hit.point, border});
    }
    for (const auto& hit : kept) {
        // Resolving a nearer hit can destroy a collider that was kept earlier in this same step.
        if (hit.Collider->IsDestroyed()) continue;
        // The arena border stops even a projectile that passes through targets.
        const bool stop = hit.DidHitArenaBorder ? true : !_projectileData->CanPassThroughTargets();
        if (auto* destructible = DestructibleOf(*hit.Collider)) {
            // A destructible that is not an obstacle, or one this projectile may pass through,
            // takes the hit without stopping the flight.
            if (destructible->IsDestructibleProjectileObstacle() && !_projectileData->CanPassThroughDestructibleObstacles()) {
                result.HitDestructibleId = destructible->DestructibleId();
                result.ShouldDestroyProjectile = stop;
            }
        } else {
            result.ShouldDestroyProjectile = stop;
        }
        ResolveTargetHit(*hit.Collider);
        result.DidHitAnyTargets = true;
        if (result.ShouldDestroyProjectile) break;
    }
    return result;
}

// A collider without a receiver, such as a wall, takes no damage here. Area damage on impact is
// centred on the marker and needs a receiver that counts as an obstacle; it is left out for
// lingering-area projectiles, whose area is released in FixedUpdate.
void AuthorityAttackObjectAuthorityLogic::ResolveTargetHit(Collider& collider) {
    auto* receiver = DamageUtils::ReceiverOf(collider);
    if (!receiver) return;
    auto* destructible = DestructibleOf(collider);
    if (!destructible || AttackDamage::CanDealDamageToDestructible(*_projectileData, *destructible))
        AttackDamage::DamageTarget(MakeHit(), *receiver, false);
    if (receiver->IsProjectileObstacle() && _creationData.AOEDamage > 0 && !_projectileData->IsAOEOverArea())
        DealDirectAreaDamage();
}

// Moves the marker by one step, or places it at a bounce instead. A bounce step adds nothing to
// the distance traveled.
AuthorityAttackObjectAuthorityLogic::ProjectileUpdateResult AuthorityAttackObjectAuthorityLogic::Advance(bool didHit) {
    auto& point = _attackObject->GetTransform();
    const glm::vec3 forward = point.Forward();
    const glm::vec3 step = forward * (_speed * Engine::Time::FixedDeltaTime());
    const float stepLength = glm::length(step);
    if (_projectileData->CanBounce() && stepLength > 0.0f) {
        std::vector<Hit> hits;
        PhysicsWorld::RayCastAll(point.Position(), forward, stepLength * HIT_TEST_SAFETY_ADVANCEMENT_RATIO, hits,
                                 _projectileInteractiblesLayerMask);
        for (const auto& hit : hits) {
            if (!hit.collider) continue;
            const Engine::GameObject* object = &hit.collider->GetGameObject();
            // The marker still sits close to the surface it has just left, so the last bouncer is
            // ignored until another object has been hit.
            if (object == _lastBouncerTransform) continue;
            auto* destructible = DestructibleOf(*hit.collider);
            const bool wall = DamageUtils::ReceiverOf(*hit.collider) == nullptr;
            if (!wall && !(destructible && destructible->IsProjectileBouncer())) continue;

            // Backing off by 1.2 times the radius keeps the sphere clear of the surface. The
            // height is kept and the reflection flattened so that flight stays horizontal: forward
            // (0.6, 0, 0.8) against normal (-1, 0, 0) becomes (-0.6, 0, 0.8).
            glm::vec3 position = hit.point - forward * (_volume * HIT_TEST_SAFETY_ADVANCEMENT_RATIO);
            position.y = point.Position().y;
            glm::vec3 reflected = glm::reflect(forward, hit.normal);
            reflected.y = 0.0f;
            point.SetPosition(position);
            if (glm::length(reflected) > 1e-6f) point.SetRotation(Engine::Transform::LookRotation(glm::normalize(reflected)));
            _lastBouncerTransform = object;
            _distanceToLive += _projectileData->BounceDistanceAddon();
            ++_bounceCount;
            // Clients receive the remaining range, including the bounce addon, and the count by
            // which they drop stale bounces.
            if (auto* events = _parent->EventsManager())
                events->AuthoritySendAttackBouncedEvent(*_parent, point, _distanceToLive - _distanceTraveled, _bounceCount);
            // After a bounce the projectile may hit the same targets directly again; the area list
            // is kept.
            _alreadyHitByMe_default.clear();
            return {didHit, NO_DESTRUCTIBLE_HIT,
                    _bounceCount > _projectileData->MaxBounces() || _distanceTraveled >= _distanceToLive};
        }
    }
    point.SetPosition(point.Position() + step);
    _distanceTraveled += stepLength;
    return {didHit, NO_DESTRUCTIBLE_HIT, _distanceTraveled >= _distanceToLive};
}

// Legitimacy is checked against the area list, not the direct one, so a target already struck
// directly is not excluded by that strike. The return value tells whether a legitimate collider
// was counted, even one without a receiver.
bool AuthorityAttackObjectAuthorityLogic::DealDirectAreaDamage() {
    bool counted = false;
    const glm::vec3 centre = _attackObject->GetTransform().Position();
    for (auto* collider : PhysicsWorld::OverlapSphere(centre, _projectileData->AOERadius(), _projectileInteractiblesLayerMask)) {
        if (!collider || collider->IsDestroyed() || !IsLegit(*collider, true)) continue;
        auto* destructible = DestructibleOf(*collider);
        if (destructible && !AttackDamage::CanDealDamageToDestructible(*_projectileData, *destructible)) continue;
        if (auto* receiver = DamageUtils::ReceiverOf(*collider)) AttackDamage::DamageTarget(MakeHit(), *receiver, true);
        counted = true;
    }
    return counted;
}

void AuthorityAttackObjectAuthorityLogic::ActivateAreaAttack() {
    AOEOverAreaCreationData area;
    area.GroupId = _creationData.GroupId;
    area.DamageDealer = _damageDealer;
    area.Position = _attackObject->GetTransform().Position();
    // The area lies on the ground, whatever height the marker flew at.
    area.Position.y = 0.0f;
    area.IsSuperShot = _creationData.IsSuperShot;
    area.AOEDamage = _creationData.AOEDamage;
    area.AOERadius = _projectileData->AOERadius();
    area.Duration = _projectileData->AOEDuration();
    area.DealsDamageToDestructibleNoneObstacles = _projectileData->DealsDamageToDestructibleNoneObstacles();
    area.LifeStealPct = _projectileData->LifeStealPercent();
    _parent->AuthorityActivateAOEOverArea(area);
}

// The position is read first because the marker is destroyed below, and the end is reported before
// the parent object goes. Clearing _initialized keeps a later FixedUpdate from running the attack
// again.
void AuthorityAttackObjectAuthorityLogic::End(bool didHit, int32_t hitDestructibleId) {
    const glm::vec3 position = _attackObject->GetTransform().Position();
    _initialized = false;
    if (auto* events = _parent->EventsManager())
        events->AuthorityAttackEnded(_creationData.Id, position, didHit, hitDestructibleId);
    Engine::Destroy(_attackObject);
    _attackObject = nullptr;
    _parent->DestroyObject();
}

bool AuthorityAttackObjectAuthorityLogic::IsLegit(Collider& collider, bool isAoe, bool* didHitArenaBorder) const {
    IsCollisionLegitCheckData check;
    check.CollisionCollider = &collider;
    check.DamageDealer = _damageDealer;
    check.ShooterCollider = _shooterCollider;
    check.CanBounce = _projectileData->CanBounce();
    check.DealsDamageToDestructibleNoneObstacles = _projectileData->DealsDamageToDestructibleNoneObstacles();
    check.AlreadyHitByMe = isAoe ? &_alreadyHitByMe_aoe : &_alreadyHitByMe_default;
    // Teammates become valid targets only for projectiles that heal them.
    check.CanHitTeammates = _projectileData->HealFriendliesOnHit() > 0;
    const auto result = DamageUtils::IsCollisionLegit(check);
    if (didHitArenaBorder) *didHitArenaBorder = result.DidHitArenaBorder;
    return result.IsLegit;
}

// The result points into this component's creation data and hit lists, so it must not outlive the
// component.
AttackHit AuthorityAttackObjectAuthorityLogic::MakeHit() {
    AttackHit hit;
    hit.Creation = &_creationData;
    hit.Projectile = _projectileData;
    hit.SpawnPoint = GetTransform().Position();
    hit.MovingPoint = _attackObject ? _attackObject->GetTransform().Position() : hit.SpawnPoint;
    hit.DirectHits = &_alreadyHitByMe_default;
    hit.AreaHits = &_alreadyHitByMe_aoe;
    hit.MatchEndedOrAutoCollecting = MatchService::MatchEndedOrAutoCollecting();
    return hit;
}

}  // namespace Ruvo::Match

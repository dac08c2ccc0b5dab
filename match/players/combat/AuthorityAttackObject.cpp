/*
 * Joins the authority half and the client half of an attack in one component and passes calls on
 * to them. Awake adds the halves the environment needs, and the initialize calls rely on them. In
 * local play the events manager still creates two objects per shot, one initialized for the
 * authority and one for the client, although each has both halves. The client object also runs a
 * timer that ends it when no end is announced.
 */
#include "match/players/combat/AuthorityAttackObject.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "match/core/MatchService.h"
#include "match/players/ProjectileData.h"
#include "match/players/WeaponData.h"
#include "match/players/combat/AttackEventsManager.h"
#include "match/players/combat/AuthorityAttackObjectAuthorityLogic.h"
#include "match/players/combat/AuthorityAttackObjectClientLogic.h"
#include "match/players/combat/AuthorityAttackOverAreaObject.h"
#include "match/players/combat/IDamageDealer.h"

namespace Ruvo::Match {

void AuthorityAttackObject::Awake() {
    if (MatchService::EnvironmentHasAuthority())
        _authorityLogic = GetGameObject().AddComponent<AuthorityAttackObjectAuthorityLogic>();
    if (MatchService::EnvironmentHasClient())
        _clientLogic = GetGameObject().AddComponent<AuthorityAttackObjectClientLogic>();
}

void AuthorityAttackObject::SetEventsManager(AttackEventsManager* manager) {
    _eventsManager = Engine::Handle<AttackEventsManager>(manager);
}

// Falls back to the current manager when none was set or the set one is gone. The result can still
// be null.
AttackEventsManager* AuthorityAttackObject::EventsManager() const {
    if (auto* manager = _eventsManager.Get()) return manager;
    return AttackEventsManager::Current();
}

void AuthorityAttackObject::AuthorityInitialize(const AuthorityAttackCreationData& data) {
    // Returns before the id is taken, so a refused call leaves the object as it was.
    if (MatchService::EnvironmentIsClientOnly() || !_authorityLogic) {
        Engine::Log::Error("AuthorityInitialize called by client, but why?");
        return;
    }
    _id = data.Id;
    _authorityLogic->Initialize(data, *this);
}

void AuthorityAttackObject::ClientInitialize(const ClientAttackCreationData& data) {
    _id = data.Id;
    if (!_clientLogic) return;
    _clientLogic->Initialize(data, *this);
    // The timer's length comes from the weapon's projectile data; without a shooter or weapon no
    // timer starts.
    if (data.Shooter && data.Shooter->Weapon()) {
        _failsafeDelay = ClientFailsafeDuration(data.Shooter->Weapon()->GetProjectileData(data.IsSuperShot));
        StartRoutine(FailsafeRoutine(_failsafeDelay));
    }
}

Engine::Routine AuthorityAttackObject::FailsafeRoutine(float seconds) {
    co_await Engine::WaitForSeconds{seconds};
    // Goes through the manager instead of destroying the object here, so that the manager's entry
    // for the id is removed as well.
    if (auto* events = EventsManager())
        events->ClientFailsafeDestroy(_id, _clientLogic ? _clientLogic->AttackPosition() : GetTransform().Position());
}

void AuthorityAttackObject::ClientAttackEnded(const glm::vec3& position, bool didHit, int32_t hitDestructibleId) {
    if (MatchService::EnvironmentIsAuthorityOnly()) return;
    // The client half handles the end first, while its object still exists.
    if (_clientLogic) _clientLogic->AttackEnded(position, didHit, hitDestructibleId);
    DestroyObject();
}

void AuthorityAttackObject::ClientSetBounce(const glm::vec3& bouncePosition, const glm::vec3& aimPosition,
                                            int32_t bounceCount) {
    if (_clientLogic) _clientLogic->SetBounce(bouncePosition, aimPosition, bounceCount);
}

void AuthorityAttackObject::AuthorityActivateAOEOverArea(const AOEOverAreaCreationData& data) {
    if (MatchService::EnvironmentIsClientOnly()) return;
    // The area gets an object of its own, so it can outlast the attack that caused it.
    auto* object = Engine::GameObject::Create("AuthorityAttackOverAreaObject");
    object->GetTransform().SetPosition(data.Position);
    object->AddComponent<AuthorityAttackOverAreaObject>()->Initialize(data);
}

void AuthorityAttackObject::DestroyObject() {
    // Keeps a second request from destroying the object twice.
    if (!IsDestroyRequested()) Engine::Destroy(&GetGameObject());
}

float AuthorityAttackObject::GetArtilleryDistance(const glm::vec3& spawnPosition, const glm::vec3& aimPosition) {
    glm::vec3 d = aimPosition - spawnPosition;
    // Height is left out: from (0, 3, 0) to (3, 0, 4) the distance is 5.
    d.y = 0.0f;
    return glm::length(d);
}

float AuthorityAttackObject::ArtilleryAttackDuration(float distance, float speedWithMultiplier, float minimalTime) {
    // A speed of 0 or less gives the minimal time and avoids the division. At speed 20 with a
    // minimum of 0.8, a distance of 10 takes 0.8 instead of 0.5, and a distance of 30 takes 1.5.
    if (speedWithMultiplier <= 0.0f) return minimalTime;
    return std::max(distance / speedWithMultiplier, minimalTime);
}

float AuthorityAttackObject::GetArtilleryAttackDuration(const glm::vec3& spawnPosition, const glm::vec3& aimPosition,
                                                        const ProjectileData& projectile) {
    return ArtilleryAttackDuration(GetArtilleryDistance(spawnPosition, aimPosition),
                                   projectile.SpeedWithMatchMultiplier(), projectile.ArtilleryAttackMinimalTime());
}

float AuthorityAttackObject::ClientFailsafeDuration(const ProjectileData& projectile) {
    const float speed = projectile.SpeedWithMatchMultiplier();
    // Counts the full addon for every possible bounce, so the timer covers the longest flight.
    // Distance 10, addon 2 and 3 bounces make 16, which at speed 8 is 2 seconds plus the buffer.
    // Without a positive speed only the buffer remains.
    const float longest = projectile.Distance() + projectile.BounceDistanceAddon() * static_cast<float>(projectile.MaxBounces());
    return (speed > 0.0f ? longest / speed : 0.0f) + CLIENT_FAILSAFE_DESTORY_TIME_BUFFER;
}

}  // namespace Ruvo::Match

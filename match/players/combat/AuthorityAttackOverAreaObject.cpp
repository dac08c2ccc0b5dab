/*
 * Pays a zone's total area damage out in one-second ticks. Initialize stores the creation data,
 * puts the object in the static list of active attacks and starts the coroutine, which hands one
 * amount per second to DealTick until the duration is used up. DealTick searches the sphere afresh
 * each time, so a receiver is hit only by ticks during which it overlaps the zone. TickAmounts
 * repeats the coroutine's arithmetic without a scene, so the two must change together.
 */
#include "match/players/combat/AuthorityAttackOverAreaObject.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "match/core/MatchService.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "match/players/combat/DamageUtils.h"
#include "match/players/combat/IDamageReceiver.h"

namespace Ruvo::Match {

using Infrastructure::Weapons::DamageUtils;
using Infrastructure::Weapons::IsCollisionLegitCheckData;

namespace {
// ceil(total / duration) as the float division gives it; a duration of 0 never divides.
int32_t ShareOf(int32_t total, float duration) {
    return duration > 0.0f ? static_cast<int32_t>(std::ceil(static_cast<float>(total) / duration)) : 0;
}
}  // namespace

std::vector<int32_t> AuthorityAttackOverAreaObject::TickAmounts(int32_t aoeDamage, float duration) {
    std::vector<int32_t> ticks;
    const int32_t share = ShareOf(aoeDamage, duration);
    int32_t dealt = 0;
    for (float left = duration; left > 0.0f; left -= 1.0f) {
        // The last tick takes the remainder because the share is rounded up: 100 over 3 s gives
        // 34, 34, 32. With 3 over 5 s the ticks are 1, 1, 1, 1 and the remainder is -1, which max
        // turns into 0.
        const int32_t amount = left <= 1.0f ? std::max(0, aoeDamage - dealt) : share;
        ticks.push_back(amount);
        dealt += amount;
    }
    return ticks;
}

void AuthorityAttackOverAreaObject::Initialize(const AOEOverAreaCreationData& data) {
    _creationData = data;
    _durationLeft = data.Duration;
    _activeAttacks.push_back(this);
    StartRoutine(DamageRoutine());
}

void AuthorityAttackOverAreaObject::OnDestroy() { RemoveFromActive(); }

void AuthorityAttackOverAreaObject::RemoveFromActive() {
    // The coroutine calls this before it destroys the object and OnDestroy calls it again, so the
    // flag makes the second call do nothing.
    if (_activeAttackRemoved) return;
    _activeAttackRemoved = true;
    _activeAttacks.erase(std::remove(_activeAttacks.begin(), _activeAttacks.end(), this), _activeAttacks.end());
}

Engine::Routine AuthorityAttackOverAreaObject::DamageRoutine() {
    const int32_t share = ShareOf(_creationData.AOEDamage, _durationLeft);
    int32_t dealt = 0;
    for (;;) {
        // Checked before dealing, so a duration of 0 removes the zone without a tick. With 3 s the
        // ticks fall at 0, 1 and 2 s and the zone goes at 3 s.
        if (_durationLeft <= 0.0f) {
            RemoveFromActive();
            Engine::Destroy(&GetGameObject());
            co_return;
        }
        const int32_t amount = _durationLeft <= 1.0f ? std::max(0, _creationData.AOEDamage - dealt) : share;
        DealTick(amount);
        dealt += amount;
        _durationLeft -= 1.0f;
        co_await Engine::WaitForSeconds{1.0f};
    }
}

void AuthorityAttackOverAreaObject::DealTick(int32_t amount) {
    _dealtTicks.push_back(amount);
    const auto* masks = MatchService::LayerMaskSettings();
    const uint32_t mask =
        masks ? masks->GetMask(Core::RuvoLayerMaskType::ProjectileInteractables) : Engine::Physics::AllLayers;
    const auto colliders = Engine::Physics::PhysicsWorld::OverlapSphere(_creationData.Position, _creationData.AOERadius, mask);
    for (auto* collider : colliders) {
        if (!collider) continue;
        // An empty list lets every tick hit receivers that earlier ticks already hit.
        const std::vector<IDamageReceiver*> noneHit;
        IsCollisionLegitCheckData check;
        check.CollisionCollider = collider;
        check.DamageDealer = _creationData.DamageDealer;
        check.ShooterCollider = nullptr;
        check.CanBounce = false;
        check.DealsDamageToDestructibleNoneObstacles = _creationData.DealsDamageToDestructibleNoneObstacles;
        check.AlreadyHitByMe = &noneHit;
        check.CanHitTeammates = false;
        if (!DamageUtils::IsCollisionLegit(check).IsLegit) continue;
        auto* receiver = DamageUtils::ReceiverOf(*collider);
        // With CanBounce false the check accepts colliders without a receiver, so arena geometry
        // gets this far and has to be skipped here.
        if (!receiver) continue;
        DamageData damage;
        damage.AttackGroupId = _creationData.GroupId;
        damage.Damage = amount;
        damage.Duration = 0;
        damage.DamageDealer = _creationData.DamageDealer;
        damage.IsSuperShot = _creationData.IsSuperShot;
        // Clamped before narrowing, since 300 would otherwise wrap to 44 in a uint8_t.
        damage.LifeStealPct = static_cast<uint8_t>(std::clamp(_creationData.LifeStealPct, 0, 255));
        receiver->TakeDamage(damage);
    }
}

}  // namespace Ruvo::Match

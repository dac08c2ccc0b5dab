/*
 * Turns one landed hit into TakeDamage calls on its target. DamageTarget heals a target of the
 * shooter's team; for others it applies the hit's own amount and the damage over time as two
 * separate calls, then lists the target for the attack. These functions keep no state: everything
 * comes from the AttackHit, whose Creation and Projectile must be set.
 */
#include "match/players/combat/AttackDamage.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "match/players/ProjectileData.h"
#include "match/players/combat/IDamageDealer.h"
#include "match/players/combat/IDamageReceiver.h"
#include "match/players/combat/ReceiverKinds.h"

namespace Ruvo::Match {

int32_t AttackDamage::GetDamageByTravelDistance(const AttackHit& hit, bool isAOE) {
    const AuthorityAttackCreationData& creation = *hit.Creation;
    // Area damage is returned whole, before any fall-off by distance is looked at.
    if (isAOE) return creation.AOEDamage;
    const ProjectileData& projectile = *hit.Projectile;
    if (!projectile.IsLinearDamageByDistance()) return creation.Damage;
    const float travel = glm::distance(hit.SpawnPoint, hit.MovingPoint);
    const float distance = projectile.Distance();
    // With damage 101, a zero-distance ratio of 0.5 and a distance of 10, a travel of 5 gives t
    // 0.5, so 50.5 + 0.5 * 50.5 = 75.75, rounded up to 76. Travel beyond the distance, or a
    // distance of 0, gives t 1 and the full damage.
    const float t = distance > 0.0f ? std::clamp(travel / distance, 0.0f, 1.0f) : 1.0f;
    const float damage = static_cast<float>(creation.Damage);
    const float nearDamage = projectile.LinearDamageRatioOnZeroDistance() * damage;
    return static_cast<int32_t>(std::ceil(nearDamage + t * (damage - nearDamage)));
}

void AttackDamage::DamageTarget(const AttackHit& hit, IDamageReceiver& target, bool isAOE) {
    if (hit.MatchEndedOrAutoCollecting) return;
    const AuthorityAttackCreationData& creation = *hit.Creation;
    const ProjectileData& projectile = *hit.Projectile;
    IDamageDealer* shooter = creation.Shooter;
    // A hit without a shooter has no team to compare, so it takes the damage branch.
    if (shooter && target.TeamId() == shooter->TeamId()) {
        DamageData heal;
        heal.AttackGroupId = creation.GroupId;
        // Healing travels as negative damage.
        heal.Damage = -projectile.HealFriendliesOnHit();
        target.TakeDamage(heal);
    } else {
        // Clamped before the narrowing cast, which would otherwise turn 300 into 44.
        const uint8_t lifeSteal = static_cast<uint8_t>(std::clamp(projectile.LifeStealPercent(), 0, 255));
        const int32_t amount = GetDamageByTravelDistance(hit, isAOE);
        if (amount > 0) {
            DamageData damage;
            damage.AttackGroupId = creation.GroupId;
            damage.Damage = amount;
            damage.DamageDealer = shooter;
            damage.IsSuperShot = creation.IsSuperShot;
            damage.LifeStealPct = lifeSteal;
            target.TakeDamage(damage);
        }
        // Tested apart from the amount above, so a hit with no damage of its own can still put
        // damage over time on the target.
        if (creation.DOTDamage > 0) {
            DamageData dot;
            dot.AttackGroupId = creation.GroupId;
            dot.Damage = creation.DOTDamage;
            dot.Duration = projectile.DOTDuration();
            dot.DamageDealer = shooter;
            dot.IsSuperShot = creation.IsSuperShot;
            dot.LifeStealPct = lifeSteal;
            target.TakeDamage(dot);
        }
    }
    std::vector<IDamageReceiver*>* list = isAOE ? hit.AreaHits : hit.DirectHits;
    // Healed targets and those that took nothing are listed too.
    if (list) list->push_back(&target);
}

// Receivers that take regular damage accept any projectile; for the rest, the projectile has one
// permission for obstacles and another for everything else.
bool AttackDamage::CanDealDamageToDestructible(const ProjectileData& projectile, const IDestructibleReceiver& destructible) {
    if (destructible.TakesRegularDamage()) return true;
    return destructible.IsDestructibleProjectileObstacle() ? projectile.DealsDamageToDestructibleObstacles()
                                                           : projectile.DealsDamageToDestructibleNoneObstacles();
}

}  // namespace Ruvo::Match

/*
 * Judges whether a contact counts as a hit and settles what a player dealer gains from damage.
 * IsCollisionLegit first handles the cases common to all receivers, then chooses a rule by the
 * kind of component on the collider's object. After a hit, AuthorityDamageDealtToTarget updates
 * the bot weights and charges the super from the damage without bonuses, while
 * AuthorityApplyLifeSteal heals the dealer. The class keeps no state between calls and works on
 * the records and objects passed in.
 */
#include "match/players/combat/DamageUtils.h"

#include <algorithm>
#include <cmath>

#include "contracts/bots/BotContracts.h"
#include "engine/physics/Collider.h"
#include "match/players/Player.h"
#include "match/players/PlayerLifeManager.h"
#include "match/players/WeaponData.h"
#include "match/players/combat/IDamageReceiver.h"
#include "match/players/combat/ReceiverKinds.h"
#include "contracts/match/MatchTeamIds.h"

namespace Ruvo::Infrastructure::Weapons {

using Match::IDamageReceiver;
using Match::Player;

Match::IDamageReceiver* DamageUtils::ReceiverOf(const Engine::Physics::Collider& collider) {
    for (const auto& component : collider.GetGameObject().Components())
        if (auto* receiver = dynamic_cast<IDamageReceiver*>(component.get())) return receiver;
    return nullptr;
}

namespace {
template <class T>
T* KindOf(const Engine::Physics::Collider& collider) {
    for (const auto& component : collider.GetGameObject().Components())
        if (auto* kind = dynamic_cast<T*>(component.get())) return kind;
    return nullptr;
}
}  // namespace

IsCollitionLegitReturnData DamageUtils::IsCollisionLegit(const IsCollisionLegitCheckData& data) {
    if (!data.CollisionCollider) return _isCollitionLegit_generalMiss;
    const Engine::Physics::Collider& collider = *data.CollisionCollider;
    IDamageReceiver* receiver = ReceiverOf(collider);
    // A possible bounce is reported as not legitimate but with the border flag set, which lets a
    // caller tell it from a plain miss. Without bouncing, the border is a legitimate contact.
    if (!receiver)
        return data.CanBounce ? _isCollitionLegit_hitArenaBorderAndCanBounce : _isCollitionLegit_hitArenaBorderAndCannotBounce;
    if (data.CollisionCollider == data.ShooterCollider) return _isCollitionLegit_generalMiss;
    if (!receiver->IsAlive()) return _isCollitionLegit_generalMiss;
    // A null list skips this test, so repeated hits are then allowed.
    if (data.AlreadyHitByMe &&
        std::find(data.AlreadyHitByMe->begin(), data.AlreadyHitByMe->end(), receiver) != data.AlreadyHitByMe->end())
        return _isCollitionLegit_generalMiss;
    // Without a dealer the team is the not-set id, so receivers with a different id count as
    // opponents.
    const int dealerTeam = data.DamageDealer ? data.DamageDealer->TeamId() : Match::MatchTeamIds::TEAM_ID_NOT_SET;
    // Destructibles are judged without regard to team. A bouncer gives a miss only while the
    // projectile can bounce; otherwise it is judged like the other destructibles.
    if (auto* destructible = KindOf<Match::IDestructibleReceiver>(collider)) {
        if (destructible->IsProjectileBouncer() && data.CanBounce) return _isCollitionLegit_generalMiss;
        return destructible->IsDestructibleProjectileObstacle() || data.DealsDamageToDestructibleNoneObstacles
                   ? _isCollitionLegit_generalLegitHit
                   : _isCollitionLegit_generalMiss;
    }
    if (KindOf<Player>(collider))
        return receiver->TeamId() != dealerTeam || data.CanHitTeammates ? _isCollitionLegit_generalLegitHit
                                                                          : _isCollitionLegit_generalMiss;
    // CanHitTeammates is not consulted here, so an attack that may hit teammates still misses its
    // own team's structures.
    if (KindOf<Match::ITeamBaseStructureReceiver>(collider) || KindOf<Match::ITerritoryControllerReceiver>(collider))
        return receiver->TeamId() != dealerTeam ? _isCollitionLegit_generalLegitHit : _isCollitionLegit_generalMiss;
    // Receivers of none of the kinds above can be hit whatever their team.
    return _isCollitionLegit_generalLegitHit;
}

Player* DamageUtils::PlayerDealer(const Match::DamageData& data) {
    auto* player = dynamic_cast<Player*>(data.DamageDealer);
    return player && player->IsAttached() ? player : nullptr;
}

void DamageUtils::AuthorityDamageDealtToTarget(IDamageReceiver& target, const Match::DamageData& data) {
    Player* dealer = PlayerDealer(data);
    if (!dealer) return;
    auto* targetPlayer = dynamic_cast<Player*>(&target);
    bool killed = false;
    if (targetPlayer) {
        if (Match::IPlayerAIWeightResolver* weights = dealer->WeightResolver())
            weights->DamageDealtToPlayer(*targetPlayer, data.Damage);
        // The record has already been applied at this point, so a target no longer alive counts as
        // killed by it.
        killed = !targetPlayer->IsAlive();
    } else if (dynamic_cast<Match::ITeamBaseStructureReceiver*>(&target)) {
        if (Match::IPlayerAIWeightResolver* weights = dealer->WeightResolver())
            weights->SetDamageDealtToEnemyBaseStructureThisRespawn(weights->DamageDealtToEnemyBaseStructureThisRespawn() +
                                                                  data.Damage);
        // Leaves before the charging below, so damage to a base structure adds to the bot weights
        // but not to the super.
        return;
    }
    if (const Match::WeaponData* weapon = dealer->Weapon()) {
        const float rate = weapon->GetProjectileData(data.IsSuperShot).SuperChargeRate();
        // Single precision throughout: a rate of 0.1 on 100 charges 10.
        const float charge = rate * static_cast<float>(AuthorityGetOriginalDamageWithoutBonuses(data));
        const int bar = dealer->State().GetSuperShotChargeBar();
        // The charge is rounded up and the bar stops at 100: a rate of 0.25 on 50 damage gives
        // 12.5, so 13 is added, and a bar at 90 ends at 100.
        dealer->AuthoritySetSupershotChargeBar(std::min(100, bar + static_cast<int>(std::ceil(charge))));
    }
    if (killed) dealer->AuthorityResolveSurfacesTeleportConnection();
}

int32_t DamageUtils::AuthorityGetOriginalDamageWithoutBonuses(const Match::DamageData& data) {
    auto* dealer = dynamic_cast<Player*>(data.DamageDealer);
    if (!dealer) return data.Damage;
    const Match::RuvanLevelEconomy& level = dealer->AuthorityRuvanLevelEconomy();
    // The percentages are added, not multiplied: a ratio of 120 with a level bonus of 10 makes
    // 130.
    const int ratio = dealer->AuthorityDamageIncreaseRatio() + (data.IsSuperShot ? level.super_bonus_pct : level.damage_bonus_pct);
    if (ratio == 100) return data.Damage;
    // A ratio of 0 would divide by zero below, so the damage is returned unchanged.
    if (ratio == 0) return data.Damage;
    // Multiplies first to keep precision, then drops the fraction: 130 damage at ratio 130 gives
    // 100, and 100 damage gives 76.
    return data.Damage * 100 / ratio;
}

void DamageUtils::AuthorityApplyLifeSteal(const Match::DamageData& data, int32_t damageTaken,
                                          const IDamageReceiver& receiver) {
    if (!receiver.CanLifeBeStolen()) return;
    auto* dealer = dynamic_cast<Player*>(data.DamageDealer);
    if (!dealer) return;
    const int32_t stolen = damageTaken * data.LifeStealPct;
    // The product is in hundredths of a hit point. At 5 percent, 40 damage gives 200 and heals 2,
    // while 19 damage gives 95 and heals nothing. Negative damage stops here too.
    if (stolen < 100) return;
    if (Match::PlayerLifeManager* life = dealer->LifeManager()) life->Heal(stolen / 100);
}

}  // namespace Ruvo::Infrastructure::Weapons

/*
 * Fills an attack's parameters from two separate sources: the backend record gives the numbers and
 * rules, the client assets give the visuals and camera shake. Neither setter touches the fields of
 * the other, so on one object they can run in either order. The speed used in a match is worked
 * out on each call and leaves the stored speed unchanged.
 */
#include "match/players/ProjectileData.h"

#include "match/players/MatchRules.h"

namespace Ruvo::Match {

void ProjectileData::SetBackendData(const Data::BackendAttacksData& record) {
    SetRounds(record.rounds);
    SetCountPerRound(record.count_per_round);
    SetSpreadAngle(static_cast<float>(record.spread_angle));
    SetDeviation(record.deviation);
    SetSpeed(record.speed);
    SetDistance(record.distance);
    SetTimeBetweenRounds(record.delay_between_rounds);
    SetDamage(record.damage);
    SetAOEDamage(record.aoe_damage);
    SetAOERadius(record.aoe_radius);
    SetAOEDuration(static_cast<float>(record.aoe_duration));
    SetIsAOEOverArea(record.is_aoe_over_area);
    SetDOTDamage(record.dot_damage);
    SetDOTDuration(record.dot_duration);
    // The record has no flag of its own for this; a ratio above 0 switches it on, so 0.4 gives
    // true and 0 gives false.
    SetIsLinearDamageByDistance(record.linear_damage_ratio_on_zero_distance > 0.0f);
    SetLinearDamageRatioOnZeroDistance(record.linear_damage_ratio_on_zero_distance);
    SetVolume(record.volume);
    SetLifeStealPercent(record.life_steal_percent);
    SetHealSelfOnAttack(record.heal_self_on_attack);
    SetHealFriendliesOnHit(record.heal_friendlies_on_hit);
    SetCanPassThroughTargets(record.can_pass_through_targets);
    SetCanPassThroughDestructibleObstacles(record.can_pass_through_destructible_obstacles);
    SetDealsDamageToDestructibleObstacles(record.deals_damage_to_destructible_obstacles);
    SetDealsDamageToDestructibleNoneObstacles(record.deals_damage_to_destructible_none_obstacles);
    // Derived in the same way: max_bounces of 2 allows bouncing, 0 forbids it.
    SetCanBounce(record.max_bounces > 0);
    SetMaxBounces(record.max_bounces);
    SetBounceDistanceAddon(record.bounce_distance_addon);
    SetIsArtillery(record.is_artillery);
    SetArtilleryAttackMinimalTime(record.artillery_attack_min_time);
    SetSuperChargeRate(record.super_charge_rate);
    MinDelayBetweenAttacks = record.min_delay_between_attacks;
}

void ProjectileData::SetClientAssets(const AttackClientAssets& assets) {
    _friendlyTemplate = assets.FriendlyTemplate;
    _hostileTemplate = assets.HostileTemplate;
    _friendlyBounceEffect = assets.FriendlyBounceEffectTemplate;
    _hostileBounceEffect = assets.HostileBounceEffectTemplate;
    // The number is cast without a range check, so it has to be one of the CameraShakeType values.
    SetAttackCameraShakeType(static_cast<CameraShakeType>(assets.AttackCameraShakeType));
    SetDetachEffectFromLogic(assets.DetachEffectFromLogic);
}

// The multiplier is read anew each time: a speed of 10 with a multiplier of 1.5 gives 15.
float ProjectileData::SpeedWithMatchMultiplier() const { return Speed() * MatchRules::MatchSpeedMultiplier(); }

}  // namespace Ruvo::Match

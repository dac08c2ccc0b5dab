/*
 * Supplies the numbers behind the bots' choices: the default genomes, the genome that applies to a
 * player, and the weight of crates and buff walls. A weight starts from the genome's base value,
 * is shaped by distance curves, gains or loses by what is nearby, and is then scaled by health and
 * storm depth. A result of 0 means the target is not wanted. The genomes are built on first use
 * and shared by all callers.
 */
#include "match/bots/AIWeightHelper.h"

#include <algorithm>

#include "contracts/bots/BotContracts.h"
#include "match/bots/AIAdjacentEntitiesWeightMapper.h"
#include "match/bots/AIGeneralSettings.h"
#include "match/bots/BotMatch.h"
#include "match/bots/PlayerAIWeightResolver.h"

namespace Ruvo::Match::Bots {

namespace {

// The number is the general value, and the map holds replacements keyed by match type.
MatchTypeBasedValue V(float value, std::map<std::string, float> overrides = {}) {
    return MatchTypeBasedValue{value, std::move(overrides)};
}

BotGenom BuildDefaultGenom() {
    BotGenom g;
    // Here the weight is 100 in general and 35 in practice.
    g.Player.BaseWeight = V(100, {{"practice", 35}});
    g.Player.BuffBonus = 7;
    g.Player.CollectedCurrencyMaxWeightAddon = V(0, {{"practice", 300}});
    g.Player.DistanceForLowestWeight = 20;
    g.Player.DistanceImpactRatio = V(0.5f, {{"practice", 0.25f}, {"base_busters", 0.25f}});
    g.Player.HPImpactRatio = V(0.35f, {{"practice", 0.15f}, {"base_busters", 0.15f}});
    g.Player.MaxBuffsForWeightImpact = 10;
    g.Player.WeightReductionForTeammateTargets = 0;
    // Filled by position, like the other brace lists here, so changing the order of fields in the
    // struct would silently move these numbers to other fields.
    g.Roam = {5, 9, 0.3f};
    g.Flee.MaxHpRatio = V(0.66f, {{"practice", 0.33f}});
    g.Flee.HighestWeight = V(150, {{"practice", 150}});
    g.EvadeAttack.Weight = 200;
    // Some overrides repeat the general number. Changing only the first 200 would leave coin_rush
    // at its old value.
    g.Crate.BaseWeight = V(200, {{"coin_rush", 200}});
    g.Crate.GoldenCrateWeight = V(400, {{"coin_rush", 400}});
    g.Crate.WeightHpImpactRatio = 0.25f;
    g.Crate.DistanceForLowestWeight = 20;
    g.Crate.NearCratesSearchRange = 5;
    g.Crate.NearCratesWeightBonus = 20;
    g.Crate.EnemyProximityMaxWeightReduction = V(30, {{"coin_rush", 45}});
    g.Crate.EnemyProximityMaxDistance = 12;
    g.Pickup.DefaultWeight = 200;
    g.Pickup.CurrencyBaseWeight = V(50, {{"coin_rush", 50}, {"battle_royale", 25}, {"practice", 5}});
    g.Pickup.CurrencyWeightAddonForValue = V(25, {{"coin_rush", 25}, {"practice", 5}});
    g.Pickup.SpeedWeight = 250;
    g.Pickup.DistanceForLowestWeight = 30;
    g.Pickup.NearPickupsSearchRange = 5;
    g.Pickup.NearPickupsWeightBonus = V(25, {{"coin_rush", 10}, {"practice", 15}});
    g.BuffWall = {35, 0.25f, 15};
    g.BaseBusters = {0.02f, 125, 20, 0.25f, 20, 0.35f, 65, 0.15f};
    g.Grass.SearchForUnknownEnemyInGrassWeight = 10;
    g.Grass.SearchForUnknownEnemyInGrassRadius = 35;
    g.Grass.CamperDesireChance = 0.1f;
    g.Grass.CamperDesireTimeToCheck = 1;
    g.Grass.CampInGrassWeightWhileActive = V(60, {{"practice", 0}, {"base_busters", 0}});
    g.Grass.CamperEnemyDistanceToAttack = 10;
    g.Grass.CamperTimeInCampMin = 5;
    g.Grass.CamperTimeInCampAddon = 10;
    g.Capture.WeightForEnemyBaseWithFullCurrency = 1000;
    g.Capture.WeightForHomeBaseWithFullCurrency = 500;
    g.Capture.EnemyBaseWeightReductionForPlayerWithFullCurrency = V(0, {{"practice", 700}});
    g.Storm = {3, 180, 7, 25};
    g.Teleporter = {10, 100};
    g.General.CrateAndPickupSearchRange = V(45, {{"coin_rush", 30}, {"practice", 70}});
    g.General.MinDistanceFromAttackTarget = 1;
    g.General.DistanceFromAttackTargetAddon = 2;
    g.General.WeightAdvantageRatioToSwitchTarget = 1.25f;
    g.General.FollowTeamLeaderMaxWeight = V(100, {{"practice", 75}});
    g.General.DistanceFromTeamLeaderForMaxWeight = 7.5f;
    return g;
}

}  // namespace

const BotGenom& AIWeightHelper::DEFAULT_GENOM() {
    // Built once on the first call, and the reference stays valid from then on.
    static const BotGenom genom = BuildDefaultGenom();
    return genom;
}

const BotGenom& AIWeightHelper::DefaultNPCGenom() {
    static const BotGenom genom = [] {
        // A copy, so the change for NPCs does not touch the shared default; all other values
        // follow it.
        BotGenom g = DEFAULT_GENOM();
        g.Player.WeightReductionForTeammateTargets = 0.5f;
        return g;
    }();
    return genom;
}

const BotGenom& AIWeightHelper::GenomOf(const IBotPlayer& player) {
    // A player's own brain comes first. Without an activator, or with one that has no brain yet,
    // the defaults apply, so human players get a genome too.
    if (const auto* activator = player.BotBrainActivator())
        if (const auto* brain = activator->BotBrain()) return brain->Genom();
    return player.IsNPC() ? DefaultNPCGenom() : DEFAULT_GENOM();
}

float AIWeightHelper::GetWeightReductionRatio01ForEntityInStorm(glm::vec3 position) {
    const auto* match = CurrentMatch();
    const auto* storm = match ? match->Storm() : nullptr;
    if (!storm || !storm->IsPositionInStorm(position, 0.0f)) return 0.0f;
    // Depth is measured on the ground plane from the world origin. With a safe radius of 30, a
    // target 40 out is 10 deep and loses 10 times the rate per metre, at most all of its weight.
    // The lower clamp covers a point that counts as in the storm but lies within the radius.
    const float depth = DistanceXZ(position, glm::vec3(0.0f)) - storm->SafeRadius();
    return std::clamp(depth * TARGET_IN_STORM_WEIGHT_REDUCTION_RATIO_01_PER_METER, 0.0f, 1.0f);
}

float AIWeightHelper::GetCrateWeight(bool isGolden, const BotGenom::CrateGenom& genom) {
    return MatchTypeValue(isGolden ? genom.GoldenCrateWeight : genom.BaseWeight);
}

// Every kind other than BuffWall is weighed as a crate, and isGolden matters only for crates. The
// health ratio is expected between 0 and 1.
float AIWeightHelper::GetWeightOfArenaCrateOrBuffWall(IBotPlayer& searcher, IAIWeightEntity& entity,
                                                      AdjacentEntityKind kind, bool isGolden, float hpRatio) {
    const bool isBuffWall = kind == AdjacentEntityKind::BuffWall;
    // With a full super charge bar, a buff wall has nothing to offer this bot.
    if (isBuffWall && searcher.IsSuperChargebarFull()) return 0.0f;
    const BotGenom& genom = GenomOf(searcher);
    const float w = isBuffWall ? genom.BuffWall.BaseWeight : GetCrateWeight(isGolden, genom.Crate);
    const float range = isBuffWall ? genom.BuffWall.DistanceForLowestWeight : genom.Crate.DistanceForLowestWeight;
    const float impact = isBuffWall ? genom.BuffWall.WeightHpImpactRatio : genom.Crate.WeightHpImpactRatio;
    const auto& curves = AIGeneralSettings::Instance();
    const glm::vec3 position = entity.WeightPosition();
    const float w1 = curves.ApplyCurveBasedPropertyOnWeight(AIGeneralSettings::CurveType::CrateWeightByDistanceFromSearcher,
                                                            w, Distance(searcher.Position(), position), range);
    // Stays 0 if the match or the manager is missing, and goes into the curve as such.
    float centerRange = 0.0f;
    if (const auto* match = CurrentMatch()) {
        if (isBuffWall) {
            if (const auto* d = match->DestructiblesManager()) centerRange = d->BuffWallsGreatestDistanceFromCenter();
        } else if (const auto* c = match->CratesManager()) {
            centerRange = c->CratesGreatestDistanceFromCenter();
        }
    }
    // Takes the result of the first curve as its input, so the two distance effects build on each
    // other.
    const float w2 = curves.ApplyCurveBasedPropertyOnWeight(
        AIGeneralSettings::CurveType::CrateWeightByDistanceFromArenaCenter, w1, Distance(position, glm::vec3(0.0f)),
        centerRange);
    // Bonus and reduction come after the curves but before the final scaling, so health and storm
    // act on them too. The sum may fall below 0 when enemies are close.
    const float x = w2 + GetAdjacentEntitiesWeightBonus(searcher, entity) -
                    CrateWeightReductionBySurroundingEnemiesResolver::GetWeightReduction(searcher, entity);
    const float storm = GetWeightReductionRatio01ForEntityInStorm(position);
    // Damaged targets are worth more. With an impact of 0.25 and 200 before scaling, full health
    // gives a factor of 0.75 and 150, while a health ratio of 0.2 gives 0.95 and 190. Outside the
    // storm nothing more is taken off, and negative results become 0.
    return std::max(0.0f, (1.0f - impact + (1.0f - hpRatio) * impact) * x * (1.0f - storm));
}

float AIWeightHelper::GetAdjacentEntitiesWeightBonus(IBotPlayer& searcher, IAIWeightEntity& entity) {
    const BotGenom& genom = GenomOf(searcher);
    const float perPickup = MatchTypeValue(genom.Pickup.NearPickupsWeightBonus);
    const float perCrate = genom.Crate.NearCratesWeightBonus;
    // A bot with a full bar gets no bonus for charger pickups near the target; -1 stands for no
    // ignored type.
    const bool ignoreChargers = searcher.IsSuperChargebarFull();
    return AIAdjacentEntitiesWeightMapper::GetWeightBonusFromAdjacentEntities(
        entity, perPickup, perCrate, ignoreChargers ? SUPERSHOT_CHARGER_PICKUP_TYPE : -1);
}

IBotPlayer* AIWeightHelper::WeightDebugPlayer() {
    const auto* match = CurrentMatch();
    // The size check comes first, so a short player list gives null instead of a read past its
    // end.
    if (!match || match->Players().size() <= static_cast<size_t>(DEBUG_PLAYER_INDEX)) return nullptr;
    return match->Players()[DEBUG_PLAYER_INDEX];
}

}  // namespace Ruvo::Match::Bots

/*
 * Holds plain numbers in nested groups, with one piece of logic: choosing a value for a match
 * type. Numbers start at zero and override maps start empty, so a default-constructed genome
 * carries no tuning until its builder fills it in. A plain float or int has one value for all
 * match types, while a MatchTypeBasedValue can differ between them.
 */
#pragma once
// A bot's tuning record. Two exist, both built by the bots (AIWeightHelper's default and NPC
// genomes); the arena objects' bot weights read their numbers from the searcher's genome.
#include <map>
#include <string>

namespace Ruvo::Match {

// A value with per-match-type overrides: the entry of the current match type, else Default.
struct MatchTypeBasedValue {
    float Default = 0.0f;
    // Keyed by match type id, compared exactly, so an id that differs only in letter case falls
    // back to Default.
    std::map<std::string, float> MatchTypeValues;
    float ValueFor(const std::string& matchTypeId) const {
        // Uses find because operator[] would insert a zero entry for an unknown id and cannot be
        // called on a const map. An entry of 0 still counts as an override: with Default 2 and
        // {"A": 0}, "A" gives 0 and "B" gives 2.
        const auto it = MatchTypeValues.find(matchTypeId);
        return it == MatchTypeValues.end() ? Default : it->second;
    }
};

struct BotGenom {
    struct PlayerGenom {
        // Each of these four has its own map, so overriding one for a match type leaves the others
        // at their Default there.
        MatchTypeBasedValue BaseWeight, CollectedCurrencyMaxWeightAddon, DistanceImpactRatio, HPImpactRatio;
        float BuffBonus = 0, DistanceForLowestWeight = 0;
        int MaxBuffsForWeightImpact = 0;
        float WeightReductionForTeammateTargets = 0;
    } Player;
    struct RoamGenom {
        float DistanceMin = 0, DistanceAddon = 0, ChanceToCenterOfMap = 0;
    } Roam;
    struct FleeGenom {
        MatchTypeBasedValue MaxHpRatio, HighestWeight;
    } Flee;
    struct EvadeAttacksGenom {
        float Weight = 0;
    } EvadeAttack;
    struct CrateGenom {
        MatchTypeBasedValue BaseWeight, GoldenCrateWeight, EnemyProximityMaxWeightReduction;
        float WeightHpImpactRatio = 0, DistanceForLowestWeight = 0, NearCratesSearchRange = 0,
              NearCratesWeightBonus = 0, EnemyProximityMaxDistance = 0;
    } Crate;
    struct PickupGenom {
        float DefaultWeight = 0;
        MatchTypeBasedValue CurrencyBaseWeight, CurrencyWeightAddonForValue, NearPickupsWeightBonus;
        float SpeedWeight = 0, DistanceForLowestWeight = 0, NearPickupsSearchRange = 0;
    } Pickup;
    struct BuffWallGenom {
        float BaseWeight = 0, WeightHpImpactRatio = 0, DistanceForLowestWeight = 0;
    } BuffWall;
    struct BaseBustersGenom {
        float PlayerWeightAddonForDamageToBaseStructure = 0, StructureBaseWeight = 0,
              StructureLowestWeightDistance = 0, StructureDistanceImpactRatio = 0,
              StructureEnemyProximityMaxDistance = 0, StructureEnemyProximityWeightAddonImpact = 0,
              EnemyWeightAddonWhenIAmInvulnerable = 0, BasesHpLeadRatioToIgnoreBaseDefence = 0;
    } BaseBusters;
    struct GrassGenom {
        float SearchForUnknownEnemyInGrassWeight = 0, SearchForUnknownEnemyInGrassRadius = 0,
              CamperDesireChance = 0, CamperDesireTimeToCheck = 0;
        MatchTypeBasedValue CampInGrassWeightWhileActive;
        float CamperEnemyDistanceToAttack = 0, CamperTimeInCampMin = 0, CamperTimeInCampAddon = 0;
    } Grass;
    struct CaptureGenom {
        float WeightForEnemyBaseWithFullCurrency = 0, WeightForHomeBaseWithFullCurrency = 0;
        // The one value of this group that can vary by match type; the two weights above are
        // shared by all.
        MatchTypeBasedValue EnemyBaseWeightReductionForPlayerWithFullCurrency;
    } Capture;
    struct StormGenom {
        float MinRadiusToFlee = 0, FleeWhenInStormWeight = 0, DistanceToStartFleeing = 0,
              FleeingMinDistanceFromStorm = 0;
    } Storm;
    struct TeleporterGenom {
        float Weight = 0, WeightBonusWhenInStorm = 0;
    } Teleporter;
    struct GeneralGenom {
        MatchTypeBasedValue CrateAndPickupSearchRange;
        float MinDistanceFromAttackTarget = 0, DistanceFromAttackTargetAddon = 0,
              WeightAdvantageRatioToSwitchTarget = 0;
        // Overrides here are separate from those of CrateAndPickupSearchRange, so a new match type
        // needs an entry in both maps to change both.
        MatchTypeBasedValue FollowTeamLeaderMaxWeight;
        float DistanceFromTeamLeaderForMaxWeight = 0;
    } General;
};

}  // namespace Ruvo::Match

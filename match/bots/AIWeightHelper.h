#pragma once
// The bots' shared weighting rules and constants: the two genomes, the target-switch rule, the
// storm reduction, and the weight of a crate or a buff wall. Authority only, main thread.
#include <array>

#include "contracts/arena/ArenaForBots.h"
#include "contracts/bots/BotContracts.h"
#include "contracts/bots/BotGenom.h"
#include "contracts/players/IBotPlayer.h"

namespace Ruvo::Match::Bots {

class AIWeightHelper {
public:
    static constexpr int LOOP_MAX_TRIES = 10;
    static constexpr int DEBUG_PLAYER_INDEX = 0;
    static constexpr float DAMAGE_DEALT_TO_TARGET_WEIGHT_FOR_FULL_HP_DEFAULT = 20.0f;
    static constexpr float DAMAGE_DEALT_TO_TARGET_WEIGHT_FOR_FULL_HP_BASE_BUSTERS = 100.0f;
    static constexpr float DAMAGE_DEALT_TO_TARGET_REDUCTION_TIME = 1.0f;
    static constexpr float DAMAGE_DEALT_TO_TARGET_REDUCTION_RATIO = 0.2f;
    static constexpr float CAPTURE_CURRENCY_LEAD_RATIO_TO_IGNORE_ENEMY_BASE = 0.4f;
    static constexpr float SEARCH_FOR_ENEMY_RADIUS = 20.0f;
    static constexpr float TARGET_IN_STORM_WEIGHT_REDUCTION_RATIO_01_PER_METER = 0.25f;
    static constexpr float CAMP_IN_GRASS_DISTANCE_FROM_MAP_CENTER_RATIO = 0.6f;
    static constexpr std::array<float, 3> CAMP_IN_GRASS_CAMP_SEARCH_RADIUS_OPTIONS = {5.0f, 10.0f, 15.0f};
    static constexpr int CAMP_IN_GRASS_MIN_GROUP_SIZE = 8;
    static constexpr float TEMP_KEY_WEIGHT = 300.0f;
    static constexpr float TEMP_LOCKED_DOOR_WEIGHT_WHEN_HAVING_A_KEY = 1000.0f;
    // PickupType value of the super-shot charger (ignored by the adjacency bonus while the
    // searcher's bar is full).
    static constexpr int SUPERSHOT_CHARGER_PICKUP_TYPE = 10;  // PickupType::SupershotCharger1

    static const BotGenom& DEFAULT_GENOM();
    static const BotGenom& DefaultNPCGenom();

    // The genome the bot plays with (its brain's), the default one for a player without a brain.
    static const BotGenom& GenomOf(const IBotPlayer& player);

    // Keeps the last target unless the new one weighs at least WeightAdvantageRatioToSwitchTarget
    // times as much (the last weighed without the surface check). Null new: null.
    template <class T>
    static T* GetFinalBestEntityByLastAndNew(IBotPlayer& searcher, T* lastBest, T* newBest, bool forceSameSurfaceLayer) {
        if (!newBest) return nullptr;
        if (!lastBest || lastBest == newBest) return newBest;
        const float newWeight = newBest->GetAIWeight(searcher, false, forceSameSurfaceLayer);
        const float lastWeight = lastBest->GetAIWeight(searcher, false, false);
        return newWeight >= GenomOf(searcher).General.WeightAdvantageRatioToSwitchTarget * lastWeight ? newBest
                                                                                                       : lastBest;
    }

    // 0 outside the storm, else min(1, depth inside the storm x 0.25).
    static float GetWeightReductionRatio01ForEntityInStorm(glm::vec3 position);
    static float GetCrateWeight(bool isGolden, const BotGenom::CrateGenom& genom);
    static float GetWeightOfArenaCrateOrBuffWall(IBotPlayer& searcher, IAIWeightEntity& entity, AdjacentEntityKind kind,
                                                 bool isGolden, float hpRatio);
    static float GetAdjacentEntitiesWeightBonus(IBotPlayer& searcher, IAIWeightEntity& entity);
    // MatchManager.Players[DEBUG_PLAYER_INDEX], or null.
    static IBotPlayer* WeightDebugPlayer();
};

}  // namespace Ruvo::Match::Bots

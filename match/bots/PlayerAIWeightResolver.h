#pragma once
// The weight a player offers a bot as a target (one resolver per player entity, on the
// authority), and the reduction of crates and buff walls that have enemies near them.
#include <map>

#include "contracts/bots/BotContracts.h"
#include "contracts/match/IMatchManagerForBots.h"
#include "contracts/players/IBotPlayer.h"

namespace Ruvo::Match::Bots {

class PlayerAIWeightResolver : public IPlayerAIWeightResolver {
public:
    static constexpr float MIN_WEIGHT = 10.0f;

    void Initialize(IBotPlayer& player) override;
    void DamageDealtToPlayer(IBotPlayer& targetPlayer, int damage) override;
    int DamageDealtToEnemyBaseStructureThisRespawn() const override { return _damageToStructures; }
    void SetDamageDealtToEnemyBaseStructureThisRespawn(int damage) override { _damageToStructures = damage; }
    void PlayerDied() override;
    float GetAIWeight(IBotPlayer& searcher, bool isFriendly, bool forceSameSurfaceLayer) override;

    // The damage this player dealt to `target` that is still remembered.
    int DamageDealtTo(const IBotPlayer& target);

private:
    // The decay takes 20 % of this player's HPMax off every entry once a second, counted from
    // Initialize; applied lazily, before any read or write, for every second that has passed.
    void ApplyDecay();
    void ResetDamageData();
    float BaseBustersAddon(IBotPlayer& searcher, const IMatchManagerForBots& match, float searcherBaseWeight);

    IBotPlayer* _player = nullptr;
    bool _initialized = false;
    float _fullHpDamageWeightAddon = 0.0f;
    int _damageToStructures = 0;
    std::map<int, int> _damageDealtToOtherPlayers;  // by player id
    double _decayOrigin = 0.0;
    long long _decaysApplied = 0;
    int _baseBustersStructuresHpMax = 0;
};

class CrateWeightReductionBySurroundingEnemiesResolver {
public:
    static constexpr float CALCULATION_DELAY_MIN = 2.0f;
    static constexpr float CALCULATION_DELAY_ADDON = 1.0f;

    // Shared by the bots of one team per object for 2 to 3 s; keyed by the object's never
    // reused instance id; emptied with the adjacency map at each match start.
    static float GetWeightReduction(IBotPlayer& searcher, IAIWeightEntity& weightEntity);
    static void ResetCache() { _cache.clear(); }

private:
    struct Entry {
        float NextCalculationTime = 0.0f;
        float LastWeightReduction = 0.0f;
    };
    static inline std::map<uint64_t, std::map<int, Entry>> _cache;
};

}  // namespace Ruvo::Match::Bots

#pragma once
// The training match: a local match against guards that lasts until the player quits; it
// never times out and pays nothing.
#include <map>

#include "match/core/processors/BaseMatchTypeProcessor.h"

namespace Ruvo::Match {

class TrainingMatchTypeProcessor : public BaseMatchTypeProcessor {
public:
    TrainingMatchTypeProcessor();
    void AuthorityAttached(MatchManager& matchManager) override;
    void AuthorityUpdate() override;
    void FailsafeTimeout() override {}
    SpawnPointWorldData GetPlayerSpawnPoint(IPlayer& player) override;
    PlayerEconomyRewards AuthorityPlayerEconomyRewardsForEndMatchFlow(const MatchPlayerData&) override { return {}; }
    IArenaCratesManager* ArenaCratesManager() override { return _cratesManager; }
    INPCsManager* NPCsManager() override { return _npcsManager; }

private:
    std::map<int, SpawnPointWorldData> _npcsCahcedSpawnPoints;
};

}  // namespace Ruvo::Match

#pragma once
// The last-standing match types: every player for themselves, or teams, until one is left or
// the fight time runs out. They differ in the order of their end tests, their managers and
// their rewards.
#include "match/core/processors/BaseMatchTypeProcessor.h"

namespace Ruvo::Match {

class BattleRoyaleMatchTypeProcessor : public BaseMatchTypeProcessor {
public:
    BattleRoyaleMatchTypeProcessor();
    void AuthorityAttached(MatchManager& matchManager) override;
    void AuthorityUpdate() override;
    void FailsafeTimeout() override;
    SpawnPointWorldData GetPlayerSpawnPoint(IPlayer& player) override { return OwnTransformSpawnPoint(player); }
    PlayerEconomyRewards AuthorityPlayerEconomyRewardsForEndMatchFlow(const MatchPlayerData& player) override;
    IArenaCratesManager* ArenaCratesManager() override { return _cratesManager; }
    IMatchEnvironmentEventsManager* MatchEnvironmentEventsManager() override { return _environmentEventsManager; }
    INPCsManager* NPCsManager() override { return _npcsManager; }

    // Fight time left: the whole time until the fight start is known, never more.
    float RemainingMatchTime() const;
    int MatchMaxTime() const { return _matchMaxTime; }
    void SetMatchMaxTime(int seconds) { _matchMaxTime = seconds; }

protected:
    virtual void AuthorityResolveEndMatch();
    std::string TimeoutReason() const;
    const char* _attachLog = "BattleRoyaleMatchTypeProcessor: Attached on authority!";
    int _matchMaxTime = 600;
};

// Time first, then one player left; the timeout end is a timeout (no winner collection).
class CoinRushMatchTypeProcessor : public BattleRoyaleMatchTypeProcessor {
public:
    CoinRushMatchTypeProcessor();
    void ResolveEndMatchDueToTimeout();

protected:
    void AuthorityResolveEndMatch() override;
};

class DungeonRoyaleMatchTypeProcessor : public CoinRushMatchTypeProcessor {
public:
    DungeonRoyaleMatchTypeProcessor();
    IArenaDoorsManager* DoorsManager() override { return _doorsManager; }
};

// Teams until one team is left or the time is up; team rewards; no guards.
class TeamRoyaleMatchTypeProcessor : public BaseMatchTypeProcessor {
public:
    TeamRoyaleMatchTypeProcessor();
    void AuthorityAttached(MatchManager& matchManager) override;
    void AuthorityUpdate() override;
    void FailsafeTimeout() override;
    PlayerEconomyRewards AuthorityPlayerEconomyRewardsForEndMatchFlow(const MatchPlayerData& player) override;
    IArenaCratesManager* ArenaCratesManager() override { return _cratesManager; }
    IMatchEnvironmentEventsManager* MatchEnvironmentEventsManager() override { return _environmentEventsManager; }
    void SetMatchMaxTime(int seconds) { _matchMaxTime = seconds; }

private:
    int _matchMaxTime = 60;
};

}  // namespace Ruvo::Match

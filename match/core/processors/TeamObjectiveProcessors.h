/*
 * Splits the two-team types into a currency race and a score race. The base class tests the goal
 * on each update and holds the attach, reward and failsafe code its subclasses reuse; their
 * constructors adjust protected members and manager names after the base constructor has set them.
 * Territory control derives straight from BaseMatchTypeProcessor and waits for its manager's
 * status callback instead.
 */
#pragma once
// The two-team objective match types: the first team to reach its goal wins (team currency, or
// territory score in territory control). They end through the two-team end flow.
#include "match/core/processors/BaseMatchTypeProcessor.h"

namespace Ruvo::Match {

class MatchTeamsManager;

class BaseBustersMatchTypeProcessor : public BaseMatchTypeProcessor {
public:
    static constexpr float CREATE_DESTRUCTIBLE_PICKUP_DELAY = 0.15f;
    static constexpr int SUPERSHOT_CHARGE_PICKUPS_TO_CREATE = 3;
    // Compared with the type number given to DestructibleDestroyed; if the two stopped matching,
    // the pickups would silently no longer appear.
    static constexpr int BuffWallDestructibleType = 4;
    static constexpr int SupershotCharger1PickupType = 10;
    static constexpr int BasePickupSource = 2;

    BaseBustersMatchTypeProcessor();
    void AuthorityAttached(MatchManager& matchManager) override;
    void AuthorityUpdate() override;
    void FailsafeTimeout() override;
    PlayerEconomyRewards AuthorityPlayerEconomyRewardsForEndMatchFlow(const MatchPlayerData& player) override;
    IArenaCratesManager* ArenaCratesManager() override { return _cratesManager; }
    void DestructibleDestroyed(int destructibleType, const glm::vec3& position) override;
    // Acts at once and does not look at _chargers; the delay and that check belong to
    // DestructibleDestroyed.
    void CreateSupershotChargerPickup(const glm::vec3& position);
    // Team 1 plays the mirrored arena turned halfway (camera, sticks, surroundings), once.
    void ClientControlOfEntityGained() override;
    // Looked up anew on each call and null without a match manager, so callers have to check the
    // result.
    MatchTeamsManager* TeamsManager() const;

protected:
    // Each frame: the first team of AuthorityTeams at or above the goal wins.
    void CurrencyGoal(const char* reason);
    // A bare pointer that owns nothing: text assigned by a subclass must outlive the processor, as
    // a string literal does.
    const char* _attachLog = "BaseBusterMatchTypeProcessor: Attached on authority!";
    const char* _endReason = "Team won base busters match";
    // Turned off by the subclasses whose destroyed walls should leave no charger pickups.
    bool _chargers = true;
    int _chargerDraws = 0;
    bool _cameraChangesApplied = false;
};

class QuickAndDirtyMatchTypeProcessor : public BaseBustersMatchTypeProcessor {
public:
    QuickAndDirtyMatchTypeProcessor();
    IMatchEnvironmentEventsManager* MatchEnvironmentEventsManager() override { return _environmentEventsManager; }
    SpawnPointWorldData GetPlayerSpawnPoint(IPlayer& player) override { return OwnTransformSpawnPoint(player); }
};

class CaptureMatchTypeProcessor : public BaseBustersMatchTypeProcessor {
public:
    CaptureMatchTypeProcessor();
    void AuthorityUpdate() override;
    // Goes with the constructor, which clears the crates template name.
    IArenaCratesManager* ArenaCratesManager() override { return nullptr; }
};

class TerritoryControlMatchTypeProcessor : public BaseMatchTypeProcessor {
public:
    TerritoryControlMatchTypeProcessor();
    void AuthorityAttached(MatchManager& matchManager) override;
    // Empty because the end test runs when the territory manager reports a change, not on each
    // update.
    void AuthorityUpdate() override {}
    void FailsafeTimeout() override;
    PlayerEconomyRewards AuthorityPlayerEconomyRewardsForEndMatchFlow(const MatchPlayerData& player) override;
    ITerritoryControlManager* TerritoryControlManager() override { return _territoryControlManager; }
    void AuthorityTeamsStatusUpdateCallback();
    void AuthorityResolveEndMatch(int wonTeamId);
    int ScoreToWin() const { return _scoreToWin; }
    // Does not look at the present scores again; a lowered goal takes effect at the next status
    // callback.
    void SetScoreToWin(int score) { _scoreToWin = score; }

private:
    int _scoreToWin = 250;
};

}  // namespace Ruvo::Match

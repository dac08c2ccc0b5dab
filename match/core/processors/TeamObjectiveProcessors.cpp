/*
 * Ends two-team matches once a team reaches its goal and sets the managers and rewards these types
 * use. The currency types check on each update: they read the goal from GetCurrencySettings and
 * give the winning team's id to EndTwoTeamsRespawnMatch. Territory control has an empty update and
 * checks scores when its manager reports a change. The base type also drops charger pickups where
 * certain destructibles fell and flips the view for a local player of team 1.
 */
#include "match/core/processors/TeamObjectiveProcessors.h"

#include <cmath>

#include "contracts/matchclient/MatchClientHooks.h"
#include "contracts/players/IPlayer.h"
#include "engine/core/Log.h"
#include "foundation/game/SeededRandom.h"
#include "foundation/game/UniformDraws.h"
#include "foundation/pemrik/TweenUtils.h"
#include "match/core/EndMatchFlows.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchUtils.h"
#include "match/core/teams/MatchTeamData.h"
#include "match/core/teams/MatchTeamsManager.h"

namespace Ruvo::Match {

using Pemrik::TWeener::TweenUtils;

BaseBustersMatchTypeProcessor::BaseBustersMatchTypeProcessor() {
    Templates.Pickups = "PickupsManager";
    Templates.Crates = "ArenaCratesManager";
}

MatchTeamsManager* BaseBustersMatchTypeProcessor::TeamsManager() const {
    auto* manager = Manager();
    return manager ? manager->TeamsManager() : nullptr;
}

void BaseBustersMatchTypeProcessor::AuthorityAttached(MatchManager&) { SharedAuthorityAttached(_attachLog); }

// Passes the member rather than a literal, so a subclass changes the reason just by assigning
// _endReason in its constructor.
void BaseBustersMatchTypeProcessor::AuthorityUpdate() { CurrencyGoal(_endReason); }

void BaseBustersMatchTypeProcessor::CurrencyGoal(const char* reason) {
    if (EndRulesBlocked()) return;
    auto* teams = TeamsManager();
    auto currency = GetCurrencySettings();
    if (!teams || !currency) return;
    for (MatchTeamData* team : teams->AuthorityTeams()) {
        // Reaching the goal exactly has to count, since AddCurrency caps a team at that same
        // value: with a goal of 10 a team stops at 10 and never shows 11. Null teams are skipped.
        if (!team || team->Currency() < currency->RequiredForVictory) continue;
        EndTwoTeamsRespawnMatch(team->Id(), reason);
        // Stops at the first winner, so two teams at the goal in one update still lead to a single
        // end call, for the one listed first.
        return;
    }
}

// Skips EndRulesBlocked and the currency goal, so it ends the match no matter how far the teams
// have come.
void BaseBustersMatchTypeProcessor::FailsafeTimeout() {
    if (auto* manager = Manager())
        manager->AuthorityEndMatch(std::make_shared<BaseEndRespawnTwoTeamMatchFlow>("Timeout!", -1));
}

PlayerEconomyRewards BaseBustersMatchTypeProcessor::AuthorityPlayerEconomyRewardsForEndMatchFlow(
    const MatchPlayerData& player) {
    return MatchUtils::GetTeamRespawnRewards(player.Rank == 1);
}

void BaseBustersMatchTypeProcessor::ClientControlOfEntityGained() {
    if (_cameraChangesApplied) return;
    MatchManager* manager = MatchManager::Current();
    const IPlayer* local = manager ? manager->LocalPlayer() : nullptr;
    if (local && local->TeamId() == 1) MatchClientHooks::FlipLocalPlayerView();
    // Set whether or not the view was flipped: the first call settles the matter, and gaining
    // control again cannot flip it a second time.
    _cameraChangesApplied = true;
}

void BaseBustersMatchTypeProcessor::DestructibleDestroyed(int destructibleType, const glm::vec3& position) {
    if (!_chargers || destructibleType != BuffWallDestructibleType) return;
    // The position is captured by value because the reference passed in need not live until the
    // timer fires.
    TweenUtils::Timer(CREATE_DESTRUCTIBLE_PICKUP_DELAY, this).Done([this, position] {
        CreateSupershotChargerPickup(position);
    });
}

void BaseBustersMatchTypeProcessor::CreateSupershotChargerPickup(const glm::vec3& position) {
    auto* pickups = PickupsManager();
    if (!pickups) return;
    // Seeded by the configuration, so the authority's simulation repeats for a seed.
    const auto* config = MatchConfig();
    // The counter goes up with each call, so a configuration seed of 500 gives 500, 501, 502 and
    // so on. Without it each destroyed wall would scatter its pickups in the same pattern. A
    // missing configuration counts as seed 0.
    SeededRandom random((config ? config->seed : 0) + _chargerDraws++);
    for (int i = 0; i < SUPERSHOT_CHARGE_PICKUPS_TO_CREATE; ++i) {
        // Yaw is drawn before distance from the same generator; swapping the two draws would
        // change the scatter a given seed produces.
        const float yaw = glm::radians(static_cast<float>(random.Range(0, 360)));
        const float distance = UniformDraws::Range(random, 0.1f, 0.5f);
        // The offset lies in the horizontal plane: a yaw of 90 degrees and a distance of 0.5 move
        // the pickup by 0.5 along x and leave its height alone.
        const glm::vec3 spawn = position + glm::vec3(std::sin(yaw), 0.0f, std::cos(yaw)) * distance;
        // Asks for one pickup per call so that each gets its own spot around the position.
        pickups->AuthorityCreateMultiplePickups(SupershotCharger1PickupType, BasePickupSource, spawn, 1);
    }
}

QuickAndDirtyMatchTypeProcessor::QuickAndDirtyMatchTypeProcessor() {
    Templates.EnvironmentEvents = "MatchEnvironmentEventsManager";
    _attachLog = "";
    _chargers = false;
}

CaptureMatchTypeProcessor::CaptureMatchTypeProcessor() {
    // The base constructor has already named a crates manager, so the name has to be removed here
    // rather than just left unset.
    Templates.Crates.clear();
    _attachLog = "CaptureMatchTypeProcessor: Attached on authority!";
    _endReason = "Team won capture match";
    _chargers = false;
}

void CaptureMatchTypeProcessor::AuthorityUpdate() {
    if (EndRulesBlocked()) return;
    auto* teams = TeamsManager();
    auto currency = GetCurrencySettings();
    if (!teams || !currency) return;
    // The teams manager does the filtering here, unlike in CurrencyGoal; if several teams qualify,
    // the first of its list wins.
    const auto winners = teams->AuthorityGetTeamsWithCurrency(currency->RequiredForVictory);
    if (!winners.empty()) EndTwoTeamsRespawnMatch(winners.front(), _endReason);
}

TerritoryControlMatchTypeProcessor::TerritoryControlMatchTypeProcessor() {
    Templates.Pickups = "PickupsManager";
    Templates.TerritoryControl = "TerritoryControlManager";
}

void TerritoryControlMatchTypeProcessor::AuthorityAttached(MatchManager&) {
    SharedAuthorityAttached("TerritoryControlMatchTypeProcessor: Attached on authority!", [this] {
        // This listener drives the score check, since AuthorityUpdate does nothing for this type.
        // It is added from the callback given to SharedAuthorityAttached, and the null check lets
        // a match without the manager attach all the same.
        if (_territoryControlManager)
            _territoryControlManager->AddTeamsStatusUpdateListener([this] { AuthorityTeamsStatusUpdateCallback(); });
    });
}

void TerritoryControlMatchTypeProcessor::AuthorityTeamsStatusUpdateCallback() {
    if (!_territoryControlManager) return;
    for (const TerritoryTeamStatus& status : _territoryControlManager->TeamsStatus()) {
        // The goal is inclusive: with the default 250 a team at 249 is passed over and one at 250
        // wins. The first such entry in status order is taken.
        if (status.Score < _scoreToWin) continue;
        AuthorityResolveEndMatch(status.TeamId);
        return;
    }
}

void TerritoryControlMatchTypeProcessor::AuthorityResolveEndMatch(int wonTeamId) {
    // The guard sits here and not in the status callback, so direct callers of this public method
    // go through it too.
    if (EndRulesBlocked()) return;
    EndTwoTeamsRespawnMatch(wonTeamId, "Team won territory control match");
}

void TerritoryControlMatchTypeProcessor::FailsafeTimeout() {
    if (auto* manager = Manager()) manager->AuthorityEndMatch(std::make_shared<BaseEndRoyaleMatchFlow>("Timeout!"));
}

PlayerEconomyRewards TerritoryControlMatchTypeProcessor::AuthorityPlayerEconomyRewardsForEndMatchFlow(
    const MatchPlayerData& player) {
    return MatchUtils::GetTeamRespawnRewards(player.Rank == 1);
}

}  // namespace Ruvo::Match

/*
 * Decides on the authority when a last-standing match is over and passes the reason on to the end
 * flow. The updates first ask EndRulesBlocked, then weigh the fight clock against the players or
 * teams still left. The clock sets server time against the manager's fighting start time and
 * _matchMaxTime. The solo types share RemainingMatchTime and differ in which test comes first; the
 * team type does its own subtraction.
 */
#include "match/core/processors/RoyaleProcessors.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/core/EndMatchFlows.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchUtils.h"
#include "match/core/teams/MatchTeamsManager.h"

namespace Ruvo::Match {

namespace {

// The fight's start is kept in single precision (as the clients get it): rounded, it lies up to
// half a unit in the last place (6e-5 s below 2048 s) either side of the server time it was
// read at. The time limit counts as reached within that much, so that the frame the time runs out
// on does not depend on how that one value rounded.
constexpr float MatchTimeReachedTolerance = 1e-4f;

// A remaining 0.00005 s already counts as run out, while 0.001 s lets the match go on for another
// update. Negative values, which RemainingMatchTime returns once the time is past, count as well.
bool MatchTimeRanOut(float remaining) { return remaining <= MatchTimeReachedTolerance; }

// Yields 0 without a manager or a layer. RemainingMatchTime then comes out as the full time,
// because start - 0 + max is capped at max.
double ServerTime() {
    auto* manager = MatchManager::Current();
    auto* layer = manager ? manager->Layer() : nullptr;
    return layer ? layer->ServerTime() : 0.0;
}

// A false flag leaves that name as it was instead of clearing it. The dungeon constructor relies
// on this order: its base has already set the names without doors, and its own call writes them
// again and adds the doors.
void SetDefaultTemplates(BaseMatchTypeProcessor::ManagerTemplates& t, bool npcs, bool doors) {
    t.Pickups = "PickupsManager";
    t.Crates = "ArenaCratesManager";
    t.EnvironmentEvents = "MatchEnvironmentEventsManager";
    if (npcs) t.NPCs = "NPCsManager";
    if (doors) t.Doors = "ArenaDoorsManager";
}

}  // namespace

BattleRoyaleMatchTypeProcessor::BattleRoyaleMatchTypeProcessor() { SetDefaultTemplates(Templates, true, false); }

void BattleRoyaleMatchTypeProcessor::AuthorityAttached(MatchManager&) {
    // The text is read from the member at attach time, so the one a derived constructor put there
    // is logged.
    SharedAuthorityAttached(_attachLog, [this] { InitializeNPCs(); });
}

// With a fight start of 100, a server time of 250 and a maximum of 600 this gives 100 - 250 + 600
// = 450. At server time 95 the sum is 605 and is capped to 600. There is no lower bound, so the
// result turns negative after the limit.
float BattleRoyaleMatchTypeProcessor::RemainingMatchTime() const {
    auto* manager = Manager();
    const float start = manager ? manager->AuthorityMatchFightingStartTime : -1.0f;
    if (start < 0.0f) return static_cast<float>(_matchMaxTime);
    const double remaining = start - ServerTime() + _matchMaxTime;
    return static_cast<float>(std::min(remaining, static_cast<double>(_matchMaxTime)));
}

std::string BattleRoyaleMatchTypeProcessor::TimeoutReason() const {
    auto* manager = Manager();
    return "Ending match because of match timeout. (timeout=" + std::to_string(_matchMaxTime) +
           ", fight start=" + std::to_string(manager ? manager->AuthorityMatchFightingStartTime : -1.0f) +
           ", server time=" + std::to_string(ServerTime()) + ")";
}

void BattleRoyaleMatchTypeProcessor::AuthorityUpdate() { AuthorityResolveEndMatch(); }

void BattleRoyaleMatchTypeProcessor::AuthorityResolveEndMatch() {
    if (EndRulesBlocked()) return;
    auto* manager = Manager();
    const float remaining = RemainingMatchTime();
    // A missing player manager counts as at most one alive, so it ends the match here; the coin
    // rush rule below skips its player test in that case.
    const bool moreThanOneAlive =
        manager->AuthorityMatchPlayerManager && manager->AuthorityMatchPlayerManager->AlivePlayerCount() > 1;
    if (!MatchTimeRanOut(remaining) && moreThanOneAlive) return;
    // If the time runs out in the same update in which the last opponent falls, the last-player
    // reason is the one reported.
    EndRoyaleMatch(!moreThanOneAlive ? "Ending match because only one player was left." : TimeoutReason(), false);
}

// Goes straight to the manager, past EndRulesBlocked and the player count, so it ends the match
// whatever the state of the fight.
void BattleRoyaleMatchTypeProcessor::FailsafeTimeout() {
    if (auto* manager = Manager()) manager->AuthorityEndMatch(std::make_shared<BaseEndRoyaleMatchFlow>("Timeout!"));
}

PlayerEconomyRewards BattleRoyaleMatchTypeProcessor::AuthorityPlayerEconomyRewardsForEndMatchFlow(
    const MatchPlayerData& player) {
    return MatchUtils::AuthorityGetRoyaleRewards(player);
}

CoinRushMatchTypeProcessor::CoinRushMatchTypeProcessor() {
    // The base constructor has already run, so this type keeps its manager names, NPCs included,
    // and only swaps the log text.
    _attachLog = "CoinRushMatchTypeProcessor: Attached on authority!";
}

void CoinRushMatchTypeProcessor::ResolveEndMatchDueToTimeout() { EndRoyaleMatch(TimeoutReason(), true); }

void CoinRushMatchTypeProcessor::AuthorityResolveEndMatch() {
    if (EndRulesBlocked()) return;
    auto* manager = Manager();
    // Tested before the player count, so a match that runs out of time in the same update as it
    // drops to one player ends as a timeout. The return keeps the second test from ending it
    // again.
    if (MatchTimeRanOut(RemainingMatchTime())) {
        ResolveEndMatchDueToTimeout();
        return;
    }
    if (manager->AuthorityMatchPlayerManager && manager->AuthorityMatchPlayerManager->AlivePlayerCount() <= 1)
        EndRoyaleMatch("Ending match because only one player was left.", false);
}

DungeonRoyaleMatchTypeProcessor::DungeonRoyaleMatchTypeProcessor() {
    _attachLog = "DungeonRoyaleMatchTypeProcessor: Attached on authority!";
    SetDefaultTemplates(Templates, true, true);
}

TeamRoyaleMatchTypeProcessor::TeamRoyaleMatchTypeProcessor() { SetDefaultTemplates(Templates, false, false); }

void TeamRoyaleMatchTypeProcessor::AuthorityAttached(MatchManager&) {
    SharedAuthorityAttached("TeamRoyaleMatchTypeProcessor: Attached on authority!");
}

void TeamRoyaleMatchTypeProcessor::AuthorityUpdate() {
    if (EndRulesBlocked()) return;
    auto* manager = Manager();
    // With a fight start of 40 and the default 60, the first update after server time 100 ends the
    // match.
    const bool timedOut = ServerTime() - manager->AuthorityMatchFightingStartTime > _matchMaxTime;
    // Without a teams manager this is false, which leaves the clock as the one test that can end
    // the match here.
    const bool oneTeamLeft = manager->TeamsManager() && manager->TeamsManager()->AuthorityIsOneTeamLeft();
    if (!timedOut && !oneTeamLeft) return;
    EndRoyaleMatch(oneTeamLeft ? "Only one team left, team won" : "Match timed out", false);
}

void TeamRoyaleMatchTypeProcessor::FailsafeTimeout() {
    if (auto* manager = Manager()) manager->AuthorityEndMatch(std::make_shared<BaseEndRoyaleMatchFlow>("Timeout!"));
}

PlayerEconomyRewards TeamRoyaleMatchTypeProcessor::AuthorityPlayerEconomyRewardsForEndMatchFlow(
    const MatchPlayerData& player) {
    // Rank 1 is the sole winning rank; the remaining ranks share the same false argument.
    return MatchUtils::GetTeamRespawnRewards(player.Rank == 1);
}

}  // namespace Ruvo::Match

/*
 * Handles a player's death and a player's lost connection on the authority. The died flow
 * validates, credits the killer, marks the death and then works out results, in that order,
 * because ranks are counted from those still alive. Matches without teams rank and submit each
 * player at once; team matches wait until no member lives and then rank the whole team together.
 * Respawn matches stop after the kill credit. The player manager holds the shared records, and
 * they are read again after each change that must show up in what is submitted.
 */
#include "match/core/PlayerFlows.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "contracts/players/IPlayer.h"
#include "engine/core/Log.h"
#include "engine/netcode/NetEntity.h"
#include "match/core/AuthorityMatchPlayerManager.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/MatchUtils.h"
#include "match/core/data/MatchTypeData.h"

namespace Ruvo::Match {

using Engine::Log;

namespace {

// Throws when there is no match or no player manager, so callers can dereference both without
// checks of their own.
MatchManager& Manager() {
    MatchManager* manager = MatchManager::Current();
    if (!manager || !manager->AuthorityMatchPlayerManager) throw std::runtime_error("No match is running");
    return *manager;
}

std::string MatchTypeOf(const MatchManager& manager) {
    // A missing configuration gives an empty match type instead of a failure, so results are still
    // submitted.
    const auto* config = manager.GeneralMatchConfig();
    return config ? config->match_type : std::string();
}

}  // namespace

// With one team left the eliminated team gets 2, and with none left it gets 1; the lower bound
// keeps a rank from falling below 1.
int AuthorityPlayerDiedFlow::EliminatedTeamRank(int aliveTeamsAfterDeath) { return std::max(1, aliveTeamsAfterDeath + 1); }

void AuthorityPlayerDiedFlow::Execute() {
    if (MatchService::EnvironmentIsClientOnly()) throw std::runtime_error("This is not a match server, cannot execute flow.");
    MatchManager& manager = Manager();
    auto& players = *manager.AuthorityMatchPlayerManager;
    // A copy from before the death: its team and account stay usable below, but it lacks the kill
    // mark and the rank set later.
    const MatchPlayerData killed = players.GetDataOfPlayer(_killedPlayer);
    if (killed.IsKilled) throw std::runtime_error("Player is already dead, cannot execute flow!");
    // Kills by NPCs or without a killer earn no credit, yet the death is still processed.
    if (_killer && !_killer->IsNPC()) {
        std::string killerId;
        try {
            killerId = players.GetDataOfPlayer(_killer).AccountId;
            Log::Info("Account id " + killed.AccountId + " was killed by " + killerId);
            players.RegisterKill(_killer);
        } catch (const NoSuchPlayerException&) {
            Log::Error("Account id " + killed.AccountId + " was killed by an unregistered player");
        }
    }
    // Must come before the results, which count the living. In a respawn match the player stays
    // unmarked, so a later death passes the check above.
    if (!manager.IsRespawnMatch()) players.MarkAsKilled(_killedPlayer);
    HandleMatchResults(killed);
}

void AuthorityPlayerDiedFlow::HandleMatchResults(const MatchPlayerData& killedAccountData) {
    MatchManager& manager = Manager();
    if (manager.IsRespawnMatch()) return;
    auto& players = *manager.AuthorityMatchPlayerManager;
    if (!manager.IsTeamsMatch()) {
        SetRankAndPerformPostRankingTasks();
        // The record is fetched again because the copy passed in predates the rank. Bots are
        // ranked but not submitted here.
        if (killedAccountData.IsHumanPlayer)
            MatchUtils::SubmitPlayerMatchResults(MatchTypeOf(manager), {players.GetDataOfPlayer(_killedPlayer)});
        return;
    }
    // Earlier deaths in a team end here, without a rank, a currency drop or a submission.
    if (IsAnyTeamMemberAlive(killedAccountData.TeamId)) return;
    // Teams eliminated one after another get successive ranks: the last team standing is 1,
    // the team eliminated last before it 2, and so on (a shared rank would tie every loser).
    SubmitResultsForEntireTeam(killedAccountData.TeamId, EliminatedTeamRank(players.GetAliveTeamCount()));
}

void AuthorityPlayerDiedFlow::SetRankAndPerformPostRankingTasks() {
    auto& players = *Manager().AuthorityMatchPlayerManager;
    // The dead player is already out of the count: with 4 still alive the rank is 5.
    const int rank = players.AlivePlayerCount() + 1;
    players.SetRank(_killedPlayer, rank);
    SetLocalPlayLocalPlayerLastMatchDataIfNeeded(rank);
    DropCurrencyIfNeeded(rank);
}

void AuthorityPlayerDiedFlow::SetLocalPlayLocalPlayerLastMatchDataIfNeeded(int rank) {
    MatchManager& manager = Manager();
    // Applies only where one process is both authority and client, and then only to the local
    // user's own player.
    if (!MatchService::EnvironmentIsAuthorityAndClient() || manager.IsRespawnMatch()) return;
    if (!_killedPlayer || _killedPlayer->Id() != IPlayer::LOCAL_PLAY_USER_PLAYER_ID) return;
    const MatchPlayerData record = manager.AuthorityMatchPlayerManager->GetDataOfPlayer(_killedPlayer);
    if (MatchManager::OnLocalPlayerLastMatchData)
        MatchManager::OnLocalPlayerLastMatchData(_killedPlayer->AuthorityCurrency(), rank, record.Kills);
}

void AuthorityPlayerDiedFlow::DropCurrencyIfNeeded(int rank) {
    MatchManager& manager = Manager();
    const int amount = manager.AuthorityGetCurrencyToDropWhenPlayerIsKilled(rank);
    const auto* type = manager.MatchTypeData();
    IPlayer* collector = nullptr;
    // A human killer becomes the collector only if the match type says so; otherwise the currency
    // is created with a null collector.
    if (type && type->KillerAutoCollectsKilledCurrency() && _killer && !_killer->IsNPC()) collector = _killer;
    if (_killedPlayer && amount > 0) _killedPlayer->CreateCurrencyAroundPlayer(amount, collector);
}

bool AuthorityPlayerDiedFlow::IsAnyTeamMemberAlive(int teamId) const {
    for (const MatchPlayerData& record : Manager().AuthorityMatchPlayerManager->GetAll())
        if (record.TeamId == teamId && !record.IsKilled) return true;
    return false;
}

void AuthorityPlayerDiedFlow::SubmitResultsForEntireTeam(int teamId, int rank) {
    MatchManager& manager = Manager();
    auto& players = *manager.AuthorityMatchPlayerManager;
    // Account ids are noted in the first pass so that the second can collect fresh records
    // carrying the new rank. Members who died earlier are included, and bots are not filtered out.
    std::vector<std::string> noted;
    for (const MatchPlayerData& record : players.GetAll()) {
        if (record.TeamId != teamId) continue;
        players.SetRank(record.PlayerInstance, rank);
        noted.push_back(record.AccountId);
    }
    // Runs once for the team, around the member who died last.
    DropCurrencyIfNeeded(rank);
    std::vector<MatchPlayerData> submitted;
    for (const MatchPlayerData& record : players.GetAll())
        if (std::find(noted.begin(), noted.end(), record.AccountId) != noted.end()) submitted.push_back(record);
    MatchUtils::SubmitPlayerMatchResults(MatchTypeOf(manager), submitted);
}

void PlayerDisconnectedFlow::Execute() {
    if (!_player) {
        Log::Error("PLAYER WAS NULL!");
        return;
    }
    if (auto* entity = _player->Entity()) {
        // Control is revoked only if this side owns the entity; the switch to the bot brain below
        // happens either way, even without an entity.
        if (entity->IsOwner()) entity->RevokeControl();
    }
    _player->SetBotBrain(true);
    _player->DisableControls();
}

}  // namespace Ruvo::Match

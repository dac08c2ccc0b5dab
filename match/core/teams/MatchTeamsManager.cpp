/*
 * Creates the teams on the authority, decides which team each player belongs to and keeps the
 * books that the match's team questions are answered from. Initialize must run first: it makes the
 * team entities of a team match and subscribes to players joining and leaving. Each assigned
 * player is then filed by team id and counted. A routine compares those counts with the expected
 * players and teams, and raises the initialized flag once both are complete. Join and removal
 * events keep the live member counts, from which dead teams are derived.
 */
#include "match/core/teams/MatchTeamsManager.h"

#include <algorithm>

#include "contracts/arena/IArena.h"
#include "contracts/arena/ITeamBaseViews.h"
#include "contracts/players/IPlayer.h"
#include "engine/core/Log.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/core/MatchManager.h"
#include "match/net/connection/MatchNetworkService.h"
#include "match/core/MatchService.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"
#include "match/core/teams/MatchTeamData.h"
#include "match/net/schema/NetworkTemplates.h"
#include "match/net/schema/ProtocolTokens.h"

namespace Ruvo::Match {

using Engine::Log;

namespace {
// Shared empty list, so that the id lookups can return a reference even for a team with no entry.
const std::vector<int> kNoIds;

// An empty string means there is no entity, or its attach token is of another type; callers must
// treat it as no secret.
std::string SecretOf(const IPlayer& player) {
    auto* entity = player.Entity();
    if (!entity) return {};
    auto token = std::dynamic_pointer_cast<::PlayerConnectionToken>(entity->AttachToken());
    return token ? token->MatchSecret : std::string();
}
}  // namespace

MatchTeamsManager::MatchTeamsManager() = default;
MatchTeamsManager::~MatchTeamsManager() = default;

// The flag is raised in matches without teams too, because AuthorityApplyTeamIdToPlayer refuses to
// work before it and also serves those matches.
void MatchTeamsManager::Initialize() {
    if (_initializationStarted) {
        Log::Error("Initialization already started");
        return;
    }
    MatchManager* manager = MatchManager::Current();
    if (manager && manager->IsTeamsMatch()) {
        // A process with both roles runs both set-ups, the authority's first.
        if (MatchService::EnvironmentHasAuthority()) AuthorityInitialize();
        if (MatchService::EnvironmentHasClient()) ClientInitialize();
    }
    _initializationStarted = true;
}

IArenaTeamBases* MatchTeamsManager::ArenaTeamBases() {
    MatchManager* manager = MatchManager::Current();
    auto* processor = manager ? manager->Processor() : nullptr;
    return processor ? dynamic_cast<IArenaTeamBases*>(processor->Arena()) : nullptr;
}

void MatchTeamsManager::AuthorityInitialize() {
    MatchManager* manager = MatchManager::Current();
    _authorityDeadTeams = 0;
    _numberOfTeams = manager->IsTerritoryControlMatch() ? 4 : 2;
    // The slots start as null and are indexed by team id, so readers must expect null where no
    // entity could be made.
    _authorityTeams.assign(static_cast<size_t>(_numberOfTeams), nullptr);
    if (auto* layer = manager->Layer(); layer && layer->IsRunning()) {
        for (int i = 0; i < _numberOfTeams; ++i) {
            auto token = std::make_shared<::Ruvo::Data::MatchTeamDataConnectionToken>(i, "Team " + std::to_string(i));
            Engine::Net::NetEntity& entity = layer->Instantiate(Net::NetworkTemplates::MatchTeamData, token);
            // The pointer form of any_cast gives null unless UserData holds a team pointer, so the
            // dereference happens only when one is there.
            MatchTeamData* team = std::any_cast<MatchTeamData*>(&entity.UserData)
                                      ? *std::any_cast<MatchTeamData*>(&entity.UserData)
                                      : nullptr;
            // A team already stored on the entity is reused. Otherwise the manager makes and owns
            // one, and passes on the attach itself if the entity attached before the behaviour
            // existed.
            if (!team) {
                _ownedTeams.push_back(std::make_unique<MatchTeamData>(entity, *this));
                team = _ownedTeams.back().get();
                entity.UserData = team;
                if (entity.IsAttached()) team->Attached(entity);
            }
            _authorityTeams[static_cast<size_t>(i)] = team;
        }
    } else {
        Log::Error("MatchTeamsManager: no running network layer to create the team entities");
    }
    if (auto* players = manager->PlayerEntitiesManager()) {
        // The callbacks capture this directly, so the ids are kept for OnDestroy to remove them
        // before the manager goes away.
        _joinedSubscription = players->AuthorityOnPlayerEntityAddedToMatch.Add([this](IPlayer& p) { AuthorityPlayerJoined(p); });
        _removedSubscription = players->AuthorityOnPlayerRemovedFromMatch.Add([this](IPlayer& p) { AuthorityPlayerRemoved(p); });
        _subscribed = true;
    }
    StartRoutine(AuthoritySetInitialized());
}

void MatchTeamsManager::SetUpTeamEntity(Engine::Net::NetEntity&) {}

// Waits in order for a first player, for a team id on as many players as are present, and for
// every team entity. Without the first wait, an empty match would pass the second at once, since 0
// assigned is not less than 0 players.
Engine::Routine MatchTeamsManager::AuthoritySetInitialized() {
    auto playerCount = [] {
        MatchManager* manager = MatchManager::Current();
        return manager && manager->PlayerEntitiesManager()
                   ? static_cast<int>(manager->PlayerEntitiesManager()->Players().size())
                   : 0;
    };
    while (playerCount() == 0) co_await Engine::NextFrame{};
    while (_authorityTotalPlayersAssignedWithTeamID < playerCount()) co_await Engine::NextFrame{};
    while (_authorityTeamDataEntitiesAttachedAndInitialized < _numberOfTeams) co_await Engine::NextFrame{};
    _authorityInitialized = true;
}

void MatchTeamsManager::AuthorityTeamEntityReady(MatchTeamData&) { ++_authorityTeamDataEntitiesAttachedAndInitialized; }

int MatchTeamsManager::SmallestTeam() const {
    MatchManager* manager = MatchManager::Current();
    const auto* config = manager ? manager->GeneralMatchConfig() : nullptr;
    // Takes the larger of configured and joined members, so places meant for players who have not
    // arrived still count: 2 configured and 1 joined gives 2.
    auto size = [&](int team) {
        int configured = 0;
        if (config)
            for (const auto& p : config->players)
                if (p.team_id == team) ++configured;
        const MatchTeamData* data = team < static_cast<int>(_authorityTeams.size()) ? _authorityTeams[static_cast<size_t>(team)] : nullptr;
        return std::max(configured, data ? data->AuthorityPlayersInTeams : 0);
    };
    int best = 0;
    int bestSize = _authorityTeams.empty() || !_authorityTeams[0] ? 0 : _authorityTeams[0]->AuthorityPlayersInTeams;
    for (int i = 1; i < _numberOfTeams; ++i) {
        const int s = size(i);
        // The strict comparison leaves a tie with the lower id: sizes 2, 1, 1 choose team 1.
        if (s < bestSize) {
            best = i;
            bestSize = s;
        }
    }
    return best;
}

// Meant to run once per player entity, since each call appends the player's id to its team's list
// again.
void MatchTeamsManager::AuthorityApplyTeamIdToPlayer(IPlayer& player) {
    if (MatchService::EnvironmentIsClientOnly()) {
        Log::Error("ApplyTeamIdToPlayer called by client, buyt why?");
        return;
    }
    if (!_initializationStarted) {
        Log::Error("Must initialize first");
        return;
    }
    MatchManager* manager = MatchManager::Current();
    const std::string secret = SecretOf(player);
    int teamId = NPC_TEAM_ID;
    if (!manager || !manager->IsTeamsMatch()) {
        if (!player.IsNPC()) {
            // Without teams, the number of regular players now registered becomes the id: with
            // three in the list, the player gets 3.
            int regular = 0;
            if (manager && manager->PlayerEntitiesManager())
                for (IPlayer* p : manager->PlayerEntitiesManager()->Players())
                    if (p && !p->IsNPC()) ++regular;
            teamId = regular;
        }
        AuthoritySetPlayerIdsByTeamId(player.IsNPC() ? std::string() : secret, player.Id(), teamId);
        if (player.IsAttached()) {
            player.SetTeamId(teamId);
            ++_authorityTotalPlayersAssignedWithTeamID;
        } else {
            _authorityPendingPlayerTeamIds[&player] = teamId;
        }
    } else {
        if (!player.IsNPC()) {
            // The match configuration decides by secret; a player with no secret or no entry goes
            // to the smallest team. NPCs skip this and keep NPC_TEAM_ID.
            const auto* configured = manager->GeneralMatchConfig()
                                         ? manager->GeneralMatchConfig()->GetMatchPlayerAssignmentDataBySecret(secret)
                                         : nullptr;
            teamId = configured && !secret.empty() ? configured->team_id : SmallestTeam();
            // A configured team outside the match's teams would index past the team arrays.
            if (teamId < 0 || teamId >= _numberOfTeams) {
                Log::Error("Configured team id " + std::to_string(teamId) + " is not a team of this match");
                teamId = SmallestTeam();
            }
        }
        player.SetTeamId(teamId);
        AuthoritySetPlayerIdsByTeamId(secret, player.Id(), teamId);
        // AuthoritySetInitialized compares this count with the number of players, so NPCs must be
        // counted here as well.
        ++_authorityTotalPlayersAssignedWithTeamID;
    }
    if (manager && manager->AuthorityMatchPlayerManager) {
        try {
            manager->AuthorityMatchPlayerManager->AssignTeamIdToPlayer(&player, teamId);
        } catch (const NoSuchPlayerException&) {
            // Guards and entities not registered yet: the register reads the team when it files them.
        }
    }
}

// Files the id under its team, and under the human list only if it belongs to a human. NPC ids
// stop after the first list.
void MatchTeamsManager::AuthoritySetPlayerIdsByTeamId(const std::string& secret, int playerId, int teamId) {
    _authorityPlayerIdsByTeamId[teamId].push_back(playerId);
    if (teamId == NPC_TEAM_ID) return;
    if (MatchService::EnvironmentIsAuthorityAndClient()) {
        // With authority and client in one process only the local player is human; assigning a
        // one-element list keeps a repeated call from adding it twice.
        if (playerId == IPlayer::LOCAL_PLAY_USER_PLAYER_ID) _authorityHumanPlayerIdsByTeamId[teamId] = {playerId};
        return;
    }
    MatchManager* manager = MatchManager::Current();
    if (manager && manager->IsMatchSecretBelongsToHumanPlayer(secret))
        _authorityHumanPlayerIdsByTeamId[teamId].push_back(playerId);
}

MatchTeamData* MatchTeamsManager::AuthorityGetMatchTeamDataById(int teamId) const {
    for (MatchTeamData* team : _authorityTeams)
        if (team && team->Id() == teamId) return team;
    Log::Error("Team id " + std::to_string(teamId) + " doesn't exist");
    return nullptr;
}

// Uses find rather than the index operator, which would add an entry for an unknown team and so
// make it show up in AuthorityAllTeamIds.
const std::vector<int>& MatchTeamsManager::AuthorityGetPlayerIdsByTeamId(int teamId) const {
    auto it = _authorityPlayerIdsByTeamId.find(teamId);
    return it == _authorityPlayerIdsByTeamId.end() ? kNoIds : it->second;
}

const std::vector<int>& MatchTeamsManager::AuthorityGetHumanPlayerIdsByTeamId(int teamId) const {
    auto it = _authorityHumanPlayerIdsByTeamId.find(teamId);
    return it == _authorityHumanPlayerIdsByTeamId.end() ? kNoIds : it->second;
}

const std::vector<int>& MatchTeamsManager::AuthorityAllTeamIds() {
    // Comparing sizes is enough to spot a stale cache because teams are only added to the map,
    // never erased. The ids come out ascending and include NPC_TEAM_ID once an NPC has been filed.
    if (_authorityAllTeamIds.size() != _authorityPlayerIdsByTeamId.size()) {
        _authorityAllTeamIds.clear();
        for (const auto& [id, players] : _authorityPlayerIdsByTeamId) _authorityAllTeamIds.push_back(id);
    }
    return _authorityAllTeamIds;
}

bool MatchTeamsManager::AuthorityIsOneTeamLeft() const {
    if (MatchService::EnvironmentIsClientOnly()) {
        Log::Warning("AuthorityIsOneTeamLeft called by client, but why?");
        return false;
    }
    // With 4 teams this holds once 3 are dead.
    return _numberOfTeams == _authorityDeadTeams + 1;
}

int MatchTeamsManager::AuthorityGetTeamBaseCurrency(int teamId) const {
    if (teamId < 0 || teamId >= static_cast<int>(_authorityTeams.size()) || !_authorityTeams[static_cast<size_t>(teamId)])
        return 0;
    return _authorityTeams[static_cast<size_t>(teamId)]->Currency();
}

std::vector<int> MatchTeamsManager::AuthorityGetTeamsWithCurrency(int currencyGoal) const {
    std::vector<int> ids;
    for (MatchTeamData* team : _authorityTeams)
        if (team && team->Currency() >= currencyGoal) ids.push_back(team->Id());
    return ids;
}

void MatchTeamsManager::AuthorityPlayerJoined(IPlayer& player) {
    if (player.IsNPC()) return;
    if (MatchTeamData* team = AuthorityGetMatchTeamDataById(player.TeamId())) ++team->AuthorityPlayersInTeams;
}

void MatchTeamsManager::AuthorityPlayerRemoved(IPlayer& player) {
    if (player.IsNPC()) return;
    MatchTeamData* team = AuthorityGetMatchTeamDataById(player.TeamId());
    // A team already at zero stops here, so the count can't go negative and a team that never had
    // a member is not counted as dead.
    if (!team || team->AuthorityPlayersInTeams <= 0) return;
    if (--team->AuthorityPlayersInTeams == 0) ++_authorityDeadTeams;
}

void MatchTeamsManager::OnDestroy() {
    MatchManager* current = MatchManager::Current();
    auto* service = Networking::MatchNetworkService::Instance();
    // Teams leave their entities even if nothing was subscribed, so this comes before the early
    // return.
    for (auto& team : _ownedTeams) team->Release(service ? service->Layer() : nullptr);
    (void)current;
    if (!_subscribed) return;
    if (MatchManager* manager = MatchManager::Current())
        if (auto* players = manager->PlayerEntitiesManager()) {
            players->AuthorityOnPlayerEntityAddedToMatch.Remove(_joinedSubscription);
            players->AuthorityOnPlayerRemovedFromMatch.Remove(_removedSubscription);
        }
    _subscribed = false;
}

}  // namespace Ruvo::Match

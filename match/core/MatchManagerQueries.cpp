// MatchManager: the questions every match class asks.
#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/data/MatchTypeIds.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"
#include "match/core/teams/MatchTeamsManager.h"

namespace Ruvo::Match {

using ::Ruvo::Data::MatchTypeIds;

const AbstractMatchConfig* MatchManager::GeneralMatchConfig() const {
    if (MatchService::EnvironmentIsClientOnly()) {
        Engine::Log::Error("GeneralMatchConfig called by client, but why?");
        return nullptr;
    }
    // The pointer leads into the optional held by the manager, so callers must not keep it beyond
    // the manager or a replaced config. It is null until a config has been set.
    return _generalMatchConfig ? &*_generalMatchConfig : nullptr;
}

const ::Ruvo::Data::MatchTypeData* MatchManager::MatchTypeData() const {
    // The first successful lookup is cached for the manager's lifetime as far as this method goes.
    // A failed one is not, so a call made before the data or the id exists returns null and a
    // later call tries again.
    if (_matchTypeData) return _matchTypeData;
    auto* gameData = ::Ruvo::Data::GameData::Instance();
    if (!gameData) return nullptr;
    std::string id;
    // The id has two sources: a process with authority reads its own match config, a pure client
    // asks the hook for the match type it last started.
    if (MatchService::EnvironmentHasAuthority())
        id = _generalMatchConfig ? _generalMatchConfig->match_type : std::string();
    else
        id = LastStartedMatchTypeId ? LastStartedMatchTypeId() : std::string();
    if (id.empty()) return nullptr;
    _matchTypeData = gameData->GetMatchTypeByID(id);
    return _matchTypeData;
}

namespace {
// An unknown type matches no id, so the mode questions below answer false until the type can be
// resolved.
bool IdIs(const ::Ruvo::Data::MatchTypeData* type, const char* id) { return type && type->ID() == id; }
}  // namespace

bool MatchManager::IsTeamsMatch() const {
    // The processor's own type wins once there is a processor; if that type is null the answer is
    // false, with no fallback. A party size of 1 is no teams match, 2 or more is.
    const auto* type = _currentProcessor ? _currentProcessor->MatchTypeData() : MatchTypeData();
    return type && type->MaxPartySize() > 1;
}
bool MatchManager::IsCaptureCoinMatch() const { return IdIs(MatchTypeData(), MatchTypeIds::COIN_CAPTURE); }
bool MatchManager::IsBaseBustersMatch() const { return IdIs(MatchTypeData(), MatchTypeIds::BASE_BUSTERS); }
bool MatchManager::IsQuickAndDirtyMatch() const { return IdIs(MatchTypeData(), MatchTypeIds::QUICK_AND_DIRTY); }
bool MatchManager::IsTerritoryControlMatch() const { return IdIs(MatchTypeData(), MatchTypeIds::TERRITORY_CONTROL); }
bool MatchManager::IsCointRushMatch() const { return IdIs(MatchTypeData(), MatchTypeIds::COIN_RUSH); }
bool MatchManager::IsRespawnMatch() const {
    const auto* type = MatchTypeData();
    return type && type->IsRespawnEnabled();
}
bool MatchManager::ArePlayersInvincibleWhenMatchStarts() const {
    const auto* type = MatchTypeData();
    return type && type->ArePlayersInvincibleWhenMatchStarts();
}
bool MatchManager::MatchHasPickups() const { return _currentProcessor && _currentProcessor->PickupsManager(); }
bool MatchManager::MatchHasCrates() const { return _currentProcessor && _currentProcessor->ArenaCratesManager(); }

bool MatchManager::IsTournamentAuthority() const {
    // This is false on a pure client even during a tournament; the client keeps its own flag,
    // IsTournamentClient.
    return MatchService::EnvironmentHasAuthority() && _generalMatchConfig && _generalMatchConfig->match_metadata.is_tournament;
}

int MatchManager::CurrentArenaLayoutSeed() const {
    switch (MatchService::Environment()) {
        // Local play uses seed 0. A dedicated server reads the seed from its config and a client
        // from the hook, both falling back to 0.
        case MatchEnvironment::AuthorityAndClient: return 0;
        case MatchEnvironment::AuthorityOnly:
            return _generalMatchConfig ? _generalMatchConfig->match_attributes.layout_seed : 0;
        case MatchEnvironment::ClientOnly: return LastArenaLayoutSeed ? LastArenaLayoutSeed() : 0;
    }
    throw std::runtime_error("Couldn't compute arena layout seed: Invalid state, not client, not authority");
}

bool MatchManager::MatchEnded() const {
    // In local play both flags exist, and the authority's one answers.
    return MatchService::EnvironmentHasAuthority() ? _authorityMatchEnded : _clientMatchEnded;
}

float MatchManager::ElapsedTimeInMatch() const {
    // The start time is empty until the start is known; a client gets it from
    // MatchFightingStartedEvent.
    if (!AuthorityMatchInitStartTime) return 0.0f;
    auto* layer = Layer();
    const double now = layer ? layer->ServerTime() : 0.0;
    // The start can lie ahead, so the result is held at zero: with a start at 42, time 40 gives 0
    // and time 50.5 gives 8.5. Subtracting as doubles before narrowing keeps the precision of
    // large server times.
    return std::max(0.0f, static_cast<float>(now - *AuthorityMatchInitStartTime));
}

const IPlayer* MatchManager::LocalPlayer() const {
    return _playerEntitiesManager ? _playerEntitiesManager->LocalPlayer() : nullptr;
}

int MatchManager::LocalPlayerTeamId() const {
    const IPlayer* player = LocalPlayer();
    // Without a local player this returns a marker value, which callers must rule out before
    // comparing teams.
    return player ? player->TeamId() : MatchTeamIds::TEAM_ID_NOT_SET;
}

IMatchTypeProcessor* MatchManager::CurrentProcessor() const { return _currentProcessor; }
// A missing teams manager counts as not initialised, so code can poll this before the manager
// exists.
bool MatchManager::TeamsClientInitialized() const { return _teamsManager && _teamsManager->ClientInitialized(); }
bool MatchManager::TeamsAuthorityInitialized() const { return _teamsManager && _teamsManager->AuthorityInitialized(); }
IPlayerEntitiesManager* MatchManager::PlayerEntities() { return _playerEntitiesManager; }

}  // namespace Ruvo::Match

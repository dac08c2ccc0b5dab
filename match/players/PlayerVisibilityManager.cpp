/*
 * Decides who can see a player in grass, in two separate views. For the local client, IsVisible
 * combines the replicated flags with the seen-by-local-player mark, and changes are announced
 * through VisibilityChanged. For the authority, a repeating scan collects the enemy teams close
 * enough to detect the player, and AuthorityIsVisibleToTeam reads that set. SetVisibleByAction
 * exposes the player for a while in both views.
 */
#include "match/players/PlayerVisibilityManager.h"

#include "engine/netcode/NetEntity.h"
#include "match/core/MatchService.h"
#include "match/players/MatchRules.h"
#include "match/players/Player.h"
#include "match/players/aiming/PlayerSearchingUtils.h"

namespace Ruvo::Match {

// One buffer shared by all instances. Its contents hold only until the next scan, so a
// RevealedToPlayer listener must not start one.
std::array<Player*, PlayerVisibilityManager::SEARCH_ARRAY_SIZE> PlayerVisibilityManager::_preallocatedPlayerSearchArray{};

void PlayerVisibilityManager::Start() {
    if (MatchService::EnvironmentHasAuthority()) StartRoutine(DetectionRoutine());
}

void PlayerVisibilityManager::EntityAttached() {
    if (_callbacksRegistered) return;
    _callbacksRegistered = true;
    _player->State().AddCallback("IsInsideGrass", [this] { SendVisiblityChangedEventIfNeeded(); });
    _player->State().AddCallback("IsVisibleByAction", [this] { SendVisiblityChangedEventIfNeeded(); });
    _lastIsVisible = IsVisible();
    // Announces the starting state even if nothing changed, so listeners added before attachment
    // begin with the right value.
    VisibilityChanged.Invoke(_lastIsVisible);
}

// A dead player does not count as inside grass, whatever the replicated flag says.
bool PlayerVisibilityManager::IsInsideGrass() const { return _player->IsAlive() && _player->State().GetIsInsideGrass(); }

bool PlayerVisibilityManager::IsInvisibleInsideGrass() const {
    return IsInsideGrass() && !_player->State().GetIsVisibleByAction();
}

bool PlayerVisibilityManager::IsVisible() const {
    // Without an entity there is no replicated state to read, so the player counts as visible.
    if (!_player->Entity()) return true;
    Net::IPlayer state = _player->State();
    return !state.GetIsInsideGrass() || _isSeenByLocalPlayer || state.GetIsVisibleByAction();
}

void PlayerVisibilityManager::SetIsSeenByLocalPlayer(bool seen) {
    _isSeenByLocalPlayer = seen;
    SendVisiblityChangedEventIfNeeded();
}

void PlayerVisibilityManager::SendVisiblityChangedEventIfNeeded() {
    if (!_player || !_player->IsAttached()) return;
    const bool visible = IsVisible();
    const bool previous = _lastIsVisible;
    // Stored before the event fires, so a listener that leads back here compares with the new
    // value and does not announce it twice.
    _lastIsVisible = visible;
    if (visible != previous) VisibilityChanged.Invoke(visible);
}

// Outside grass, or when dead, the player is visible to every team; inside, only to its own team,
// to teams found by the last scan, or to all during an action.
bool PlayerVisibilityManager::AuthorityIsVisibleToTeam(int teamId) const {
    return !IsInsideGrass() || _player->State().GetIsVisibleByAction() || teamId == _player->TeamId() ||
           _enemyTeamIdsInGrassDetectionRange.count(teamId) > 0;
}

bool PlayerVisibilityManager::AuthorityIsVisibleToPlayer(const Player& searcher) const {
    return AuthorityIsVisibleToTeam(searcher.TeamId());
}

bool PlayerVisibilityManager::IsTeamIdInGrassDetectionRange(int teamId) const {
    return _enemyTeamIdsInGrassDetectionRange.count(teamId) > 0;
}

void PlayerVisibilityManager::SetVisibleByAction() {
    if (!_player->Entity() || !_player->Entity()->IsOwner() || !_player->State().GetIsInsideGrass()) return;
    // A repeated action restarts the full duration; the older timer would otherwise clear the flag
    // early.
    if (_visibilityByActionRoutine.Valid()) StopRoutine(_visibilityByActionRoutine);
    _visibilityByActionRoutine = StartRoutine(VisibleByActionRoutine());
}

Engine::Routine PlayerVisibilityManager::VisibleByActionRoutine() {
    _player->State().SetIsVisibleByAction(true);
    co_await Engine::WaitForSeconds{VISIBLE_BY_ACTION_DURATION};
    _player->State().SetIsVisibleByAction(false);
}

Engine::Routine PlayerVisibilityManager::DetectionRoutine() {
    for (;;) {
        IMatchManagerPlayers* manager = MatchRules::Manager();
        // Scanning waits for fighting to be enabled, checked once a frame, and then repeats at a
        // fixed delay without testing it again.
        if (manager && manager->MatchFightingEnabled()) break;
        co_await Engine::NextFrame{};
    }
    for (;;) {
        UpdatePlayersInGrassDetectionRange();
        co_await Engine::WaitForSeconds{UPDATE_DELAY_TIME};
    }
}

void PlayerVisibilityManager::UpdatePlayersInGrassDetectionRange() {
    if (!_player->IsAttached()) return;
    PlayerRangeSearchProperties search;
    search.SearchingPlayer = _player;
    search.SearchPosition = _player->Position();
    search.MaxSearchDistance = IN_GRASS_DETECTION_RADIUS;
    search.IncludeInvulnerable = true;
    search.IgnoreInvisible = true;
    search.CheckLineOfSight = false;
    search.TeamId = _player->TeamId();
    const int found = PlayerSearchingUtils::GetEnemiesInRangeNonAlloc(search, _preallocatedPlayerSearchArray);
    // Rebuilt from nothing at each scan, so a team that has moved out of range loses sight of the
    // player.
    _enemyTeamIdsInGrassDetectionRange = {};
    for (int i = 0; i < found; ++i) {
        Player* enemy = _preallocatedPlayerSearchArray[static_cast<size_t>(i)];
        // Only the first enemy found of each team raises the reveal. With two enemies of team 2
        // and one of team 3 in range, it fires twice, and again at the next scan if they stay.
        if (!_enemyTeamIdsInGrassDetectionRange.insert(enemy->TeamId()).second) continue;
        RevealedToPlayer.Invoke(*enemy);
    }
}

}  // namespace Ruvo::Match

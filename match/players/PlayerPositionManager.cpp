/*
 * Tracks where a player can be believed to be once it hides. Changes of the replicated grass and
 * visible-by-action flags lead to WentIntoHiding, which drops the old beliefs and records which
 * enemies witnessed the moment. Later reveals, and the first estimate asked for a team, fill a
 * per-team record of position and time. The authority queries return the real position while the
 * team can see the player, and otherwise work from that record, widening it by how far the player
 * could have walked since.
 */
#include "match/players/PlayerPositionManager.h"

#include <cmath>

#include "contracts/arena/IArenaGrassManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "match/core/MatchService.h"
#include "match/core/data/RuvanData.h"
#include "match/players/MatchRules.h"
#include "match/players/Player.h"
#include "match/players/PlayerVisibilityManager.h"
#include "match/players/aiming/PlayerSearchingUtils.h"
#include "match/core/MatchClock.h"

namespace Ruvo::Match {

namespace {
float Now() { return MatchClock::NowSingle(); }
}  // namespace

glm::vec3 PlayerPositionManager::RealPosition() const { return GetTransform().Position(); }

// Needs an attached player, because the replicated state is read through it. The flag lets both
// inits run on one process, or run again, without registering the callbacks twice.
void PlayerPositionManager::AuthorityAndClientInit() {
    if (!_player->IsAttached()) Engine::Log::Error("Must run after player was attached");
    if (_callbacksRegistered) return;
    _callbacksRegistered = true;
    _player->State().AddCallback("IsInsideGrass", [this] { IsInsideGrassCallback(); });
    _player->State().AddCallback("IsVisibleByAction", [this] { IsVisibleByActionCallback(); });
}

void PlayerPositionManager::AuthorityInit() {
    AuthorityAndClientInit();
    _estimatedPositionByEnemyTeamData = {};
    _playersWhoSawMeWalkIntoGrass = {};
    _playerSpeed = _player->RuvanData() ? _player->RuvanData()->MoveSpeed() : 0.0f;
    // Zero stands for not yet subscribed, so a repeated init clears the beliefs but keeps a single
    // subscription.
    if (PlayerVisibilityManager* visibility = _player->VisibilityManager(); visibility && _revealedSubscription == 0)
        _revealedSubscription = visibility->RevealedToPlayer.Add([this](Player& p) { RevealedWhileInGrass(p); });
}

void PlayerPositionManager::ClientInit() {
    AuthorityAndClientInit();
    _clientLastSeenPosition = RealPosition();
}

void PlayerPositionManager::FixedUpdate() {
    if (!_player) return;
    const glm::vec3 position = RealPosition();
    // Limbo lies at x = 1000, so anything beyond 500 on either side counts as parked and leaves
    // the last arena position untouched.
    if (std::abs(position.x) > LIMBO_POSITION.x / 2.0f) return;
    ClientAndAuthorityLastPositionInArena = position;
}

void PlayerPositionManager::IsInsideGrassCallback() {
    if (_player && _player->IsAttached() && _player->State().GetIsInsideGrass()) WentIntoHiding();
}

// The end of a visible-by-action spell starts a new hiding period, so the beliefs restart from the
// place where the player vanished again.
void PlayerPositionManager::IsVisibleByActionCallback() {
    if (_player && !_player->State().GetIsVisibleByAction()) WentIntoHiding();
}

void PlayerPositionManager::WentIntoHiding() {
    _lastInvisibleStartTime = Now();
    _estimatedPositionByEnemyTeamData = {};
    _playersWhoSawMeWalkIntoGrass = {};
    _clientLastSeenPosition = RealPosition();
    // Returning here leaves the witness set empty; the time and last seen position above are
    // already recorded.
    if (MatchService::EnvironmentHasClient() && !MatchService::AllClientBasicAssetsLoaded()) return;
    IMatchManagerPlayers* manager = MatchRules::Manager();
    // With the whole arena in view distance does not matter: each player of another team is a
    // witness, and the range search is skipped.
    if (manager && manager->IsEntireArenaVisibleToPlayers()) {
        for (Player* other : manager->Players())
            if (other && other->TeamId() != _player->TeamId()) _playersWhoSawMeWalkIntoGrass[other] = true;
        return;
    }
    PlayerRangeSearchProperties search;
    search.SearchingPlayer = _player;
    search.SearchPosition = RealPosition();
    search.MaxSearchDistance = RANGE_TO_DETECT_WHEN_PLAYER_ENTERS_GRASS;
    search.IncludeInvulnerable = true;
    search.IgnoreInvisible = false;
    search.CheckLineOfSight = false;
    search.TeamId = _player->TeamId();
    // Only the presence of a key counts, since SawWalkIntoGrass tests count() and not the stored
    // value.
    for (Player* seer : PlayerSearchingUtils::GetEnemiesInRange(search)) _playersWhoSawMeWalkIntoGrass[seer] = true;
}

// The sighting is shared by the revealing player's whole team, but only that player joins the
// witnesses.
void PlayerPositionManager::RevealedWhileInGrass(Player& revealingPlayer) {
    RelativePositionData& data = CreateEstimatedPositionDataIfNeeded(revealingPlayer.TeamId());
    data.LastSeenPosition = RealPosition();
    data.LastSeenTime = Now();
    _playersWhoSawMeWalkIntoGrass[&revealingPlayer] = true;
}

PlayerPositionManager::RelativePositionData& PlayerPositionManager::CreateEstimatedPositionDataIfNeeded(int teamId) {
    auto it = _estimatedPositionByEnemyTeamData.find(teamId);
    if (it != _estimatedPositionByEnemyTeamData.end()) return it->second;
    // A new record pairs the position at this call with the time hiding began, so EstimateReach
    // counts from the start of hiding until a reveal overwrites both.
    return _estimatedPositionByEnemyTeamData[teamId] = RelativePositionData{RealPosition(), _lastInvisibleStartTime};
}

const PlayerPositionManager::RelativePositionData* PlayerPositionManager::EstimatedPositionData(int teamId) const {
    auto it = _estimatedPositionByEnemyTeamData.find(teamId);
    return it == _estimatedPositionByEnemyTeamData.end() ? nullptr : &it->second;
}

bool PlayerPositionManager::AmIVisibleToPlayer(int teamId) const {
    PlayerVisibilityManager* visibility = _player->VisibilityManager();
    return !visibility || visibility->AuthorityIsVisibleToTeam(teamId);
}

// True only when all four hold: in grass, not exposed by an action, not visible to the searcher's
// team, and the searcher was no witness. Without a visibility manager the player counts as
// visible.
bool PlayerPositionManager::AmIInvisibleAndSearcherDidntSeeMeBecomeInvisible(const Player& searcher) const {
    PlayerVisibilityManager* visibility = _player->VisibilityManager();
    if (!visibility) return false;
    return visibility->IsInsideGrass() && !_player->State().GetIsVisibleByAction() &&
           !visibility->AuthorityIsVisibleToTeam(searcher.TeamId()) && !SawWalkIntoGrass(searcher);
}

// Being const, this never creates a record; a hidden player without one for the team yields its
// real position.
glm::vec3 PlayerPositionManager::AuthorityGetLastSeenPosition(int teamId) const {
    if (AmIVisibleToPlayer(teamId)) return RealPosition();
    const RelativePositionData* data = EstimatedPositionData(teamId);
    return data ? data->LastSeenPosition : RealPosition();
}

// The farthest the player can have walked in grass since it was last seen. At speed 5, unseen for
// 2 seconds: 2 * 5 * (1 - 0.3) = 7 units.
float PlayerPositionManager::EstimateReach(const RelativePositionData& data) const {
    return (Now() - data.LastSeenTime) * _playerSpeed * (1.0f - PLAYER_IN_GRASS_SPEED_REDUCTION);
}

// Asks for a random grass position within reach of the last seen one, so repeated calls can
// differ. Without a grass manager it falls back to the last seen position itself.
glm::vec3 PlayerPositionManager::AuthorityGetEstimatedPosition(int teamId) {
    if (AmIVisibleToPlayer(teamId)) return RealPosition();
    const RelativePositionData data = CreateEstimatedPositionDataIfNeeded(teamId);
    IMatchManagerPlayers* manager = MatchRules::Manager();
    IArenaGrassManager* grass = manager ? manager->GrassManager() : nullptr;
    return grass ? grass->GetRandomPositionInGrassGroup(data.LastSeenPosition, EstimateReach(data)) : data.LastSeenPosition;
}

// Same record and reach as the estimated position, but asks for the grass point closest to the
// searcher, which is the worst case for it.
glm::vec3 PlayerPositionManager::AuthorityGetPotentiallyClosestPosition(int teamId,
                                                                        const glm::vec3& searchingPlayerPosition) {
    if (AmIVisibleToPlayer(teamId)) return RealPosition();
    const RelativePositionData data = CreateEstimatedPositionDataIfNeeded(teamId);
    IMatchManagerPlayers* manager = MatchRules::Manager();
    IArenaGrassManager* grass = manager ? manager->GrassManager() : nullptr;
    return grass ? grass->GetClosestPositionInGrassGroup(searchingPlayerPosition, data.LastSeenPosition,
                                                         EstimateReach(data))
                 : data.LastSeenPosition;
}

// The stored position applies only while the player is in grass and not exposed by an action; in
// other states the real one is current.
glm::vec3 PlayerPositionManager::ClientGetLastSeenPosition() const {
    Net::IPlayer state = _player->State();
    if (!state.GetIsInsideGrass() || state.GetIsVisibleByAction()) return RealPosition();
    return _clientLastSeenPosition;
}

}  // namespace Ruvo::Match

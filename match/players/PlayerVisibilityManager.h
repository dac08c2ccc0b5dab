#pragma once
// Who sees a player: on the authority, whether a team may see it (hidden in grass unless visible
// by action, to its own team, or to the whole team of an enemy within 3 units); on clients,
// whether the local client shows it.
#include <array>
#include <set>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "foundation/game/CallbackList.h"

namespace Ruvo::Match {

class Player;

class PlayerVisibilityManager : public Engine::Component {
public:
    static constexpr float IN_GRASS_DETECTION_RADIUS = 3.0f;
    static constexpr float UPDATE_DELAY_TIME = 0.2f;
    static constexpr float VISIBLE_BY_ACTION_DURATION = 1.0f;
    static constexpr size_t SEARCH_ARRAY_SIZE = 128;

    // Authority: the nearest enemy of each enemy team in detection range, at every update.
    Infrastructure::CallbackList<Player&> RevealedToPlayer;
    // Client: the new IsVisible when it changes.
    Infrastructure::CallbackList<bool> VisibilityChanged;

    void Bind(Player& player) { _player = &player; }
    // The entity was attached: the property callbacks and the first visibility report.
    void EntityAttached();

    bool IsInsideGrass() const;
    bool IsInvisibleInsideGrass() const;
    bool IsVisible() const;
    bool IsSeenByLocalPlayer() const { return _isSeenByLocalPlayer; }
    void SetIsSeenByLocalPlayer(bool seen);
    bool AuthorityIsVisibleToTeam(int teamId) const;
    bool AuthorityIsVisibleToPlayer(const Player& searcher) const;
    bool IsTeamIdInGrassDetectionRange(int teamId) const;
    void SetVisibleByAction();
    // One detection update (the routine runs it every 0.2 s once fighting has started).
    void UpdatePlayersInGrassDetectionRange();

    void Start() override;

private:
    void SendVisiblityChangedEventIfNeeded();
    Engine::Routine DetectionRoutine();
    Engine::Routine VisibleByActionRoutine();

    std::set<int> _enemyTeamIdsInGrassDetectionRange;
    Player* _player = nullptr;
    Engine::RoutineHandle _visibilityByActionRoutine;
    bool _isSeenByLocalPlayer = false;
    bool _lastIsVisible = true;
    bool _callbacksRegistered = false;
    static std::array<Player*, SEARCH_ARRAY_SIZE> _preallocatedPlayerSearchArray;
};

}  // namespace Ruvo::Match

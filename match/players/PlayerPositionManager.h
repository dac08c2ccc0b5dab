#pragma once
// Where a player is: its real position and its last position in the arena (which survives the
// limbo parking); on the authority, where each enemy team believes it to be while it hides in
// grass; on clients, where the local client last saw it before it went into hiding.
#include <map>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"

namespace Ruvo::Match {

class Player;

class PlayerPositionManager : public Engine::Component {
public:
    static constexpr glm::vec3 LIMBO_POSITION{1000.0f, 0.0f, 0.0f};
    static constexpr float RANGE_TO_DETECT_WHEN_PLAYER_ENTERS_GRASS = 25.0f;
    static constexpr float PLAYER_IN_GRASS_SPEED_REDUCTION = 0.3f;

    struct RelativePositionData {
        glm::vec3 LastSeenPosition{0.0f};
        float LastSeenTime = 0.0f;
    };

    glm::vec3 ClientAndAuthorityLastPositionInArena{0.0f};

    void Bind(Player& player) { _player = &player; }
    glm::vec3 RealPosition() const;
    void AuthorityInit();
    void ClientInit();
    bool AmIVisibleToPlayer(int teamId) const;
    bool AmIInvisibleAndSearcherDidntSeeMeBecomeInvisible(const Player& searcher) const;
    glm::vec3 AuthorityGetLastSeenPosition(int teamId) const;
    glm::vec3 AuthorityGetEstimatedPosition(int teamId);
    glm::vec3 AuthorityGetPotentiallyClosestPosition(int teamId, const glm::vec3& searchingPlayerPosition);
    glm::vec3 ClientGetLastSeenPosition() const;
    bool SawWalkIntoGrass(const Player& player) const { return _playersWhoSawMeWalkIntoGrass.count(&player) > 0; }
    const RelativePositionData* EstimatedPositionData(int teamId) const;

    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void AuthorityAndClientInit();
    void IsInsideGrassCallback();
    void IsVisibleByActionCallback();
    void WentIntoHiding();
    void RevealedWhileInGrass(Player& revealingPlayer);
    RelativePositionData& CreateEstimatedPositionDataIfNeeded(int teamId);
    float EstimateReach(const RelativePositionData& data) const;

    std::map<int, RelativePositionData> _estimatedPositionByEnemyTeamData;
    std::map<const Player*, bool> _playersWhoSawMeWalkIntoGrass;
    Player* _player = nullptr;
    float _lastInvisibleStartTime = 0.0f;
    float _playerSpeed = 0.0f;
    glm::vec3 _clientLastSeenPosition{0.0f};
    bool _callbacksRegistered = false;
    uint64_t _revealedSubscription = 0;
};

}  // namespace Ruvo::Match

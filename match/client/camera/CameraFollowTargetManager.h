#pragma once
// Puts a CameraFollow on match players: follows one, and moves to the player to spectate when
// the followed one dies (keeping the dead player when nobody is left).
#include "engine/core/Object.h"

namespace Ruvo::Match {

class CameraFollow;
class IPlayer;

class CameraFollowTargetManager : public Engine::Component {
public:
    CameraFollow* _matchCameraFollow = nullptr;

    void Initialize(const glm::vec3& targetPosition);
    void ActivateFollowPlayer(const IPlayer& player, bool instantTransition);
    void UpdateTargetPlayerAfterAnyPlayerDied(const IPlayer& dead, const IPlayer* killer);
    void StopFollowing();
    void ResumeFollowing();

    const IPlayer* TargetPlayer() const { return _targetPlayer; }
    bool IsTeamsMatch() const;

private:
    bool CheckInitialized() const;
    const IPlayer* _targetPlayer = nullptr;
    bool _initialized = false;
};

}  // namespace Ruvo::Match

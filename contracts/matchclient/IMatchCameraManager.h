#pragma once
// What match code asks of the match camera (MatchCameraManager). Installed by the match
// client presentation; the dedicated server installs none, and callers treat a missing camera
// as "nothing is on screen".
#include "engine/core/Object.h"  // glm

namespace Ruvo::Match {

class IMatchCameraManager {
public:
    virtual ~IMatchCameraManager() = default;
    // The position's screen point lies within 100 pixels outside the screen's edges.
    virtual bool IsPositionInScreenView(const glm::vec3& position) const = 0;
    // A CameraShakeType value (None 0 does nothing).
    virtual void ShakeCamera(int shakeType) = 0;
    // The camera is turned 180 degrees about the vertical for a flipped arena.
    virtual bool IsArenaFlipped() const = 0;
    virtual glm::vec3 CameraForward() const = 0;
    // The match player id the camera follows (spectate mode: another player); 0 for none.
    virtual int CurrentTargetPlayerId() const = 0;
    // A kill the kill feed saw (match player ids, 0 for no killer): when the followed player
    // died, the camera takes the player to spectate a moment later.
    virtual void PlayerWasKilled(int /*killedPlayerId*/, int /*killerPlayerId*/) {}
    // Where the camera's container is (what positional sounds measure their distance from);
    // a camera without a container is at the origin.
    virtual glm::vec3 ContainerPosition() const { return glm::vec3(0.0f); }

    static IMatchCameraManager* Instance() { return _instance; }
    static void Install(IMatchCameraManager* camera) { _instance = camera; }

private:
    static inline IMatchCameraManager* _instance = nullptr;
};

}  // namespace Ruvo::Match

#pragma once
// What the match flows ask of the match camera (MatchCameraManager) to start and end a match:
// jumps, following the local player and the start and end animations. The presentation's
// camera implements it beside IMatchCameraManager; a headless client has none.
// glm::vec3 comes with the engine's scene objects (contracts include only engine/core).
#include "engine/core/Object.h"

namespace Ruvo::Match {

class IMatchFlowCamera {
public:
    virtual ~IMatchFlowCamera() = default;
    // Moves to the position at once, without animation.
    virtual void JumpTo(const glm::vec3& position) = 0;
    virtual void FollowLocalPlayer() = 0;
    virtual void PlayMatchStartAnimation() = 0;
    // A per-frame routine on the camera.
    virtual void StartEndMatchAnimation() = 0;
    // The arena's target ambient light is applied.
    virtual void ApplyArenaAmbientLight() = 0;
};

}  // namespace Ruvo::Match

#pragma once
// What the player registry asks of a player entity where the match is shown: its model, its
// last arena position, its clip, and the owner side once this process controls it. The
// players' Player implements it beside IPlayer; a player without it shows nothing of these.
#include "engine/core/Object.h"

namespace Ruvo::Match {

class IPlayerClientView {
public:
    virtual ~IPlayerClientView() = default;
    virtual void SetModelVisible(bool visible) = 0;
    virtual glm::vec3 LastArenaPosition() const = 0;
    // The weapon's clip is full again and its reload time starts over.
    virtual void RefillClipAndResetReload() = 0;
    // The local hit-point tracker starts (the local player only).
    virtual void StartLocalHitPointTracker() = 0;
    // The owner side of the controller (binds the joysticks) and of the entity.
    virtual void InitializeOwnerSide() = 0;
};

}  // namespace Ruvo::Match

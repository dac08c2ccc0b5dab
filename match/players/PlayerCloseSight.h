#pragma once
// The local player's close sight: a trigger sphere on a child object of the local player that
// shows the players inside it even while they hide in grass (their grass detectors hear it
// touch them and set that the local player sees them). It lies on a physics layer that none of
// the match's masks holds, so no cast or overlap of the match ever finds it, and on its own
// object, so the local player's own grass detector does not hear what it touches.
#include "engine/physics/Collider.h"

namespace Ruvo::Match {

class Player;

class PlayerCloseSight {
public:
    // As far as the authority's detection sees into grass.
    static constexpr float CLOSE_SIGHT_RADIUS = 3.0f;
    static constexpr const char* OBJECT_NAME = "CloseSight";

    // Gives the player its close sight (once; later calls return the one it has).
    static Engine::Physics::SphereCollider& Attach(Player& player);
    // The highest physics layer that no mask of the match's layer settings holds (0 when all do).
    static int FreeLayer();
};

}  // namespace Ruvo::Match

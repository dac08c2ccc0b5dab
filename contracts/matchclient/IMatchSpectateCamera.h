#pragma once
// What the player registry asks of the match camera around deaths and spectating: pause and
// resume following the local player, and follow another player's scene object. The
// presentation's camera implements it beside IMatchFlowCamera; a headless client has none.
#include "engine/core/Object.h"

namespace Ruvo::Match {

class IMatchSpectateCamera {
public:
    virtual ~IMatchSpectateCamera() = default;
    virtual void PauseFollowing() = 0;
    virtual void ResumeFollowing() = 0;
    virtual void Follow(Engine::GameObject& target) = 0;
};

}  // namespace Ruvo::Match

#pragma once
// The flight of received resources: an effect component made from a template, which flies
// up to a number of icons from a start to a target, shows "+<count>" on its label, and
// destroys itself once its particles are done. The match presentation implements it.

#include "engine/core/CallbackList.h"
#include "engine/core/Object.h"

namespace Ruvo::UI {

class FlyingResources : public Engine::Component {
public:
    // Places the effect at the start, its end target at the target, emits up to
    // `emissionCount` icons and labels itself with `currencyCount`.
    virtual void Activate(int currencyCount, int emissionCount, const glm::vec3& startPosition,
                          const glm::vec3& targetPosition) = 0;
    // Destroys the effect unless it already is; `Destroyed` is raised then.
    virtual void Destroy() = 0;

    Engine::CallbackList<> FirstCurrencyReachedTarget;
    Engine::CallbackList<> LastCurrencyReachedTarget;
    Engine::CallbackList<FlyingResources*> Destroyed;
};

}  // namespace Ruvo::UI

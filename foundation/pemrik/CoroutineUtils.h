#pragma once
// Starts per-frame routines on an owner component or, without one, on the hidden runner: one
// persistent, hidden scene object ("TweenRunner") made on first use and made again if it is
// ever destroyed.
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Pemrik::Utils {

// Hosts routines; no behaviour of its own. (Identifiers with a double underscore are reserved
// in C++, so the runner's component is plainly CoroutineRunner.)
class CoroutineRunner final : public Engine::Component {};

class CoroutineUtils {
public:
    // Starts `enumerable` on `owner`, or on the hidden runner when `owner` is null or destroyed
    // (or its destruction is pending). The first step runs inside this call; later steps once
    // per frame. A routine on an owner ends silently when the owner's object is deactivated or
    // destroyed; an inactive owner refuses the routine (the engine logs it).
    static Engine::RoutineHandle RunCoroutine(Engine::Routine enumerable, Engine::Component* owner = nullptr);

    // The hidden runner's component, made when missing.
    static CoroutineRunner* GetOrCacheTweenRunner();
};

}  // namespace Pemrik::Utils

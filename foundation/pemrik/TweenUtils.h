#pragma once
// Timers and eased progress promises. Timer is the most used wait of the game: a TweenPromise
// that resolves after a number of seconds of game time and reports linear progress each frame.
// (The scroll and pop-up animation helpers join this class with the UI and tween libraries.)
#include <functional>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "foundation/pemrik/TweenPromise.h"

namespace Pemrik::TWeener {

class TweenUtils {
public:
    using EasingFunction = std::function<float(float)>;

    // Resolves once `duration` seconds of game time have accumulated, reporting the linear
    // progress from the frame after the call. Runs on `owner`, or on the hidden runner.
    static TweenPromise Timer(float duration, Engine::Component* owner = nullptr);
    // As Timer, reporting easing(linear progress).
    static TweenPromise EasePromise(float duration, EasingFunction easing, Engine::Component* owner = nullptr);
    // The routine behind both. Each frame after the first step: report the eased progress of
    // the time accumulated so far, add the frame's game-time delta, then end when the promise
    // was settled elsewhere, or resolve it once the time is up or Stop was asked.
    static Engine::Routine TweenCoroutine(float duration, EasingFunction easing, TweenPromise tweenPromise);
};

}  // namespace Pemrik::TWeener

#pragma once
// Timers and eased progress promises. Timer is the most used wait of the game: a TweenPromise
// that resolves after a number of seconds of game time and reports linear progress each frame.
// Also the horizontal scroll of a scroll view and the standard appear and disappear animation
// of pop-ups.
#include <functional>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"
#include "engine/core/Routine.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/game/RuvoSceneBehaviour.h"
#include "foundation/pemrik/TweenPromise.h"

namespace Pemrik::TWeener {

class TweenUtils {
public:
    using EasingFunction = std::function<float(float)>;

    // The ease-in-out curve of the scroll: 3t² - 2t³ from (0, 0) to (1, 1).
    static const Engine::AnimationCurve EASE_IN_OUT;
    // Defaults of AnimateIn and AnimateOut.
    static constexpr float START_SCALE_SIZE = 0.7f;
    static constexpr float ANIMATION_DURATION = 0.25f;

    // Resolves once `duration` seconds of game time have accumulated, reporting the linear
    // progress from the frame after the call. Runs on `owner`, or on the hidden runner.
    static TweenPromise Timer(float duration, Engine::Component* owner = nullptr);
    // As Timer, reporting easing(linear progress).
    static TweenPromise EasePromise(float duration, EasingFunction easing, Engine::Component* owner = nullptr);
    // The routine behind both. Each frame after the first step: report the eased progress of
    // the time accumulated so far, add the frame's game-time delta, then end when the promise
    // was settled elsewhere, or resolve it once the time is up or Stop was asked.
    static Engine::Routine TweenCoroutine(float duration, EasingFunction easing, TweenPromise tweenPromise);

    // Scrolls `scrollRect` to a horizontal normalised position over `duration` seconds of game
    // time, eased in and out, on the hidden runner. Resolves once the position is reached; a
    // duration of zero or less sets it and resolves inside the call.
    static Engine::Promise<void> ScrollToPositionPromise(Engine::UI::ScrollRect* scrollRect,
                                                         float targetHorizontalNormalizedPosition, float duration);
    // The routine behind it. A scroll view destroyed on the way ends the routine and leaves the
    // promise pending, like any routine whose work went away.
    static Engine::Routine ScrollToPosition(Engine::Handle<Engine::UI::ScrollRect> scrollRect,
                                            float targetHorizontalNormalizedPosition, float duration,
                                            Engine::Promise<void> scrollCompletePromise);

    // The pop-up appear animation: kills the sequences registered on `target`, sets the scale
    // of `targetTransform` to `startScaleSize` and the alpha of `canvasGroup` to 0 at once,
    // then scales to 1 (OutBack) while fading to 1 (linear). Resolves when the sequence
    // completes; a sequence killed first (a later AnimateIn or AnimateOut on the same
    // target, or the target's destruction) never resolves it.
    static Engine::Promise<void> AnimateIn(RuvoSceneBehaviour& target, Engine::Transform& targetTransform,
                                           Engine::UI::CanvasGroup& canvasGroup,
                                           float animationDuration = ANIMATION_DURATION,
                                           float startScaleSize = START_SCALE_SIZE);
    // The disappear animation: from the current values, fades to 0 (linear) while scaling to
    // `startScaleSize` (InCirc).
    static Engine::Promise<void> AnimateOut(RuvoSceneBehaviour& target, Engine::Transform& targetTransform,
                                            Engine::UI::CanvasGroup& canvasGroup,
                                            float animationDuration = ANIMATION_DURATION,
                                            float startScaleSize = START_SCALE_SIZE);
};

}  // namespace Pemrik::TWeener

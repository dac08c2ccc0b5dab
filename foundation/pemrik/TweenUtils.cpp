/*
 * Runs timed animations in two ways. Timers, eased promises and scrolling are coroutines that
 * advance once per frame and settle a promise at their end, while the popup animations build an
 * engine sequence whose completion resolves the promise. Timer is EasePromise with an identity
 * easing, and both run TweenCoroutine on the given owner. Each popup animation first kills the
 * target's running sequences, so a new one replaces the old.
 */
#include "foundation/pemrik/TweenUtils.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/core/Time.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "foundation/pemrik/CoroutineUtils.h"

namespace Pemrik::TWeener {
namespace {

using TweenSequence = RuvoSceneBehaviour::TweenSequence;

float Identity(float x) { return x; }

// One identity easing shared by every timer.
const TweenUtils::EasingFunction& IdentityEasing() {
    static const TweenUtils::EasingFunction identity(&Identity);
    return identity;
}

// A fade of the group's alpha, targeting the group (so it is dropped if the group goes).
Engine::Tween Fade(Engine::UI::CanvasGroup& canvasGroup, float endAlpha, float duration) {
    // The lambdas capture this pointer by value, because the tween calls them after this function
    // has returned.
    Engine::UI::CanvasGroup* group = &canvasGroup;
    return Engine::Tween::To<float>([group] { return group->Alpha(); }, [group](float a) { group->SetAlpha(a); },
                                    endAlpha, duration)
        .SetEase(Engine::Ease::Linear)
        .SetTarget(group);
}

// Kills what `target` animates, registers a fresh sequence on it and resolves the returned
// promise when that sequence completes.
TweenSequence NewPopupSequence(RuvoSceneBehaviour& target, Engine::Promise<void>& completed) {
    // Killing must come before registering, or the new sequence would be killed along with the old
    // ones. Registration is what lets the next popup animation on this target find and kill this
    // one.
    target.KillAllSequences();
    TweenSequence sequence = TweenSequence::Create();
    target.RegisterSequence(sequence);
    sequence.OnComplete([completed]() mutable {
        // The caller holds the same promise and may have settled it already.
        if (completed.IsPending()) completed.Resolve();
    });
    return sequence;
}

}  // namespace

const Engine::AnimationCurve TweenUtils::EASE_IN_OUT = Engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);

TweenPromise TweenUtils::Timer(float duration, Engine::Component* owner) {
    return EasePromise(duration, IdentityEasing(), owner);
}

TweenPromise TweenUtils::EasePromise(float duration, EasingFunction easing, Engine::Component* owner) {
    TweenPromise tweenPromise;
    // The coroutine gets a copy that shares its state with the returned promise, so listeners and
    // Stop() on the caller's side reach the running tween.
    Utils::CoroutineUtils::RunCoroutine(TweenCoroutine(duration, std::move(easing), tweenPromise), owner);
    return tweenPromise;
}

// Waiting a frame first gives the caller time to attach listeners before the first report. Time is
// added after reporting, so the first fraction is 0: with a duration of 1 and frames of 0.4, the
// fractions are 0, 0.4 and 0.8, and the step that reports 0.8 brings elapsed to 1.2 and resolves.
Engine::Routine TweenUtils::TweenCoroutine(float duration, EasingFunction easing, TweenPromise tweenPromise) {
    float elapsed = 0.0f;
    co_await Engine::NextFrame{};
    for (;;) {
        // A duration of zero would make the fraction 0/0; such a timer (like a negative one)
        // reports 0 once and resolves in the same step.
        const float fraction = duration > 0.0f ? std::min(1.0f, elapsed / duration) : 0.0f;
        tweenPromise.ReportUpdate(easing(fraction));
        elapsed += Engine::Time::DeltaTime();
        // A listener may have settled the promise during the report, or another holder since the
        // last frame; then there is nothing left to resolve.
        if (!tweenPromise.IsPending()) {
            tweenPromise.ClearListeners();
            co_return;
        }
        // Checked after the report, so a stop request still lets this frame's progress through.
        // The negated comparison also ends the tween for a NaN duration.
        if (!(elapsed < duration) || tweenPromise.StopRequested()) {
            tweenPromise.Complete();
            co_return;
        }
        co_await Engine::NextFrame{};
    }
}

Engine::Promise<void> TweenUtils::ScrollToPositionPromise(Engine::UI::ScrollRect* scrollRect,
                                                          float targetHorizontalNormalizedPosition, float duration) {
    if (!scrollRect) throw std::invalid_argument("TweenUtils: ScrollToPositionPromise needs a scroll view");
    Engine::Promise<void> scrollCompletePromise;
    // Always on the hidden runner: the scroll outlives whichever component asked for it.
    Utils::CoroutineUtils::RunCoroutine(ScrollToPosition(Engine::Handle<Engine::UI::ScrollRect>(scrollRect),
                                                         targetHorizontalNormalizedPosition, duration,
                                                         scrollCompletePromise));
    return scrollCompletePromise;
}

Engine::Routine TweenUtils::ScrollToPosition(Engine::Handle<Engine::UI::ScrollRect> scrollRect,
                                             float targetHorizontalNormalizedPosition, float duration,
                                             Engine::Promise<void> scrollCompletePromise) {
    // Game time is read in double precision so long sessions keep their resolution.
    const double startTime = Engine::Time::GameTime();
    const double endTime = startTime + duration;
    Engine::UI::ScrollRect* view = scrollRect.Get();
    // Without a view the routine ends here, and below, leaving the promise untouched.
    if (!view) co_return;
    const float startPosition = view->HorizontalNormalizedPosition();
    for (;;) {
        // The view is looked up again after each suspension, because it may have gone away between
        // frames.
        view = scrollRect.Get();
        if (!view) co_return;
        const double now = Engine::Time::GameTime();
        // Leaving before the division also covers a duration of zero: the end time equals the
        // start time, so the loop ends at once and the view jumps to the target.
        if (!(now < endTime)) break;
        const float eased = EASE_IN_OUT.Evaluate(static_cast<float>((now - startTime) / duration));
        view->SetHorizontalNormalizedPosition(startPosition +
                                              (targetHorizontalNormalizedPosition - startPosition) * eased);
        co_await Engine::NextFrame{};
    }
    // The last eased step falls short of the end time, so the exact target is set here before the
    // promise resolves.
    view->SetHorizontalNormalizedPosition(targetHorizontalNormalizedPosition);
    if (scrollCompletePromise.IsPending()) scrollCompletePromise.Resolve();
}

Engine::Promise<void> TweenUtils::AnimateIn(RuvoSceneBehaviour& target, Engine::Transform& targetTransform,
                                            Engine::UI::CanvasGroup& canvasGroup, float animationDuration,
                                            float startScaleSize) {
    Engine::Promise<void> completed;
    TweenSequence sequence = NewPopupSequence(target, completed);
    // Sets the starting look explicitly, since a killed animation may have left the popup at some
    // scale or alpha in between.
    targetTransform.SetLocalScale(glm::vec3(startScaleSize));
    canvasGroup.SetAlpha(0.0f);
    // OutBack overshoots the full scale of 1 briefly before settling on it.
    sequence.Append(
        Engine::TransformTweens::Scale(targetTransform, 1.0f, animationDuration).SetEase(Engine::Ease::OutBack));
    sequence.Join(Fade(canvasGroup, 1.0f, animationDuration));
    return completed;
}

// Unlike AnimateIn, this sets no starting scale or alpha, so closing a half-open popup continues
// from how it looks now. Here startScaleSize is the scale to shrink to.
Engine::Promise<void> TweenUtils::AnimateOut(RuvoSceneBehaviour& target, Engine::Transform& targetTransform,
                                             Engine::UI::CanvasGroup& canvasGroup, float animationDuration,
                                             float startScaleSize) {
    Engine::Promise<void> completed;
    TweenSequence sequence = NewPopupSequence(target, completed);
    sequence.Append(Fade(canvasGroup, 0.0f, animationDuration));
    sequence.Join(Engine::TransformTweens::Scale(targetTransform, startScaleSize, animationDuration)
                      .SetEase(Engine::Ease::InCirc));
    return completed;
}

}  // namespace Pemrik::TWeener

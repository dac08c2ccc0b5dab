#include "foundation/pemrik/TweenUtils.h"

#include <algorithm>
#include <utility>

#include "engine/core/Time.h"
#include "foundation/pemrik/CoroutineUtils.h"

namespace Pemrik::TWeener {
namespace {

float Identity(float x) { return x; }

// One identity easing shared by every timer.
const TweenUtils::EasingFunction& IdentityEasing() {
    static const TweenUtils::EasingFunction identity(&Identity);
    return identity;
}

}  // namespace

TweenPromise TweenUtils::Timer(float duration, Engine::Component* owner) {
    return EasePromise(duration, IdentityEasing(), owner);
}

TweenPromise TweenUtils::EasePromise(float duration, EasingFunction easing, Engine::Component* owner) {
    TweenPromise tweenPromise;
    Utils::CoroutineUtils::RunCoroutine(TweenCoroutine(duration, std::move(easing), tweenPromise), owner);
    return tweenPromise;
}

Engine::Routine TweenUtils::TweenCoroutine(float duration, EasingFunction easing, TweenPromise tweenPromise) {
    float elapsed = 0.0f;
    co_await Engine::NextFrame{};
    for (;;) {
        // A duration of zero would make the fraction 0/0; such a timer (like a negative one)
        // reports 0 once and resolves in the same step.
        const float fraction = duration > 0.0f ? std::min(1.0f, elapsed / duration) : 0.0f;
        tweenPromise.ReportUpdate(easing(fraction));
        elapsed += Engine::Time::DeltaTime();
        if (!tweenPromise.IsPending()) {
            tweenPromise.ClearListeners();
            co_return;
        }
        if (!(elapsed < duration) || tweenPromise.StopRequested()) {
            tweenPromise.Complete();
            co_return;
        }
        co_await Engine::NextFrame{};
    }
}

}  // namespace Pemrik::TWeener

/*
 * Runs a timed tween as a routine and reports its end through a promise. Play stores the settings
 * and starts Run; Run calls Step once at the outset and then after each frame end, and Step turns
 * elapsed game time into an eased value for Tween. `_isPlaying`, `_lastPromise` and `_routine`
 * describe the current run: a run that ends by itself resolves the promise, while Stop rejects it.
 */
#include "foundation/curves/tweener/TWeener.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "foundation/curves/Easing.h"

namespace Korvel::TWeener {

TWeener::EasingFunction TWeener::EasingFor(::Korvel::TWeener::EasingType type) {
    using E = ::Korvel::TWeener::EasingType;
    switch (type) {
        case E::Linear: return &Easing::linear;
        case E::QuadIn: return &Easing::quadIn;
        case E::QuadOut: return &Easing::quadOut;
        case E::QuadInOut: return &Easing::quadInOut;
        case E::BounceIn: return &Easing::bounceIn;
        case E::BounceOut: return &Easing::bounceOut;
        case E::CircIn: return &Easing::circIn;
        case E::CircOut: return &Easing::circOut;
        case E::CircInOut: return &Easing::circInOut;
        // elasticIn is overloaded; the cast names the one-argument form, with its preset amplitude
        // and period.
        case E::ElasticIn: return static_cast<float (*)(float)>(&Easing::elasticIn);
        case E::QubicIn: return &Easing::cubicIn;
        case E::QubicOut: return &Easing::cubicOut;
        case E::QubicInOut: return &Easing::cubicInOut;
        case E::SineIn: return &Easing::sineIn;
        case E::SineOut: return &Easing::sineOut;
        case E::SineInOut: return &Easing::sineInOut;
        case E::QuintOut: return &Easing::quintOut;
        case E::ExpoOut: return &Easing::expoOut;
        case E::None: break;
    }
    // None has no function; Step then uses the value unchanged.
    return nullptr;
}

::Engine::Promise<void> TWeener::Play(float duration, ::Korvel::TWeener::EasingType easingType,
                                      std::function<void(float)> onTween) {
    PrePlay();
    // Ends the previous run first, so that two routines never drive the same tween. The flag alone
    // would not do, since Run sets it only when its body executes.
    if (_isPlaying || _lastPromise || _routine.Valid()) Stop();
    // A duration of 0 or less keeps the stored one, and None keeps the stored easing, or Linear if
    // that is None too. Values passed in stay in the fields for later calls.
    if (duration > 0.0f) Duration = duration;
    if (easingType != ::Korvel::TWeener::EasingType::None)
        EasingType = easingType;
    else if (EasingType == ::Korvel::TWeener::EasingType::None)
        EasingType = ::Korvel::TWeener::EasingType::Linear;
    ::Engine::Promise<void> promise;
    _lastPromise = promise;
    _routine = StartRoutine(Run(std::move(onTween)));
    return promise;
}

::Engine::RoutineHandle TWeener::PlayCoro(float duration, ::Korvel::TWeener::EasingType easingType,
                                          std::function<void(float)> onTween) {
    // The caller receives the routine and not the promise, so the rejection from a later Stop is
    // handled here.
    Play(duration, easingType, std::move(onTween)).Catch([](const ::Engine::Error&) {});
    return _routine;
}

void TWeener::Stop() {
    _isPlaying = false;
    if (_lastPromise) {
        auto promise = std::move(*_lastPromise);
        _lastPromise.reset();
        // A promise that is already settled is left as it is.
        if (promise.IsPending()) promise.Reject(::Engine::MakeError(""));
    }
    if (_routine.Valid()) {
        StopRoutine(_routine);
        _routine = {};
    }
}

void TWeener::Step(const std::function<void(float)>& onTween, double startTime, float& progress) {
    const float e = static_cast<float>(::Engine::Time::GameTime() - startTime);
    // A duration of 0 or less has no time to spread over: the run is at its end at once.
    const bool instant = !(Duration > 0.0f);
    switch (Loop) {
        case LoopType::Loop:
            // The remainder restarts each round: with a duration of 2, 5 seconds elapsed leave 1,
            // so progress is 0.5.
            progress = instant ? 1.0f : std::fmod(e, Duration) / Duration;
            CurrentValue = progress;
            break;
        case LoopType::ReturnAndLoop:
            progress = instant ? 1.0f : std::fmod(e, Duration) / Duration;
            // Folds progress into a rise and a fall: 0.25 gives 0.5, 0.5 gives 1, 0.75 gives 0.5
            // again and 1 gives 0. An instant run therefore lands on 0.
            CurrentValue = 1.0f - std::fabs(2.0f * progress - 1.0f);
            break;
        case LoopType::ReturnOnce:
            progress = instant ? 1.0f : std::min(e, Duration) / Duration;
            CurrentValue = 1.0f - std::fabs(2.0f * progress - 1.0f);
            break;
        case LoopType::None:
        default:
            progress = instant ? 1.0f : std::min(e, Duration) / Duration;
            CurrentValue = progress;
            break;
    }
    float t = CurrentValue;
    // Reversal and easing affect just what Tween receives; the callbacks below get CurrentValue,
    // which is neither reversed nor eased.
    if (Reverse) t = 1.0f - t;
    float d;
    if (UseCurve) {
        d = Curve.Evaluate(t);
    } else {
        EasingFunction ease = EasingFor(EasingType);
        d = ease ? ease(t) : t;
    }
    Tween(d);
    OnTween.Invoke(*this, CurrentValue);
    if (onTween) onTween(CurrentValue);
}

::Engine::Routine TWeener::Run(std::function<void(float)> onTween) {
    const double startTime = ::Engine::Time::GameTime();
    _isPlaying = true;
    float progress = 0.0f;
    // Applies the starting value before the first wait.
    Step(onTween, startTime, progress);
    for (;;) {
        co_await ::Engine::EndOfFrame{};
        const bool once = Loop == LoopType::None || Loop == LoopType::ReturnOnce;
        // Tested before stepping, so the end value has already been applied and the run finishes
        // one frame end later. Looping runs leave here only when `_isPlaying` is cleared.
        if ((once && progress >= 1.0f) || !_isPlaying) {
            _isPlaying = false;
            // The run's state is cleared before Resolve, so code reacting to it can call Play
            // without meeting the finished run, and nothing afterwards overwrites the new one.
            auto promise = std::move(_lastPromise);
            _lastPromise.reset();
            _routine = {};
            if (promise && promise->IsPending()) promise->Resolve();
            co_return;
        }
        Step(onTween, startTime, progress);
    }
}

void TWeener::PlayFromScene() {
    // Nobody holds the promise of a run the scene started: a later Stop must not report it.
    Play().Catch([](const ::Engine::Error&) {});
}

void TWeener::Start() {
    if (PlayOnStart) PlayFromScene();
}

void TWeener::OnEnable() {
    // With PlayOnStart set as well, Play is called from both places, and the later call stops a
    // run still going from the earlier one.
    if (PlayOnEnable) PlayFromScene();
}

}  // namespace Korvel::TWeener

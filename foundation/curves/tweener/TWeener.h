#pragma once
// A tween component: drives one value from 0 to 1 over Duration seconds of game time, shapes
// it with an easing function (or Curve) and hands it to Tween(d), which subclasses apply to
// the object's transform. Played at start or enable by the flags, or from code, which gets a
// promise for the end of the run (rejected when the run is stopped or replaced).
//
// A run's first step runs inside Play; later steps at the end of each frame. A run without
// loops applies its last value (progress exactly 1) in one frame and resolves its promise at
// the end of the next; Loop and ReturnAndLoop runs never end on their own. Disabling or
// destroying the object stops the run without settling its promise.
#include <functional>
#include <optional>

#include "engine/core/Promise.h"
#include "engine/core/Routine.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/ui/UIEvent.h"
#include "foundation/curves/tweener/TweenTypes.h"
#include "foundation/korvel/engine/KorvSceneBehaviour.h"

namespace Korvel::TWeener {

class TWeener : public Korvel::Engine::KorvSceneBehaviour {
public:
    using EasingFunction = float (*)(float);

    // ---- settings ----
    bool PlayOnStart = false;
    bool PlayOnEnable = false;
    float Duration = 1.0f;
    ::Korvel::TWeener::EasingType EasingType = ::Korvel::TWeener::EasingType::None;
    LoopType Loop = LoopType::None;
    // Runs the curve backwards (1 - t before easing).
    bool Reverse = false;
    // When set, Curve sampled at t replaces the easing function.
    bool UseCurve = false;
    ::Engine::AnimationCurve Curve;

    // The raw progress of the last step, before easing.
    float CurrentValue = 0.0f;
    // Raised after every step with (this tweener, CurrentValue).
    ::Engine::UI::UIEvent<TWeener&, float> OnTween;

    bool IsPlaying() const { return _isPlaying; }

    // A duration above 0 replaces Duration; an easing other than None replaces EasingType
    // (which becomes Linear when it is None). Stops a run in progress first.
    ::Engine::Promise<void> Play(float duration = -1.0f, ::Korvel::TWeener::EasingType easingType = ::Korvel::TWeener::EasingType::None,
                                 std::function<void(float)> onTween = {});
    // Play, returning the run's routine so another routine can wait for its end.
    ::Engine::RoutineHandle PlayCoro(float duration = -1.0f,
                                     ::Korvel::TWeener::EasingType easingType = ::Korvel::TWeener::EasingType::None,
                                     std::function<void(float)> onTween = {});
    // Ends the run where it is: its promise is rejected (without a description).
    void Stop();

    // The easing function of a type; null for None.
    static EasingFunction EasingFor(::Korvel::TWeener::EasingType type);

    void Start() override;
    void OnEnable() override;

protected:
    // Applies the eased value d.
    virtual void Tween(float /*d*/) {}
    // Prepares a run; called first thing by Play.
    virtual void PrePlay() {}

private:
    ::Engine::Routine Run(std::function<void(float)> onTween);
    void Step(const std::function<void(float)>& onTween, double startTime, float& progress);
    void PlayFromScene();

    bool _isPlaying = false;
    std::optional<::Engine::Promise<void>> _lastPromise;
    ::Engine::RoutineHandle _routine;
};

}  // namespace Korvel::TWeener

#pragma once
// Tweens: values animated over time toward an end value, with easing, delays, loops and
// callbacks. A Tween is a cheap handle; once its tween is killed (or it was never made) every
// call on it does nothing and queries answer "not active".
//
//   Tween::To<float>([&] { return alpha; }, [&](float a) { alpha = a; }, 1.0f, 0.25f)
//       .SetEase(Ease::OutBack).SetTarget(canvasGroup).OnComplete([] { ... });
//
// Timing. Every tween is stepped once per frame at the loop's early-update phase (before any
// component's Update, so Update code reads this frame's values), in creation order, by
// Time::DeltaTime() or, with SetUnscaledTime(true), Time::UnscaledDeltaTime(). A tween made
// during a frame takes its first step at the next frame: its first step covers time that
// passed after it was made. A tween of d seconds therefore completes at the first frame at
// which d seconds have accumulated; its OnComplete runs inside that step.
//
// Playback. A new tween plays at once unless paused right away (Pause()). When it completes it
// is killed (auto-kill) unless SetAutoKill(false), in which case it stays, complete, and can
// be rewound, played backwards or restarted. Playing backwards to the start stops there
// without completing. Settings (ease, loops, delay, relative, unscaled time, auto-kill) are
// meant to be made before the tween starts; loops, delay and duration before it is put into a
// sequence.
//
// Targets. SetTarget names what the tween animates: the tweens of a target can be killed,
// completed, paused or played together. When the target is (or is guarded by) an engine object
// that is destroyed, the tween is dropped silently: it never writes again and none of its
// callbacks run.
//
// Callbacks run on the main thread inside the step; they may kill or create tweens (this one
// included). An exception escaping one is logged and the step goes on.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTarget.h"
#include "engine/tween/detail/TweenCore.h"

namespace Engine {

class TweenManager;

class Tween {
public:
    Tween() = default;

    // ---- makers ----
    // Tweens the value behind getter and setter from its value when the tween starts to
    // `endValue` over `duration` seconds.
    template <class T>
    static Tween To(std::type_identity_t<std::function<T()>> getter,
                    std::type_identity_t<std::function<void(const T&)>> setter, T endValue, float duration);
    // Tweens a value that lives only in the tween, from `from` to `to`, handing each step to `setter`.
    template <class T>
    static Tween Value(T from, T to, float duration, std::type_identity_t<std::function<void(const T&)>> setter);

    // ---- global operations (return how many tweens they touched) ----
    // Kills every tween, completing each first when `complete` is set (each OnComplete runs
    // once). Tweens that those callbacks create survive.
    static int KillAll(bool complete = false);
    static int KillTweensOf(const TweenTarget& target, bool complete = false);
    static int CompleteTweensOf(const TweenTarget& target);
    static int PauseTweensOf(const TweenTarget& target);
    static int PlayTweensOf(const TweenTarget& target);
    // True while some tween of `target` is alive (nested tweens do not count).
    static bool IsTweening(const TweenTarget& target);
    // Tweens alive and not nested in a sequence.
    static int ActiveCount();
    // The ease new tweens get (OutQuad unless changed) and whether they are auto-killed.
    static void SetDefaultEase(Ease ease);
    static Ease DefaultEase();
    static void SetDefaultAutoKill(bool autoKill);

    // ---- settings (chainable) ----
    Tween& SetEase(Ease ease);
    Tween& SetEase(Ease ease, float overshootOrAmplitude, float period = Easing::Default);
    // The curve maps progress 0..1 onto its keys' time range; its value is the eased progress.
    Tween& SetEase(const AnimationCurve& curve);
    Tween& SetEase(std::shared_ptr<const AnimationCurve> curve);
    Tween& SetEase(std::function<float(float)> ease);
    // `loops` passes (-1: forever; 0 counts as 1).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetDelay(float seconds);
    Tween& SetUnscaledTime(bool unscaled = true);
    Tween& SetAutoKill(bool autoKill);
    Tween& SetTarget(const TweenTarget& target);
    // The end value is added to the start value (value tweens only).
    Tween& SetRelative(bool relative = true);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    // Runs when the tween is killed (by any Kill, or by completing with auto-kill); not when
    // it is dropped because its target was destroyed, nor for tweens nested in a killed sequence.
    Tween& OnKill(std::function<void()> callback);

    // ---- control (nested tweens follow their sequence and ignore these) ----
    void Play();
    void Pause();
    void TogglePause();
    void PlayForward();
    void PlayBackwards();
    // Back to the start (values included), paused.
    void Rewind(bool includeDelay = true);
    // Rewinds and plays forward.
    void Restart(bool includeDelay = true);
    // Jumps to the end (an endless tween to the end of its current loop), runs OnComplete.
    void Complete();
    void Kill(bool complete = false);
    // Jumps to `seconds` on the timeline (loops included; the delay counts as passed).
    void Goto(float seconds, bool andPlay = false);

    // ---- state ----
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    bool IsBackwards() const;
    bool IsNested() const;
    // One loop, or the whole timeline (-1 for endless loops).
    float Duration(bool includeLoops = true) const;
    float Elapsed(bool includeLoops = true) const;
    // 0..1 of the current loop.
    float ElapsedPercentage() const;
    int CompletedLoops() const;
    const void* TargetId() const;

    bool operator==(const Tween& other) const { return _slot == other._slot && _id == other._id; }
    explicit operator bool() const { return IsActive(); }

protected:
    friend class TweenManager;
    friend class Sequence;
    friend class TransformTweens;
    Tween(uint32_t slot, uint64_t id) : _slot(slot), _id(id) {}
    Detail::TweenCore* Core() const;
    static Tween Make(Detail::TweenCore& core) { return Tween(core.slot, core.id); }
    template <class T>
    static Detail::ValueTweener<T>& NewValueTweener();
    static Detail::TweenCore& Register(std::unique_ptr<Detail::TweenCore> core);

    uint32_t _slot = 0;
    uint64_t _id = 0;
};

// ---- templates ----

template <class T>
Detail::ValueTweener<T>& Tween::NewValueTweener() {
    auto owned = std::make_unique<Detail::ValueTweener<T>>();
    auto& core = static_cast<Detail::ValueTweener<T>&>(Register(std::move(owned)));
    return core;
}

template <class T>
Tween Tween::To(std::type_identity_t<std::function<T()>> getter,
                std::type_identity_t<std::function<void(const T&)>> setter, T endValue, float duration) {
    auto& core = NewValueTweener<T>();
    core.getter = std::move(getter);
    core.setter = std::move(setter);
    core.endInput = endValue;
    core.duration = duration > 0.0f ? duration : 0.0f;
    return Make(core);
}

template <class T>
Tween Tween::Value(T from, T to, float duration, std::type_identity_t<std::function<void(const T&)>> setter) {
    auto& core = NewValueTweener<T>();
    core.getter = [from] { return from; };
    core.setter = std::move(setter);
    core.hasFrom = true;
    core.from = from;
    core.endInput = to;
    core.duration = duration > 0.0f ? duration : 0.0f;
    return Make(core);
}

}  // namespace Engine

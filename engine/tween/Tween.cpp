/*
 * Implements the tween handle, which holds only a slot and an id; the state lives in cores looked
 * up through TweenManager. Each call on a handle resolves its core again, and does nothing or
 * returns a neutral value when there is none. Settings are written straight into the core, while
 * playback control and operations by target are passed to the manager.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/TweenManager.h"

namespace Engine {
namespace {
TweenManager& M() { return TweenManager::Instance(); }
}  // namespace

Detail::TweenCore* Tween::Core() const { return M().Resolve(_slot, _id); }

Detail::TweenCore& Tween::Register(std::unique_ptr<Detail::TweenCore> core) { return M().Register(std::move(core)); }

// ---- global operations ----

int Tween::KillAll(bool complete) { return M().KillAll(complete); }

int Tween::KillTweensOf(const TweenTarget& target, bool complete) {
    return M().ForTarget(target.Id(), [complete](Detail::TweenCore& t) { M().Kill(t, complete); });
}

int Tween::CompleteTweensOf(const TweenTarget& target) {
    return M().ForTarget(target.Id(), [](Detail::TweenCore& t) { M().Complete(t); });
}

// The last argument of SetPlaying is the direction: 0 here and in Play keeps the current one,
// while PlayForward passes +1 and PlayBackwards -1.
int Tween::PauseTweensOf(const TweenTarget& target) {
    return M().ForTarget(target.Id(), [](Detail::TweenCore& t) { M().SetPlaying(t, false, 0); });
}

int Tween::PlayTweensOf(const TweenTarget& target) {
    return M().ForTarget(target.Id(), [](Detail::TweenCore& t) { M().SetPlaying(t, true, 0); });
}

bool Tween::IsTweening(const TweenTarget& target) { return M().IsTweening(target.Id()); }

int Tween::ActiveCount() { return M().ActiveCount(); }

void Tween::SetDefaultEase(Ease ease) { M().defaultEase = ease; }

Ease Tween::DefaultEase() { return M().defaultEase; }

void Tween::SetDefaultAutoKill(bool autoKill) { M().defaultAutoKill = autoKill; }

// ---- settings ----

Tween& Tween::SetEase(Ease ease) { return SetEase(ease, Easing::Default, Easing::Default); }

// Clears the curve and the custom function, so that just one kind of ease is set. The overloads
// for those two clear each other in the same way, but leave the named ease in place.
Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    if (auto* c = Core()) {
        c->ease.ease = ease;
        c->ease.overshoot = overshootOrAmplitude;
        c->ease.period = period;
        c->ease.curve.reset();
        c->ease.custom = nullptr;
    }
    return *this;
}

// Copies the curve, so later edits to the caller's object do not reach the tween. The shared_ptr
// overload shares it instead.
Tween& Tween::SetEase(const AnimationCurve& curve) { return SetEase(std::make_shared<const AnimationCurve>(curve)); }

Tween& Tween::SetEase(std::shared_ptr<const AnimationCurve> curve) {
    if (auto* c = Core()) {
        c->ease.curve = std::move(curve);
        c->ease.custom = nullptr;
    }
    return *this;
}

Tween& Tween::SetEase(std::function<float(float)> ease) {
    if (auto* c = Core()) {
        c->ease.custom = std::move(ease);
        c->ease.curve.reset();
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* c = Core()) {
        // Any negative count becomes -1, for endless looping, and 0 becomes 1.
        c->loops = loops < 0 ? -1 : std::max(1, loops);
        c->loopType = type;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto* c = Core()) c->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetUnscaledTime(bool unscaled) {
    if (auto* c = Core()) c->unscaled = unscaled;
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (auto* c = Core()) c->autoKill = autoKill;
    return *this;
}

Tween& Tween::SetTarget(const TweenTarget& target) {
    if (auto* c = Core()) c->target = target;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (auto* c = Core()) c->relative = relative;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto* c = Core()) c->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (auto* c = Core()) c->onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
    if (auto* c = Core()) c->onKill = std::move(callback);
    return *this;
}

// ---- control ----

void Tween::Play() {
    if (auto* c = Core()) M().SetPlaying(*c, true, 0);
}

void Tween::Pause() {
    if (auto* c = Core()) M().SetPlaying(*c, false, 0);
}

void Tween::TogglePause() {
    if (auto* c = Core()) M().SetPlaying(*c, !c->playing, 0);
}

void Tween::PlayForward() {
    if (auto* c = Core()) M().SetPlaying(*c, true, +1);
}

void Tween::PlayBackwards() {
    if (auto* c = Core()) M().SetPlaying(*c, true, -1);
}

void Tween::Rewind(bool includeDelay) {
    if (auto* c = Core()) M().Rewind(*c, includeDelay);
}

// A nested tween is left alone, as its parent sequence drives it. This is checked up front so that
// it is not rewound without being played.
void Tween::Restart(bool includeDelay) {
    auto* c = Core();
    if (!c || c->dead || c->parent) return;
    M().Rewind(*c, includeDelay);
    // Resolved again because the old pointer cannot be relied on after Rewind.
    if ((c = Core()) != nullptr) M().SetPlaying(*c, true, +1);
}

void Tween::Complete() {
    if (auto* c = Core()) M().Complete(*c);
}

void Tween::Kill(bool complete) {
    if (auto* c = Core()) M().Kill(*c, complete);
}

void Tween::Goto(float seconds, bool andPlay) {
    if (auto* c = Core()) M().Goto(*c, seconds, andPlay);
}

// ---- state ----

bool Tween::IsActive() const {
    auto* c = Core();
    return c && !c->dead;
}

bool Tween::IsPlaying() const {
    auto* c = Core();
    return c && !c->dead && c->playing;
}

bool Tween::IsComplete() const {
    auto* c = Core();
    return c && !c->dead && c->complete;
}

bool Tween::IsBackwards() const {
    auto* c = Core();
    return c && !c->dead && c->backwards;
}

bool Tween::IsNested() const {
    auto* c = Core();
    return c && !c->dead && c->parent;
}

// With loops included, -1 stands for endless, so callers must check for it before doing arithmetic
// with the result.
float Tween::Duration(bool includeLoops) const {
    auto* c = Core();
    if (!c || c->dead) return 0.0f;
    if (!includeLoops) return c->duration;
    return c->Infinite() ? -1.0f : static_cast<float>(c->Total());
}

float Tween::Elapsed(bool includeLoops) const {
    auto* c = Core();
    if (!c || c->dead) return 0.0f;
    // Also keeps a zero duration away from fmod, which would return NaN.
    if (includeLoops || c->duration <= 0.0f) return static_cast<float>(c->elapsed);
    // At the very end fmod would give 0. With duration 2 and 3 loops, 5 seconds elapsed reports 1,
    // while 6 reports the full 2 and not 0.
    if (!c->Infinite() && c->elapsed >= c->Total()) return c->duration;
    return static_cast<float>(std::fmod(c->elapsed, static_cast<double>(c->duration)));
}

float Tween::ElapsedPercentage() const {
    auto* c = Core();
    if (!c || c->dead) return 0.0f;
    // A zero-length tween has no fraction to compute, so it is either done or not.
    if (c->duration <= 0.0f) return c->complete ? 1.0f : 0.0f;
    return std::clamp(Elapsed(false) / c->duration, 0.0f, 1.0f);
}

int Tween::CompletedLoops() const {
    auto* c = Core();
    // The conditional covers the whole && expression: a dead or zero-length tween reports 1 if its
    // core is marked complete, otherwise 0.
    if (!c || c->dead || c->duration <= 0.0f) return c && c->complete ? 1 : 0;
    // The small addition makes up for rounding in the elapsed time: a ratio of 2.9999999995 counts
    // as 3 loops, not 2.
    int done = static_cast<int>(std::floor(c->elapsed / c->duration + 1e-9));
    // Capped at the loop count; a count that is not positive sets no cap.
    if (c->EffectiveLoops() > 0) done = std::min(done, c->EffectiveLoops());
    return done;
}

// Unlike the queries above, this does not test dead, so a killed tween still reports its target
// for as long as its core resolves.
const void* Tween::TargetId() const {
    auto* c = Core();
    return c ? c->target.Id() : nullptr;
}

}  // namespace Engine

/*
 * Forwards the controls of one sound to the AudioSourceManager playing it, for as long as the
 * handle is active. Calls reach the manager through Manager(), which turns null on expiry, so
 * reads fall back to defaults and setters do nothing. Fades and following are routines started on
 * the manager that go through the same public setters once per frame. Stop only asks the manager,
 * which then calls ExpireAndResolve back on this handle.
 */
#include "foundation/harlo/audiorig/AudioPlayControlPromise.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "foundation/harlo/audiorig/AudioSourceManager.h"

namespace Harlo::AudioRig {

namespace {

// Holds the handle by shared_ptr, so it outlives a caller that drops it in mid-fade. Time is taken
// off before the volume is set, so the first step already moves. Fading 0.5 to 0 over 2 s, after
// 0.5 s: remaining 1.5, fraction 0.25, volume 0.375.
Engine::Routine FadeRoutine(std::shared_ptr<AudioPlayControlPromise> self, float from, float to, float duration,
                            bool stopAfter) {
    float remaining = duration;
    for (;;) {
        // Written as a negation so that a NaN duration also ends the loop; a zero duration leaves
        // before the division below. The end volume is set in the step where remaining reaches 0,
        // and the stop follows one step later.
        if (!(remaining > 0.0f) || !self->IsActive()) {
            if (stopAfter) self->Stop();
            co_return;
        }
        remaining = std::max(0.0f, remaining - Engine::Time::DeltaTime());
        const float fraction = std::clamp(1.0f - remaining / duration, 0.0f, 1.0f);
        self->SetVolume(from + (to - from) * fraction);
        co_await Engine::NextFrame{};
    }
}

Engine::Routine FollowRoutine(std::shared_ptr<AudioPlayControlPromise> self, Engine::Handle<Engine::GameObject> target) {
    for (;;) {
        Engine::GameObject* followed = target.Get();
        // The target is looked up again each frame because it may vanish between steps. An object
        // whose destruction was requested can still be reachable, hence the separate test.
        if (!self->IsFollowing() || !self->IsActive() || !followed || followed->IsDestroyRequested()) co_return;
        self->PlayAt(followed->GetTransform().Position(), 1.0f);
        co_await Engine::NextFrame{};
    }
}

}  // namespace

AudioPlayControlPromise::AudioPlayControlPromise(AudioSourceManager& manager)
    : _manager(&manager), _coroutineRunner(&manager) {}

AudioSourceManager* AudioPlayControlPromise::Manager() const { return _isActive ? _manager.Get() : nullptr; }

float AudioPlayControlPromise::SpatialBlend() const {
    auto* m = Manager();
    return m ? m->SpatialBlend() : 0.0f;
}

void AudioPlayControlPromise::SetSpatialBlend(float value) {
    if (auto* m = Manager()) m->SetSpatialBlend(value);
}

float AudioPlayControlPromise::Volume() const {
    auto* m = Manager();
    return m ? m->Volume() : 0.0f;
}

void AudioPlayControlPromise::SetVolume(float value) {
    if (auto* m = Manager()) m->SetVolume(value);
}

float AudioPlayControlPromise::Pitch() const {
    auto* m = Manager();
    return m ? m->Pitch() : 1.0f;
}

void AudioPlayControlPromise::SetPitch(float value) {
    if (auto* m = Manager()) m->SetPitch(value);
}

void AudioPlayControlPromise::Stop() {
    auto* m = Manager();
    // Null both after expiry and when the manager component itself is gone.
    if (!m) {
        Engine::Log::Warning("null audio manager!!!");
        return;
    }
    // Passes itself so the manager can check that this handle still owns the source.
    m->Stop(this);
}

void AudioPlayControlPromise::StartFade(float from, float to, float duration, bool stopAfter) {
    Engine::Component* runner = _isActive ? _coroutineRunner.Get() : nullptr;
    if (!runner) {
        // Expired already: the fade ends at its first step.
        if (stopAfter) Stop();
        return;
    }
    // shared_from_this needs an owning shared_ptr, which the manager provides by creating handles
    // with make_shared.
    runner->StartRoutine(FadeRoutine(shared_from_this(), from, to, duration, stopAfter));
}

void AudioPlayControlPromise::FadeOut(float duration, bool stopAfter) { StartFade(Volume(), 0.0f, duration, stopAfter); }

void AudioPlayControlPromise::FadeIn(float duration) { StartFade(0.0f, Volume(), duration, false); }

void AudioPlayControlPromise::FadeIn(float duration, float targetVolume) { StartFade(0.0f, targetVolume, duration, false); }

IAudioPlayControlPromise& AudioPlayControlPromise::PlayAt(const glm::vec3& position, float spatial) {
    if (auto* m = Manager()) {
        m->SetSpatialBlend(spatial);
        m->PlaceAt(position);
    }
    return *this;
}

IAudioPlayControlPromise& AudioPlayControlPromise::Follow(Engine::Transform& transform) {
    SetSpatialBlend(1.0f);
    Engine::Component* runner = _isActive ? _coroutineRunner.Get() : nullptr;
    if (!runner) return *this;
    // Must be set before the routine takes its first step, which ends the following when the flag
    // is false.
    _isFollowing = true;
    runner->StartRoutine(FollowRoutine(shared_from_this(), Engine::Handle<Engine::GameObject>(&transform.Owner())));
    return *this;
}

IAudioPlayControlPromise& AudioPlayControlPromise::StopFollow() {
    _isFollowing = false;
    return *this;
}

void AudioPlayControlPromise::ExpireAndResolve() {
    if (!_isActive) return;
    // Cleared before resolving, so callbacks already see an expired handle, and a second call
    // returns early instead of resolving twice.
    _isActive = false;
    _manager.Reset();
    _coroutineRunner.Reset();
    _promise.Resolve();
}

}  // namespace Harlo::AudioRig

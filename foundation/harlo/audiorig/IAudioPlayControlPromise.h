#pragma once
// The handle of one playing sound. It controls that sound only (volume, pitch, spatial blend,
// fades, placing it in the world, following an object, stopping) and is also a promise,
// resolved without a value once, when the sound ends or is stopped. A looping sound resolves
// only when stopped. After that the handle has expired: its controls do nothing.
#include <memory>
#include <utility>

#include <glm/vec3.hpp>

#include "engine/core/Promise.h"

namespace Engine {
class Transform;
}

namespace Harlo::AudioRig {

class IAudioPlayControlPromise {
public:
    virtual ~IAudioPlayControlPromise() = default;

    virtual float SpatialBlend() const = 0;
    virtual void SetSpatialBlend(float value) = 0;
    // The sound's own volume, before the player's master volume.
    virtual float Volume() const = 0;
    virtual void SetVolume(float value) = 0;
    virtual float Pitch() const = 0;
    virtual void SetPitch(float value) = 0;
    virtual void Stop() = 0;
    // From the current own volume to 0 over `duration` seconds of game time.
    virtual void FadeOut(float duration, bool stopAfter) = 0;
    // From 0 to the own volume the sound has now.
    virtual void FadeIn(float duration) = 0;
    virtual void FadeIn(float duration, float targetVolume) = 0;
    // Sets the spatial blend and moves the source to `position`.
    virtual IAudioPlayControlPromise& PlayAt(const glm::vec3& position, float spatial) = 0;
    // Fully positional, on `transform` every frame until StopFollow, the end of the sound or
    // the removal of the followed object.
    virtual IAudioPlayControlPromise& Follow(Engine::Transform& transform) = 0;
    virtual IAudioPlayControlPromise& StopFollow() = 0;

    // The promise side.
    virtual const Engine::Promise<void>& AsPromise() const = 0;
    bool IsPending() const { return AsPromise().IsPending(); }
    template <class F>
    auto Then(F&& f) const {
        return AsPromise().Then(std::forward<F>(f));
    }
    template <class F>
    auto Finally(F&& f) const {
        return AsPromise().Finally(std::forward<F>(f));
    }
};

// What a play returns: the handle, or null when the sound did not start.
using AudioControl = std::shared_ptr<IAudioPlayControlPromise>;

}  // namespace Harlo::AudioRig

#pragma once
// The handle given out by a source manager for the sound it plays (see
// IAudioPlayControlPromise). Fades and following run as routines on the source manager, so
// they end with it.
#include <memory>

#include "engine/core/Handle.h"
#include "foundation/harlo/audiorig/IAudioPlayControlPromise.h"

namespace Engine {
class Component;
}

namespace Harlo::AudioRig {

class AudioSourceManager;

class AudioPlayControlPromise final : public IAudioPlayControlPromise,
                                      public std::enable_shared_from_this<AudioPlayControlPromise> {
public:
    explicit AudioPlayControlPromise(AudioSourceManager& manager);

    // Reads of an expired handle give 0 volume, pitch 1 and a flat blend; writes do nothing.
    float SpatialBlend() const override;
    void SetSpatialBlend(float value) override;
    float Volume() const override;
    void SetVolume(float value) override;
    float Pitch() const override;
    void SetPitch(float value) override;
    void Stop() override;
    void FadeOut(float duration, bool stopAfter) override;
    void FadeIn(float duration) override;
    void FadeIn(float duration, float targetVolume) override;
    IAudioPlayControlPromise& PlayAt(const glm::vec3& position, float spatial) override;
    IAudioPlayControlPromise& Follow(Engine::Transform& transform) override;
    IAudioPlayControlPromise& StopFollow() override;
    const Engine::Promise<void>& AsPromise() const override { return _promise; }

    bool IsActive() const { return _isActive; }
    bool IsFollowing() const { return _isFollowing; }

    // Used by the source manager: forgets the manager, then resolves.
    void ExpireAndResolve();

private:
    AudioSourceManager* Manager() const;
    void StartFade(float from, float to, float duration, bool stopAfter);

    Engine::Handle<AudioSourceManager> _manager;
    Engine::Handle<Engine::Component> _coroutineRunner;
    bool _isFollowing = false;
    bool _isActive = true;
    Engine::Promise<void> _promise;
};

}  // namespace Harlo::AudioRig

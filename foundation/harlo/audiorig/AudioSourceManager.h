#pragma once
// One pooled source of an AudioPlayer: plays one sound at a time and is free again once that
// sound's handle has expired. The engine source's volume is always the player's master volume
// times the sound's own volume.
#include <memory>

#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "foundation/harlo/audiorig/AudioPlayControlPromise.h"

namespace Harlo::AudioRig {

class AudioPlayer;

class AudioSourceManager : public Engine::Component {
public:
    // Only links the two.
    void Initialize(Engine::Audio::AudioSource* audioSource, AudioPlayer* audioPlayer);

    // Throws "Already playing" while a handle is current (the player never asks a busy source).
    std::shared_ptr<AudioPlayControlPromise> Play(Engine::Audio::AudioClipPtr clip, float volume, bool loop,
                                                  float spatial);
    // Stops the sound of `requestingControlPromise` when it is the current one; otherwise logs
    // "Requesting audio controller has expired" and leaves the source playing.
    void Stop(const IAudioPlayControlPromise* requestingControlPromise);
    void PlaceAt(const glm::vec3& worldPosition);

    float Volume() const { return _volume; }
    void SetVolume(float volume);
    float Pitch() const;
    void SetPitch(float pitch);
    float SpatialBlend() const;
    void SetSpatialBlend(float blend);

    bool IsPlaying() const { return _currentPromise != nullptr; }
    const std::shared_ptr<AudioPlayControlPromise>& CurrentPromise() const { return _currentPromise; }
    Engine::Audio::AudioSource* Source() const { return _audioSource.Get(); }

    void Update() override;
    // A source that goes away ends its sound: the handle expires and resolves.
    void OnDestroy() override;

private:
    void ApplyVolume();
    void ExpireCurrent();

    std::shared_ptr<AudioPlayControlPromise> _currentPromise;
    Engine::Handle<Engine::Audio::AudioSource> _audioSource;
    Engine::Handle<AudioPlayer> _audioPlayer;
    uint64_t _lastMasterVolumeRevision = 0;
    float _volume = 1.0f;
};

}  // namespace Harlo::AudioRig

#pragma once
// A fixed pool of audio sources under this component's object; every play takes the first
// free source in pool order and returns the sound's handle, or null when all are busy (the
// warning "No available audio sources"; the pool never grows). A master volume applies on
// top of every sound's own volume: new sounds take it at once, playing ones within a frame.
//
// Settings are read when the component wakes (create the object inactive, set them, then
// activate it), where the pool is built unless it exists already.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "foundation/harlo/audiorig/IAudioPlayControlPromise.h"

namespace Harlo::AudioRig {

class AudioSourceManager;

class AudioPlayer : public Engine::Component {
public:
    // ---- settings ----
    // Every pooled source is routed here (when set).
    Engine::Audio::AudioMixerGroupPtr outputGroup;
    // Copied for each pooled source (when set): its object's name and its source settings.
    Engine::Handle<Engine::Audio::AudioSource> audioSourceTemplate;
    int sourceCount = 5;
    bool isMain = true;

    // A missing clip logs "Requested play of null audio clip" and gives null.
    AudioControl Play(Engine::Audio::AudioClipPtr clip);
    AudioControl Play(Engine::Audio::AudioClipPtr clip, float volume);
    AudioControl Play(Engine::Audio::AudioClipPtr clip, float volume, bool loop, float spatial);
    AudioControl PlayLoop(Engine::Audio::AudioClipPtr clip);
    // Fully positional at `position`.
    AudioControl Play(Engine::Audio::AudioClipPtr clip, const glm::vec3& position);

    float MasterVolume() const { return _masterVolume; }
    void SetMasterVolume(float volume);
    // The game time of the last assignment of MasterVolume.
    float LastVolumeUpdate() const { return _lastVolumeUpdate; }
    // Counts assignments of MasterVolume; sources re-apply the volume when it moves (the game
    // time alone cannot tell two assignments of one frame apart).
    uint64_t MasterVolumeRevision() const { return _masterVolumeRevision; }
    bool IsInitialized() const { return _isInitialized; }
    const std::vector<AudioSourceManager*>& SourceManagers() const { return _audioSourceManagers; }

    static AudioPlayer* Main() { return _main; }

    void Awake() override;
    void OnDestroy() override;

private:
    void Initialize();

    std::vector<AudioSourceManager*> _audioSourceManagers;
    float _masterVolume = 1.0f;
    float _lastVolumeUpdate = 0.0f;
    uint64_t _masterVolumeRevision = 0;
    bool _isInitialized = false;
    static inline AudioPlayer* _main = nullptr;
};

}  // namespace Harlo::AudioRig

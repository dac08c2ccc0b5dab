/*
 * Builds a fixed set of child objects, each with an engine source and an AudioSourceManager, and
 * hands a play to the first manager without a current handle. The shorter overloads all end in the
 * four-argument Play, which builds the pool itself when Awake has not done so yet. The master
 * volume is only stored here with a revision count; the managers notice a new revision in their
 * Update and rescale their sources.
 */
#include "foundation/harlo/audiorig/AudioPlayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "foundation/harlo/audiorig/AudioSourceManager.h"

namespace Harlo::AudioRig {

void AudioPlayer::Awake() {
    // A second main player removes its whole object and returns before building a pool, leaving
    // the first one registered.
    if (isMain && _main && _main != this) {
        Engine::Log::Error("Duplicate Main AudioPlayer (main: " + _main->GetGameObject().Name() + ")");
        Engine::Destroy(&GetGameObject());
        return;
    }
    if (isMain) _main = this;
    if (!_isInitialized) Initialize();
}

void AudioPlayer::OnDestroy() {
    // The test keeps a destroyed duplicate from unregistering the real main player.
    if (_main == this) _main = nullptr;
}

void AudioPlayer::Initialize() {
    _audioSourceManagers.clear();
    for (int i = 0; i < sourceCount; ++i) {
        Engine::Audio::AudioSource* templateSource = audioSourceTemplate.Get();
        auto* object =
            Engine::GameObject::Create(templateSource ? templateSource->GetGameObject().Name() : "AudioSource", &GetGameObject());
        auto* source = object->AddComponent<Engine::Audio::AudioSource>();
        if (templateSource) source->CopySettingsFrom(*templateSource);
        // A template keeps its own group unless the player names one.
        if (outputGroup || !templateSource) source->SetOutputAudioMixerGroup(outputGroup);
        auto* manager = object->AddComponent<AudioSourceManager>();
        manager->Initialize(source, this);
        _audioSourceManagers.push_back(manager);
    }
    _isInitialized = true;
}

AudioControl AudioPlayer::Play(Engine::Audio::AudioClipPtr clip, float volume, bool loop, float spatial) {
    if (!_isInitialized) Initialize();
    // Busy means the manager holds a handle, not that the engine source is audible: a sound that
    // ran out keeps its slot until the manager's Update expires it.
    for (AudioSourceManager* manager : _audioSourceManagers)
        if (!manager->IsPlaying()) return manager->Play(std::move(clip), volume, loop, spatial);
    Engine::Log::Warning("No available audio sources");
    return nullptr;
}

AudioControl AudioPlayer::Play(Engine::Audio::AudioClipPtr clip) {
    if (!clip) {
        Engine::Log::Error("Requested play of null audio clip");
        return nullptr;
    }
    return Play(std::move(clip), 1.0f, false, 0.0f);
}

AudioControl AudioPlayer::Play(Engine::Audio::AudioClipPtr clip, float volume) {
    return Play(std::move(clip), volume, false, 0.0f);
}

AudioControl AudioPlayer::PlayLoop(Engine::Audio::AudioClipPtr clip) { return Play(std::move(clip), 1.0f, true, 0.0f); }

AudioControl AudioPlayer::Play(Engine::Audio::AudioClipPtr clip, const glm::vec3& position) {
    if (!clip) {
        Engine::Log::Error("Requested play of null audio clip");
        return nullptr;
    }
    // Starts fully positional, then moves the source. The control is null when every source is
    // busy.
    AudioControl control = Play(std::move(clip), 1.0f, false, 1.0f);
    if (control) control->PlayAt(position, 1.0f);
    return control;
}

void AudioPlayer::SetMasterVolume(float volume) {
    _masterVolume = volume;
    _lastVolumeUpdate = static_cast<float>(Engine::Time::GameTime());
    ++_masterVolumeRevision;
}

}  // namespace Harlo::AudioRig

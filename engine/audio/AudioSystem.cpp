#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMath.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace Engine::Audio {
namespace {

struct AudioState {
    std::unique_ptr<IAudioBackend> backend = std::make_unique<NullAudioBackend>();
    std::vector<AudioSource*> sources;
    std::vector<AudioListener*> listeners;
    HookId hook = 0;
    float masterVolume = 1.0f;
    bool muted = false;
};

// Never destroyed: sources may unregister from their destructors during static destruction.
AudioState& AudioSystemStatics() {
    static AudioState* s = new AudioState;
    return *s;
}

// The master volume and mute start again with every runtime (the backend stays: the launcher
// installs it once for the process).
[[maybe_unused]] const bool g_resetRegisteredAudioSystem = [] {
    Runtime::AddResetHandler("Audio master", [] {
        AudioSystemStatics().masterVolume = 1.0f;
        AudioSystemStatics().muted = false;
    });
    return true;
}();

template <class T>
void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// The hook lives only while some source is enabled, so a runtime torn down (which disables
// every component first) leaves no hook behind and the next runtime starts clean.
void SyncHook() {
    auto& s = AudioSystemStatics();
    if (!s.sources.empty() && s.hook == 0) {
        s.hook = FrameLoop::AddHook(LoopPhase::EarlyUpdate, "Audio", [] { AudioSystem::Update(Time::UnscaledDeltaTime()); });
    } else if (s.sources.empty() && s.hook != 0) {
        FrameLoop::RemoveHook(s.hook);
        s.hook = 0;
    }
}

}  // namespace

void AudioSystem::SetBackend(std::unique_ptr<IAudioBackend> backend) {
    AudioSystemStatics().backend = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}

IAudioBackend& AudioSystem::Backend() { return *AudioSystemStatics().backend; }

const std::vector<AudioSource*>& AudioSystem::Sources() { return AudioSystemStatics().sources; }

AudioListener* AudioSystem::ActiveListener() {
    auto& l = AudioSystemStatics().listeners;
    return l.empty() ? nullptr : l.front();
}

float AudioSystem::MasterVolume() { return AudioSystemStatics().masterVolume; }
void AudioSystem::SetMasterVolume(float volume) { AudioSystemStatics().masterVolume = ClampFinite(volume, 0.0f, 1.0f); }
bool AudioSystem::Muted() { return AudioSystemStatics().muted; }
void AudioSystem::SetMuted(bool muted) { AudioSystemStatics().muted = muted; }
float AudioSystem::MasterGain() { return AudioSystemStatics().muted ? 0.0f : AudioSystemStatics().masterVolume; }

void AudioSystem::Update(double unscaledDeltaSeconds) {
    auto& s = AudioSystemStatics();
    s.backend->Update(s.sources, ActiveListener(), unscaledDeltaSeconds);
}

void AudioSystem::Register(AudioSource* source) {
    auto& list = AudioSystemStatics().sources;
    if (std::find(list.begin(), list.end(), source) == list.end()) list.push_back(source);
    SyncHook();
}

void AudioSystem::Unregister(AudioSource* source) {
    auto& s = AudioSystemStatics();
    const size_t before = s.sources.size();
    Erase(s.sources, source);
    SyncHook();
    // No frame will tell the backend any more: tell it now.
    if (before > 0 && s.sources.empty()) s.backend->Update(s.sources, ActiveListener(), 0.0);
}

void AudioSystem::RegisterListener(AudioListener* listener) {
    auto& list = AudioSystemStatics().listeners;
    if (std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
}

void AudioSystem::UnregisterListener(AudioListener* listener) { Erase(AudioSystemStatics().listeners, listener); }

}  // namespace Engine::Audio

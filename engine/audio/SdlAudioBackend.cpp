#include "engine/audio/SdlAudioBackend.h"

#include <SDL2/SDL.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SourceVoice.h"
#include "engine/core/Log.h"

namespace Engine::Audio {

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(const AudioDeviceSettings& settings, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = std::string("no audio output: ") + SDL_GetError();
        return nullptr;
    }
    const int rate = settings.sampleRate > 0 && settings.sampleRate <= 384000 ? settings.sampleRate : 48000;
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend(rate));  // quits the subsystem if dropped
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = Uint16(settings.bufferFrames > 0 && settings.bufferFrames <= 32768 ? settings.bufferFrames : 1024);
    want.callback = &SdlAudioBackend::Callback;
    want.userdata = backend.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts the mixer's format to the device's own. The device
    // opens paused, so the callback runs only once the backend is complete.
    backend->_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (backend->_device == 0) {
        if (error) *error = std::string("cannot open the audio device: ") + SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    backend->_driver = driver ? driver : "";
    return backend;
}

SdlAudioBackend::SdlAudioBackend(int sampleRate) : _mixer(sampleRate) {}

SdlAudioBackend::~SdlAudioBackend() {
    if (_device != 0) SDL_CloseAudioDevice(_device);  // waits for a callback in progress to return
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::Callback(void* self, unsigned char* stream, int bytes) {
    auto* backend = static_cast<SdlAudioBackend*>(self);
    backend->_mixer.Render(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
}

void SdlAudioBackend::Update(const std::vector<AudioSource*>& sources, const AudioListener* listener,
                             double unscaledDeltaSeconds) {
    MixSnapshot snapshot;
    std::vector<AudioSource*> voiced;
    const float master = AudioSystem::MasterGain();
    for (AudioSource* source : sources) {
        if (auto voice = VoiceFor(*source, listener, master)) {
            snapshot.voices.push_back(std::move(*voice));
            voiced.push_back(source);
        }
    }
    for (AudioSource* source : sources) source->AdvancePlayback(unscaledDeltaSeconds);
    // A source that reached the end of its clip just now: the device, a little behind, plays
    // the rest of it.
    for (size_t i = 0; i < voiced.size(); ++i)
        if (!voiced[i]->IsPlaying() && voiced[i]->Cue() == snapshot.voices[i].cue) snapshot.voices[i].release = true;
    _mixer.Submit(std::move(snapshot));
    if (!_started) {
        _started = true;
        SDL_PauseAudioDevice(_device, 0);
    }
}

}  // namespace Engine::Audio

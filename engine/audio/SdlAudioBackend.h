#pragma once
// The audio backend of a device: SDL2 audio output (48 kHz stereo float asked for; SDL
// converts to whatever the device takes). It keeps time as the null backend does, so sources
// end and loop on the main thread's clock, and each frame hands the mixer a snapshot of the
// playing sources taken before their positions move on (a source played during a frame starts
// from its beginning). The device is opened paused and starts with the first snapshot; the
// audio thread renders from the mixer and never waits on the frame.
//
// The SDL driver is SDL's choice unless SDL_AUDIODRIVER names one; SDL's "disk" driver
// (SDL_DISKAUDIOFILE the file, SDL_DISKAUDIODELAY=0 not to pace on the wall clock) writes
// the device's samples to a file.
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixer.h"

namespace Engine::Audio {

struct AudioDeviceSettings {
    int sampleRate = 48000;
    int bufferFrames = 1024;  // the device's block; SDL may round it
};

class SdlAudioBackend final : public IAudioBackend {
public:
    // Opens the default output device (initialising SDL's audio subsystem). Null when there
    // is none or it cannot be opened; `error` then says why.
    static std::unique_ptr<SdlAudioBackend> Open(const AudioDeviceSettings& settings, std::string* error = nullptr);
    // Closes the device and shuts the audio subsystem down again.
    ~SdlAudioBackend() override;

    void Update(const std::vector<AudioSource*>& sources, const AudioListener* listener,
                double unscaledDeltaSeconds) override;

    int SampleRate() const { return _mixer.SampleRate(); }
    const std::string& DriverName() const { return _driver; }

private:
    explicit SdlAudioBackend(int sampleRate);
    static void Callback(void* self, unsigned char* stream, int bytes);

    AudioMixer _mixer;
    unsigned _device = 0;
    std::string _driver;
    bool _started = false;
};

}  // namespace Engine::Audio

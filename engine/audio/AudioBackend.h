#pragma once
// The output side of the audio system. A backend is told once per frame how much output
// time has passed and which sources exist; it moves their play positions on (and, for a
// real device, mixes them).
#include <vector>

namespace Engine::Audio {

class AudioSource;
class AudioListener;

class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;
    // Runs once per frame before the components' Update. `sources` are the enabled sources
    // in the order they were enabled; `listener` may be null. A backend must not enable,
    // disable or destroy components from here.
    virtual void Update(const std::vector<AudioSource*>& sources, const AudioListener* listener,
                        double unscaledDeltaSeconds) = 0;
};

// Makes no sound: it only keeps time, so clips end and loops wrap as they would on a
// device. The dedicated server and the tests run with it.
class NullAudioBackend final : public IAudioBackend {
public:
    void Update(const std::vector<AudioSource*>& sources, const AudioListener* listener,
                double unscaledDeltaSeconds) override;
};

}  // namespace Engine::Audio

#pragma once
// The process-wide audio state: the enabled sources and listeners and the output backend.
//
// While any source is enabled, a frame-loop hook (LoopPhase::EarlyUpdate, so before every
// component's Update) hands the backend the frame's unscaled delta. Unscaled on purpose:
// sound plays on in real time while the game's time scale is 0, as it does on a device.
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace Engine::Audio {

class AudioSource;
class AudioListener;

class AudioSystem {
public:
    // Replaces the backend; null restores the null backend.
    static void SetBackend(std::unique_ptr<IAudioBackend> backend);
    static IAudioBackend& Backend();

    static const std::vector<AudioSource*>& Sources();
    static AudioListener* ActiveListener();

    // Advances every source by `unscaledDeltaSeconds` through the backend (the hook calls this).
    static void Update(double unscaledDeltaSeconds);

    // Used by the components.
    static void Register(AudioSource* source);
    static void Unregister(AudioSource* source);
    static void RegisterListener(AudioListener* listener);
    static void UnregisterListener(AudioListener* listener);
};

}  // namespace Engine::Audio

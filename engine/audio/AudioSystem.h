#pragma once
// The process-wide audio state: the enabled sources and listeners and the output backend.
//
// While any source is enabled, a frame-loop hook (LoopPhase::EarlyUpdate, so before every
// component's Update) hands the backend the frame's unscaled delta. Unscaled on purpose:
// sound plays on in real time while the game's time scale is 0, as it does on a device.
// When the last enabled source goes, the backend is told at once (an update with no sources
// and no time), so that an output device falls silent without waiting for a frame.
//
// The master volume and mute scale everything an output backend plays; they do not change
// any source's own settings or play state; each runtime starts at full volume, unmuted.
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

    static float MasterVolume();
    // Clamped to 0..1 (a non-finite value counts as 0).
    static void SetMasterVolume(float volume);
    static bool Muted();
    static void SetMuted(bool muted);
    // What an output backend multiplies every source by: 0 when muted, else the master volume.
    static float MasterGain();

    // Advances every source by `unscaledDeltaSeconds` through the backend (the hook calls this).
    static void Update(double unscaledDeltaSeconds);

    // Used by the components.
    static void Register(AudioSource* source);
    static void Unregister(AudioSource* source);
    static void RegisterListener(AudioListener* listener);
    static void UnregisterListener(AudioListener* listener);
};

}  // namespace Engine::Audio

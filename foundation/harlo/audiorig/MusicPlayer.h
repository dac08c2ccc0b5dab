#pragma once
// One looping track on the AudioPlayer of the same object, replaced with a cross-fade.
#include "engine/audio/AudioClip.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "foundation/harlo/audiorig/IAudioPlayControlPromise.h"

namespace Harlo::AudioRig {

class AudioPlayer;

class MusicPlayer : public Engine::Component {
public:
    // ---- settings (read when the component wakes) ----
    bool isMain = true;
    Engine::Audio::AudioClipPtr defaultTrack;
    float musicVolume = 0.5f;
    // Has no effect in a built program.
    bool silenceInEditor = true;
    float crossfadeDuration = 3.0f;

    // Ends the current track first; with `fade` the new one fades in over crossfadeDuration.
    void BeginMusic(Engine::Audio::AudioClipPtr musicClip, bool fade);
    // The default track, cross-faded when a track was playing, at full volume at once otherwise.
    void BeginMusic();
    // Fades the current track out over crossfadeDuration and stops it.
    void EndMusic();

    const AudioControl& CurrentAudioControl() const { return _currentAudioControl; }
    static MusicPlayer* Main() { return _main; }

    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Handle<AudioPlayer> _audioPlayer;
    AudioControl _currentAudioControl;
    static inline MusicPlayer* _main = nullptr;
};

}  // namespace Harlo::AudioRig

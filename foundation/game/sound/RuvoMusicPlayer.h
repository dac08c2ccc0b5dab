#pragma once
// The game's music: one looping track of three (lobby, regular match, intense match) on the
// AudioPlayer of the same object. A new track starts at full volume at once while the old one
// fades out over 0.2 s on another source. The player's master volume follows the music
// setting every frame, so turning music off silences the track without stopping it.
#include "engine/audio/AudioClip.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "foundation/game/sound/RuvoMusicType.h"
#include "foundation/harlo/audiorig/AudioPlayer.h"
#include "contracts/lobby/ISettingsListener.h"

namespace Ruvo::Sounds {

class RuvoMusicPlayer : public Engine::Component, public ISettingsListener {
public:
    static constexpr float FadeOutDuration = 0.2f;

    // ---- settings ----
    Engine::Audio::AudioClipPtr lobbyMusic;
    Engine::Audio::AudioClipPtr matchMusicNormal;
    Engine::Audio::AudioClipPtr matchMusicIntense;
    float musicVolume = 0.5f;
    // Has no effect in a built program.
    bool silenceInEditor = true;

    void BeginMusic(RuvoMusicType musicType);
    void EndMusic();
    void EndMusicImmediate();
    // On: the lobby track; off: the music fades out.
    void OnMusicToggled(bool isOn) override;

    const Harlo::AudioRig::AudioControl& CurrentAudioControl() const { return _currentAudioControl; }

    void Update() override;

private:
    Engine::Handle<Harlo::AudioRig::AudioPlayer> _audioPlayer;
    Harlo::AudioRig::AudioControl _currentAudioControl;
};

}  // namespace Ruvo::Sounds

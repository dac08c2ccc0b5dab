/*
 * Holds at most one track at a time: starting one first lets go of the current one, and ending
 * fades or cuts it. The shared control is empty when nothing is held, which turns a repeated end
 * into a no-op.
 */
#include "foundation/game/sound/RuvoMusicPlayer.h"

#include "foundation/game/AccountSettings.h"

namespace Ruvo::Sounds {

void RuvoMusicPlayer::BeginMusic(RuvoMusicType musicType) {
    // Runs before the type is examined, so a value outside the three ends the music and starts
    // nothing.
    if (_currentAudioControl) EndMusic();
    if (!_audioPlayer) _audioPlayer = GetComponent<Harlo::AudioRig::AudioPlayer>();
    Engine::Audio::AudioClipPtr track;
    switch (musicType) {
        case RuvoMusicType::MatchIntense: track = matchMusicIntense; break;
        case RuvoMusicType::MatchRegular: track = matchMusicNormal; break;
        case RuvoMusicType::Lobby: track = lobbyMusic; break;
        default: return;
    }
    if (auto* player = _audioPlayer.Get()) _currentAudioControl = player->Play(track, musicVolume, true, 0.0f);
}

void RuvoMusicPlayer::EndMusic() {
    if (!_currentAudioControl) return;
    _currentAudioControl->FadeOut(FadeOutDuration, true);
    // Released while the fade still runs, so a following EndMusicImmediate no longer reaches the
    // fading track.
    _currentAudioControl.reset();
}

void RuvoMusicPlayer::EndMusicImmediate() {
    if (!_currentAudioControl) return;
    _currentAudioControl->Stop();
    _currentAudioControl.reset();
}

void RuvoMusicPlayer::OnMusicToggled(bool isOn) {
    if (isOn)
        BeginMusic(RuvoMusicType::Lobby);
    else
        EndMusic();
}

void RuvoMusicPlayer::Update() {
    if (auto* player = _audioPlayer.Get()) player->SetMasterVolume(Settings::AccountSettings::Music().Value() ? 1.0f : 0.0f);
}

}  // namespace Ruvo::Sounds

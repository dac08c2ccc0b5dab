/*
 * Keeps the handle of the current looping track and changes tracks by letting the old one fade out
 * on its pooled source while the new one starts on another.
 */
#include "foundation/harlo/audiorig/MusicPlayer.h"

#include "engine/core/Log.h"
#include "foundation/harlo/audiorig/AudioPlayer.h"

namespace Harlo::AudioRig {

void MusicPlayer::Awake() {
    if (!isMain) return;
    if (_main && _main != this) {
        Engine::Log::Error("Duplicate Main MusicPlayer");
        Engine::Destroy(&GetGameObject());
        return;
    }
    _main = this;
}

void MusicPlayer::OnDestroy() {
    if (_main == this) _main = nullptr;
}

void MusicPlayer::BeginMusic(Engine::Audio::AudioClipPtr musicClip, bool fade) {
    if (_currentAudioControl) EndMusic();
    _audioPlayer = GetComponent<AudioPlayer>();
    AudioPlayer* player = _audioPlayer.Get();
    if (!player) return;
    _currentAudioControl = player->Play(std::move(musicClip), musicVolume, true, 0.0f);
    // The fade's target is the volume just passed to Play, musicVolume.
    if (_currentAudioControl && fade) _currentAudioControl->FadeIn(crossfadeDuration);
}

void MusicPlayer::BeginMusic() { BeginMusic(defaultTrack, _currentAudioControl != nullptr); }

void MusicPlayer::EndMusic() {
    if (!_currentAudioControl) return;
    // Dropping the handle afterwards does not cut the sound, since the manager and the fade
    // routine hold it too.
    _currentAudioControl->FadeOut(crossfadeDuration, true);
    _currentAudioControl.reset();
}

}  // namespace Harlo::AudioRig

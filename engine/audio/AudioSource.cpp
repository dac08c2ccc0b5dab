/*
 * Keeps a source's settings and its play clock on the main thread. Play, SetTime and a change of
 * clip each take a new cue, which tells the mixer to start a new voice, while volume or pitch
 * changes keep the cue. AdvancePlayback moves the clock and stops or wraps it at the clip's end.
 * The source is registered with AudioSystem while enabled, and the destructor unregisters it again
 * so no pointer to it is left there.
 */
#include "engine/audio/AudioSource.h"

#include <cmath>

#include "engine/audio/AudioMath.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace Engine::Audio {
namespace {
// Main thread only, as every component call is.
uint64_t NextCue() {
    static uint64_t last = 0;
    // The first cue is 1, so 0, the default in MixVoice, is never handed out.
    return ++last;
}
}  // namespace

AudioSource::~AudioSource() { AudioSystem::Unregister(this); }

void AudioSource::SetClip(AudioClipPtr clip) {
    // Setting the same clip again must not interrupt playback.
    if (clip == _clip) return;
    Stop();
    _clip = std::move(clip);
    _cue = NextCue();
}

void AudioSource::SetVolume(float volume) { _volume = ClampFinite(volume, 0.0f, 1.0f); }
void AudioSource::SetPitch(float pitch) { _pitch = ClampFinite(pitch, 0.0f, 3.0f); }
void AudioSource::SetSpatialBlend(float blend) { _spatialBlend = ClampFinite(blend, 0.0f, 1.0f); }

void AudioSource::SetMinDistance(float distance) {
    _minDistance = ClampFinite(distance, MinimumDistance, MaximumDistance);
    // Keeps minimum <= maximum by pushing the maximum up: a minimum of 600 against a maximum of
    // 500 makes both 600. SetMaxDistance never lowers the minimum, it raises its own value
    // instead.
    _maxDistance = std::max(_maxDistance, _minDistance);
}

void AudioSource::SetMaxDistance(float distance) {
    _maxDistance = std::max(ClampFinite(distance, MinimumDistance, MaximumDistance), _minDistance);
}

void AudioSource::Play() {
    if (!_clip) return;
    if (!IsActiveAndEnabled()) {
        Log::Warning("Audio: cannot play \"" + _clip->Name() + "\" on a disabled audio source");
        return;
    }
    _time = 0.0;
    _paused = false;
    _playing = true;
    // Playing a source that already plays restarts it; with the old cue the mixer would keep its
    // position.
    _cue = NextCue();
}

void AudioSource::Stop() {
    _playing = false;
    _paused = false;
    _time = 0.0;
}

void AudioSource::Pause() {
    if (_playing) _paused = true;
}

void AudioSource::UnPause() { _paused = false; }

void AudioSource::SetTime(float seconds) {
    const float length = _clip ? _clip->Length() : 0.0f;
    // Without a clip the length is 0, so the time becomes 0. Playing and paused flags are left
    // alone.
    _time = ClampFinite(seconds, 0.0f, length);
    _cue = NextCue();
}

float AudioSource::EffectiveVolume() const {
    if (_mute) return 0.0f;
    return _volume * (_outputGroup ? _outputGroup->Volume() : 1.0f);
}

void AudioSource::CopySettingsFrom(const AudioSource& other) {
    if (&other == this) return;
    // Goes through SetClip so that a different clip stops playback; the play state itself is not
    // copied.
    SetClip(other._clip);
    _volume = other._volume;
    _pitch = other._pitch;
    _loop = other._loop;
    _spatialBlend = other._spatialBlend;
    _minDistance = other._minDistance;
    _maxDistance = other._maxDistance;
    _rolloff = other._rolloff;
    _mute = other._mute;
    _outputGroup = other._outputGroup;
}

void AudioSource::AdvancePlayback(double seconds) {
    // Written as a negated comparison so that a NaN step is rejected too.
    if (!IsPlaying() || !_clip || !(seconds > 0.0)) return;
    _time += seconds * _pitch;
    const double length = _clip->Length();
    if (_time < length) return;
    if (!_loop) {
        Stop();
    } else if (length > 0.0) {
        // With a 2 second clip, 2.25 wraps to 0.25, and a step spanning several passes wraps just
        // as well. The cue stays, as the mixer wraps its own position.
        _time = std::fmod(_time, length);
    } else {
        _time = 0.0;  // a looping clip of no length plays on at position 0 until stopped
    }
}

void AudioSource::OnEnable() { AudioSystem::Register(this); }

void AudioSource::OnDisable() {
    // Re-enabling therefore leaves the source silent until Play is called.
    Stop();
    AudioSystem::Unregister(this);
}

void AudioSource::OnDestroy() { AudioSystem::Unregister(this); }

}  // namespace Engine::Audio

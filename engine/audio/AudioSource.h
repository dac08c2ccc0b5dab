#pragma once
// A sound emitter on a scene object. The source plays one clip at a time; the output
// backend advances its play position once per frame (see AudioSystem.h).
//
//  - Play() starts the clip from the beginning (also when it was playing or paused). A
//    source without a clip, or one that is not active-and-enabled, does not start.
//  - A non-looping clip stops by itself once its length has been played: IsPlaying turns
//    false and Time goes back to 0. A looping clip wraps around until stopped.
//  - Pause() keeps the position and IsPlaying is false while paused; UnPause() resumes.
//  - Disabling the component or deactivating its object stops the source (it does not
//    resume on re-enabling).
//  - Sources never start by themselves: there is no play-on-creation.
//
// Spatial sound: a source with a spatial blend above 0 is attenuated by its distance d from
// the active listener (see AudioMath.h, DistanceAttenuation):
//  - Logarithmic (the default): 1 up to MinDistance, then MinDistance / d, held at its value
//    at MaxDistance beyond it (so twice the minimum distance plays at half the volume);
//  - Linear: 1 up to MinDistance, falling in a straight line to 0 at MaxDistance.
// The blend mixes the flat and the attenuated volume: 1 + (attenuation - 1) * blend. The
// blended part is also panned by the side of the listener the source is on. Without an
// active listener every source plays flat.
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Object.h"

namespace Engine::Audio {

enum class AudioRolloffMode { Logarithmic, Linear };

class AudioSource : public Component {
public:
    ~AudioSource() override;

    const AudioClipPtr& Clip() const { return _clip; }
    // Assigning another clip stops the source.
    void SetClip(AudioClipPtr clip);

    float Volume() const { return _volume; }
    // Clamped to 0..1.
    void SetVolume(float volume);
    float Pitch() const { return _pitch; }
    // Playback speed, clamped to 0..3 (reverse playback is not supported; 0 holds the position).
    void SetPitch(float pitch);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    // 0 plays flat (2D), 1 fully positional (3D); clamped to 0..1.
    float SpatialBlend() const { return _spatialBlend; }
    void SetSpatialBlend(float blend);
    // Distances in world units; MinDistance is at least 0.01 and MaxDistance at least
    // MinDistance (each setter keeps that order by clamping the value it is given).
    float MinDistance() const { return _minDistance; }
    void SetMinDistance(float distance);
    float MaxDistance() const { return _maxDistance; }
    void SetMaxDistance(float distance);
    AudioRolloffMode RolloffMode() const { return _rolloff; }
    void SetRolloffMode(AudioRolloffMode mode) { _rolloff = mode; }
    bool Mute() const { return _mute; }
    void SetMute(bool mute) { _mute = mute; }
    const AudioMixerGroupPtr& OutputAudioMixerGroup() const { return _outputGroup; }
    void SetOutputAudioMixerGroup(AudioMixerGroupPtr group) { _outputGroup = std::move(group); }

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying() const { return _playing && !_paused; }
    bool IsPaused() const { return _playing && _paused; }

    // The play position in seconds, 0..clip length.
    float Time() const { return static_cast<float>(_time); }
    // Clamped to 0..clip length (0 without a clip).
    void SetTime(float seconds);

    // What the listener hears before any spatial attenuation: 0 when muted, otherwise the
    // volume times the output group's volume.
    float EffectiveVolume() const;

    // Copies the settings of a template source (clip, volume, pitch, loop, spatial blend,
    // distances and rolloff, mute, output group); the play state is not copied.
    void CopySettingsFrom(const AudioSource& other);

    // Backend use: moves the play position on by `seconds` of output time, scaled by the
    // pitch; ends or wraps the clip at its length.
    void AdvancePlayback(double seconds);
    // Backend use: a number that changes whenever the play position jumps (Play, SetTime, a
    // new clip), unique in the process; a mixer keeps playing a voice while it stays the same.
    uint64_t Cue() const { return _cue; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    AudioClipPtr _clip;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _loop = false;
    float _spatialBlend = 0.0f;
    float _minDistance = 1.0f;
    float _maxDistance = 500.0f;
    AudioRolloffMode _rolloff = AudioRolloffMode::Logarithmic;
    bool _mute = false;
    AudioMixerGroupPtr _outputGroup;
    bool _playing = false;
    bool _paused = false;
    double _time = 0.0;
    uint64_t _cue = 0;
};

}  // namespace Engine::Audio

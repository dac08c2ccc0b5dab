#pragma once
// What a playing source sounds like this frame, as a mixer voice: its cue, clip and play
// position, and its final stereo gains (effective volume times the master gain, times the
// spatial part's distance attenuation and pan; see AudioSource.h).
#include <optional>

#include "engine/audio/AudioMixer.h"

namespace Engine::Audio {

class AudioSource;
class AudioListener;

struct StereoGains {
    float left = 1.0f;
    float right = 1.0f;
};

// The gains of `source` heard by `listener` (null: flat), scaled by `masterGain`.
StereoGains GainsFor(const AudioSource& source, const AudioListener* listener, float masterGain);

// Nothing when the source is not playing or its clip has no samples.
std::optional<MixVoice> VoiceFor(const AudioSource& source, const AudioListener* listener, float masterGain);

}  // namespace Engine::Audio

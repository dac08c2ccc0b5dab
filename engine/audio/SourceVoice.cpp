/*
 * Reduces a playing source to the plain values a mixer needs. VoiceFor gives nothing for a source
 * that is not playing or has no samples, and otherwise takes the left and right gains from
 * GainsFor; a muted source still gets a voice, with gains of 0.
 */
#include "engine/audio/SourceVoice.h"

#include <glm/glm.hpp>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMath.h"
#include "engine/audio/AudioSource.h"

namespace Engine::Audio {

StereoGains GainsFor(const AudioSource& source, const AudioListener* listener, float masterGain) {
    float gain = ClampFinite(masterGain, 0.0f, 1.0f) * source.EffectiveVolume();
    const float blend = source.SpatialBlend();
    float pan = 0.0f;  // -1 fully left, 1 fully right
    if (listener && blend > 0.0f && gain > 0.0f) {
        const Transform& ear = listener->GetTransform();
        const glm::vec3 offset = source.GetTransform().Position() - ear.Position();
        const float distance = glm::length(offset);
        const float attenuation =
            DistanceAttenuation(source.RolloffMode(), source.MinDistance(), source.MaxDistance(), distance);
        gain *= 1.0f + (attenuation - 1.0f) * blend;
        // At the listener's own position there is no direction to divide out, so the pan stays
        // centred.
        if (distance > 1e-6f && std::isfinite(distance))
            pan = ClampFinite(glm::dot(offset / distance, ear.Right()), -1.0f, 1.0f) * blend;
    }
    // Panning only lowers the far side: a pan of 0.5 gives left half the gain and right all of it.
    return StereoGains{gain * (1.0f - std::max(0.0f, pan)), gain * (1.0f + std::min(0.0f, pan))};
}

std::optional<MixVoice> VoiceFor(const AudioSource& source, const AudioListener* listener, float masterGain) {
    const AudioClipPtr& clip = source.Clip();
    if (!source.IsPlaying() || !clip || !clip->HasSamples()) return std::nullopt;
    const StereoGains gains = GainsFor(source, listener, masterGain);
    MixVoice v;
    v.cue = source.Cue();
    v.clip = clip;
    v.startSeconds = source.Time();
    v.gainLeft = gains.left;
    v.gainRight = gains.right;
    v.pitch = source.Pitch();
    v.loop = source.Loop();
    return v;
}

}  // namespace Engine::Audio

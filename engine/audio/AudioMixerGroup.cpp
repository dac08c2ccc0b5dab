/*
 * Makes shared groups and bounds their volume, which AudioSource::EffectiveVolume reads on each
 * call, so a change also reaches sources already routed here.
 */
#include "engine/audio/AudioMixerGroup.h"

#include "engine/audio/AudioMath.h"

namespace Engine::Audio {

std::shared_ptr<AudioMixerGroup> AudioMixerGroup::Create(std::string name) {
    return std::make_shared<AudioMixerGroup>(std::move(name));
}

void AudioMixerGroup::SetVolume(float volume) { _volume = ClampFinite(volume, 0.0f, 1.0f); }

}  // namespace Engine::Audio

#include "engine/audio/AudioClip.h"

#include <cmath>

namespace Engine::Audio {

AudioClip::AudioClip(std::string name, float lengthSeconds)
    : _name(std::move(name)), _length(std::isfinite(lengthSeconds) && lengthSeconds > 0.0f ? lengthSeconds : 0.0f) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, float lengthSeconds) {
    return std::make_shared<AudioClip>(std::move(name), lengthSeconds);
}

}  // namespace Engine::Audio

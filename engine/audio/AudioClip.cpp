/*
 * Makes clips either from a bare length, which leaves channels, rate and samples empty, or from
 * decoded samples, which are filled in before the clip is returned.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <stdexcept>

namespace Engine::Audio {

AudioClip::AudioClip(std::string name, float lengthSeconds)
    : _name(std::move(name)), _length(std::isfinite(lengthSeconds) && lengthSeconds > 0.0f ? lengthSeconds : 0.0f) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, float lengthSeconds) {
    return std::make_shared<AudioClip>(std::move(name), lengthSeconds);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> interleaved, int channels,
                                                  int sampleRate) {
    if (channels < 1 || channels > 2) throw std::invalid_argument("AudioClip: a clip has one or two channels");
    if (sampleRate <= 0) throw std::invalid_argument("AudioClip: the sample rate must be positive");
    // Seven floats in stereo become six, 7 - 7 % 2, which is three frames.
    interleaved.resize(interleaved.size() - interleaved.size() % size_t(channels));
    const size_t frames = interleaved.size() / size_t(channels);
    // Divides in double and narrows only the result: 66150 frames at 44100 a second give 1.5
    // seconds. No samples give length 0.
    auto clip = std::make_shared<AudioClip>(std::move(name), float(double(frames) / double(sampleRate)));
    clip->_channels = channels;
    clip->_sampleRate = sampleRate;
    clip->_samples = std::move(interleaved);
    return clip;
}

}  // namespace Engine::Audio

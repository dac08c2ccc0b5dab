#pragma once
// A sound asset: a name, a length in seconds and, when it was decoded from a file, its samples.
//
// Samples are 32-bit floats in -1..1, interleaved by frame, one or two channels, at the clip's
// own sample rate (the mixer resamples to the device). A clip is immutable once made, so the
// audio thread may read its samples while the main thread holds the same clip. A clip made
// from a length alone has no samples: it keeps time on every backend and sounds on none.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Engine::Audio {

class AudioClip {
public:
    // A negative or non-finite length counts as 0.
    AudioClip(std::string name, float lengthSeconds);
    static std::shared_ptr<AudioClip> Create(std::string name, float lengthSeconds);

    // A clip of decoded samples; its length is frames / sampleRate. `channels` is 1 or 2 and
    // `sampleRate` positive (std::invalid_argument otherwise); a trailing partial frame is
    // dropped.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> interleaved, int channels,
                                                  int sampleRate);

    const std::string& Name() const { return _name; }
    float Length() const { return _length; }

    // 0 for a clip without samples.
    int Channels() const { return _channels; }
    int SampleRate() const { return _sampleRate; }
    size_t Frames() const { return _channels ? _samples.size() / size_t(_channels) : 0; }
    bool HasSamples() const { return !_samples.empty(); }
    // Interleaved: sample c of frame f is Samples()[f * Channels() + c].
    const std::vector<float>& Samples() const { return _samples; }

private:
    std::string _name;
    float _length;
    int _channels = 0;
    int _sampleRate = 0;
    std::vector<float> _samples;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace Engine::Audio

#pragma once
// A sound asset: a name and a length in seconds. The null backend needs nothing more; an
// output backend would attach the decoded samples to the clip it loads.
#include <memory>
#include <string>

namespace Engine::Audio {

class AudioClip {
public:
    // A negative or non-finite length counts as 0.
    AudioClip(std::string name, float lengthSeconds);
    static std::shared_ptr<AudioClip> Create(std::string name, float lengthSeconds);

    const std::string& Name() const { return _name; }
    float Length() const { return _length; }

private:
    std::string _name;
    float _length;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace Engine::Audio

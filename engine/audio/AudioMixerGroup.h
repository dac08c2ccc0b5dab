#pragma once
// A named mixer group: every source routed to it is scaled by the group's volume.
#include <memory>
#include <string>

namespace Engine::Audio {

class AudioMixerGroup {
public:
    explicit AudioMixerGroup(std::string name) : _name(std::move(name)) {}
    static std::shared_ptr<AudioMixerGroup> Create(std::string name);

    const std::string& Name() const { return _name; }
    float Volume() const { return _volume; }
    // Clamped to 0..1 (a non-finite value counts as 0).
    void SetVolume(float volume);

private:
    std::string _name;
    float _volume = 1.0f;
};

using AudioMixerGroupPtr = std::shared_ptr<AudioMixerGroup>;

}  // namespace Engine::Audio

#pragma once
// The process-wide clips by name: the clips content packages carry register here under their
// asset's name, and the game finds them by it. Thread-safe; a later clip of the same name
// replaces the earlier one (a source already holding the earlier one keeps it). Each runtime
// starts with no clips.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace Engine::Audio {

class ClipRegistry {
public:
    static void Register(const std::string& name, AudioClipPtr clip);
    // Null when no clip has the name.
    static AudioClipPtr Find(const std::string& name);
    static bool Remove(const std::string& name);
    static std::vector<std::string> Names();  // sorted
    static void Clear();
};

}  // namespace Engine::Audio

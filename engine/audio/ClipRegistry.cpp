/*
 * Keeps named clips in one map guarded by one mutex, which the public methods each hold while they
 * touch it. Find hands back its own pointer, copied under the lock, so a clip stays usable after
 * its name is removed or replaced.
 */
#include "engine/audio/ClipRegistry.h"

#include <map>
#include <mutex>

#include "engine/core/Runtime.h"

namespace Engine::Audio {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, AudioClipPtr> clips;
};

// Never destroyed, so lookups during static destruction stay safe.
Registry& R() {
    static Registry* r = new Registry;
    return *r;
}

// The clips start again with every runtime.
[[maybe_unused]] const bool g_resetRegisteredClipRegistry = [] {
    Runtime::AddResetHandler("Clip registry", [] { ClipRegistry::Clear(); });
    return true;
}();

}  // namespace

void ClipRegistry::Register(const std::string& name, AudioClipPtr clip) {
    // A null clip is ignored, and an earlier clip of that name stays.
    if (!clip) return;
    auto& r = R();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.clips[name] = std::move(clip);
}

AudioClipPtr ClipRegistry::Find(const std::string& name) {
    auto& r = R();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.clips.find(name);
    return it == r.clips.end() ? nullptr : it->second;
}

bool ClipRegistry::Remove(const std::string& name) {
    auto& r = R();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.clips.erase(name) > 0;
}

std::vector<std::string> ClipRegistry::Names() {
    auto& r = R();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::vector<std::string> names;
    for (const auto& [name, clip] : r.clips) names.push_back(name);
    return names;
}

void ClipRegistry::Clear() {
    auto& r = R();
    // Declared before the lock, so destroyed after it: clips that die here are freed with the
    // mutex already released.
    std::map<std::string, AudioClipPtr> gone;
    std::lock_guard<std::mutex> lock(r.mutex);
    gone.swap(r.clips);
}

}  // namespace Engine::Audio

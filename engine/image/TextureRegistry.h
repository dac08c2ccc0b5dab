#pragma once
// The pictures the drawing can find: sprites registered under a key, which is a sprite id of
// the UI model, a content path ("Icons/Coin") or the id of a picture downloaded at run time.
// One registry serves the process. Registering and finding are safe from any thread (the
// drawing's workers look sprites up while the main thread registers new ones).
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/image/Texture.h"

namespace Engine::Image {

class TextureRegistry {
public:
    static TextureRegistry& Instance();

    // Replaces what the key held before.
    void Register(const std::string& key, Sprite sprite);
    void Register(const std::string& key, TexturePtr texture);
    // The sprite, or an empty one when the key is unknown.
    Sprite Find(std::string_view key) const;
    bool Contains(std::string_view key) const;
    void Remove(const std::string& key);
    void Clear();
    size_t Size() const;

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    mutable std::mutex _mutex;
    std::unordered_map<std::string, Sprite, Hash, std::equal_to<>> _sprites;
};

}  // namespace Engine::Image

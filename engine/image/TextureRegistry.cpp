/*
 * Keeps the sprites in one map behind a mutex, emptied by the runtime's reset handler. Each
 * operation on the map takes the lock for itself alone, so another thread may change the contents
 * between a Contains and the Find that follows it.
 */
#include "engine/image/TextureRegistry.h"

#include "engine/core/Runtime.h"

namespace Engine::Image {

namespace {
// The registry serves one runtime: every runtime (and test) starts without pictures.
[[maybe_unused]] const bool g_resetRegisteredTextureRegistry = [] {
    Engine::Runtime::AddResetHandler("Texture registry", [] { TextureRegistry::Instance().Clear(); });
    return true;
}();
}  // namespace

TextureRegistry& TextureRegistry::Instance() {
    static TextureRegistry registry;
    return registry;
}

void TextureRegistry::Register(const std::string& key, Sprite sprite) {
    std::lock_guard lock(_mutex);
    _sprites[key] = std::move(sprite);
}

void TextureRegistry::Register(const std::string& key, TexturePtr texture) {
    Sprite sprite;
    sprite.texture = std::move(texture);
    // The lock is left to this overload: _mutex is not recursive, so holding it here would lock it
    // twice.
    Register(key, std::move(sprite));
}

Sprite TextureRegistry::Find(std::string_view key) const {
    std::lock_guard lock(_mutex);
    auto it = _sprites.find(key);
    // Copied while the lock is held; the copy's shared pointer keeps the texture alive after a
    // Remove or Clear.
    return it == _sprites.end() ? Sprite{} : it->second;
}

bool TextureRegistry::Contains(std::string_view key) const {
    std::lock_guard lock(_mutex);
    return _sprites.find(key) != _sprites.end();
}

void TextureRegistry::Remove(const std::string& key) {
    std::lock_guard lock(_mutex);
    _sprites.erase(key);
}

void TextureRegistry::Clear() {
    std::lock_guard lock(_mutex);
    _sprites.clear();
}

size_t TextureRegistry::Size() const {
    std::lock_guard lock(_mutex);
    return _sprites.size();
}

}  // namespace Engine::Image

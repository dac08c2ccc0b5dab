/*
 * Decodes first and then registers whatever came of it, so a failed decode replaces even a good
 * sprite already held under the key with an empty one.
 */
#include "engine/image/PictureRegistration.h"

namespace Engine::Image {

std::string RegisterPicture(const std::string& key, std::string_view bytes, glm::vec4 border, TextureRegistry& registry,
                            const PictureLimits& limits) {
    DecodedPicture decoded = DecodePicture(bytes, key, limits);
    Sprite sprite;
    if (decoded.Ok()) {
        sprite.texture = std::move(decoded.texture);
        sprite.border = border;
    }
    registry.Register(key, std::move(sprite));
    return decoded.error;
}

}  // namespace Engine::Image

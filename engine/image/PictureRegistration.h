#pragma once
// Pictures that arrive while the game runs (a downloaded avatar, a picture a content package
// carries) become sprites the drawing can find: decoded, then registered under their key.
//
//   if (auto error = RegisterPicture("avatar:42", bytes); !error.empty()) Log::Warning(error);
//
// A picture that cannot be decoded leaves an EMPTY sprite under its key, so the drawing shows
// nothing there; a key that was never registered is drawn as a plain rectangle instead.
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/image/PictureDecoder.h"
#include "engine/image/TextureRegistry.h"

namespace Engine::Image {

// Decodes `bytes` and registers the sprite (the whole picture, with `border`: left, bottom,
// right, top) under `key`, replacing what the key held. Returns the error naming the picture,
// or "" when it was registered. Safe from any thread.
std::string RegisterPicture(const std::string& key, std::string_view bytes, glm::vec4 border = glm::vec4(0.0f),
                            TextureRegistry& registry = TextureRegistry::Instance(),
                            const PictureLimits& limits = {});

}  // namespace Engine::Image

#pragma once
// Pictures made in memory for the drawing tests, and sprites registered for one test.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "engine/image/Texture.h"
#include "engine/image/TextureRegistry.h"

namespace Engine::Testing {

// A texture of one colour.
inline Image::TexturePtr SolidTexture(int width, int height, const glm::u8vec4& color) {
    auto t = std::make_shared<Image::Texture>();
    t->width = width;
    t->height = height;
    t->pixels.resize(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < t->pixels.size(); i += 4)
        for (int c = 0; c < 4; ++c) t->pixels[i + size_t(c)] = color[c];
    return t;
}

// A texture of four colours by where they show when drawn (v up): lower-left, lower-right,
// upper-left, upper-right. Rows are stored from the top, so the upper ones come first.
inline Image::TexturePtr QuadrantTexture(int width, int height, const glm::u8vec4& lowerLeft,
                                         const glm::u8vec4& lowerRight, const glm::u8vec4& upperLeft,
                                         const glm::u8vec4& upperRight) {
    auto t = std::make_shared<Image::Texture>();
    t->width = width;
    t->height = height;
    t->pixels.resize(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool upper = y < height / 2, right = x >= width / 2;
            const glm::u8vec4 c = upper ? (right ? upperRight : upperLeft) : (right ? lowerRight : lowerLeft);
            for (int k = 0; k < 4; ++k) t->pixels[(size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(k)] = c[k];
        }
    return t;
}

// A sprite registered under `key` for the life of this object.
class RegisteredSprite {
public:
    RegisteredSprite(std::string key, Image::TexturePtr texture, const glm::vec4& border = glm::vec4(0.0f))
        : _key(std::move(key)) {
        Image::Sprite s;
        s.texture = std::move(texture);
        s.border = border;
        Image::TextureRegistry::Instance().Register(_key, std::move(s));
    }
    ~RegisteredSprite() { Image::TextureRegistry::Instance().Remove(_key); }
    RegisteredSprite(const RegisteredSprite&) = delete;
    RegisteredSprite& operator=(const RegisteredSprite&) = delete;
    const std::string& Key() const { return _key; }

private:
    std::string _key;
};

}  // namespace Engine::Testing

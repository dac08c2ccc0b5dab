#pragma once
// A decoded picture in memory and the sprites drawn from it. Pixels are straight
// (not premultiplied) RGBA, 8 bits a channel, rows from the top. A texture is immutable once
// shared: the drawing's worker threads read it while the main thread goes on.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace Engine::Image {

struct Texture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes

    bool Empty() const { return width <= 0 || height <= 0 || pixels.size() < size_t(width) * size_t(height) * 4; }
    // The texel at (x, y) from the top-left corner, each channel 0..1; coordinates are clamped.
    glm::vec4 Texel(int x, int y) const {
        if (Empty()) return glm::vec4(0.0f);
        x = x < 0 ? 0 : (x >= width ? width - 1 : x);
        y = y < 0 ? 0 : (y >= height ? height - 1 : y);
        const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return glm::vec4(p[0], p[1], p[2], p[3]) * (1.0f / 255.0f);
    }
};

using TexturePtr = std::shared_ptr<const Texture>;

// What a UI image or a sprite renderer draws: a texture, the part of it the sprite covers and
// the borders that stay unscaled when the sprite is drawn sliced.
struct Sprite {
    TexturePtr texture;
    // The sprite's rectangle in the texture's pixels from the top-left corner; a zero size
    // means the whole texture.
    glm::ivec4 rect{0, 0, 0, 0};  // x, y, width, height
    // Unscaled borders in pixels: left, bottom, right, top.
    glm::vec4 border{0.0f};

    bool Empty() const { return !texture || texture->Empty(); }
    int Width() const { return rect.z > 0 ? rect.z : (texture ? texture->width : 0); }
    int Height() const { return rect.w > 0 ? rect.w : (texture ? texture->height : 0); }
};

}  // namespace Engine::Image

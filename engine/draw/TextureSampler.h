#pragma once
// Which texels a textured triangle reads: a texture, the rectangle of it the coordinates
// span (texels from the top-left; u runs left to right, v bottom to top, 0..1 over the
// rectangle) and what happens outside 0..1: clamped to the edge texels, or repeated within
// the rectangle (a tiled sprite of an atlas repeats only its own part). Nearest texel.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/image/Texture.h"

namespace Engine::Draw {

struct TextureSampler {
    Image::TexturePtr texture;
    glm::ivec4 rect{0, 0, 0, 0};  // x, y, width, height; a zero size: the whole texture
    bool repeat = false;

    bool operator==(const TextureSampler& o) const {
        return texture == o.texture && rect == o.rect && repeat == o.repeat;
    }
    // The rectangle with a zero size read as the whole texture and kept inside it.
    glm::ivec4 Area() const {
        if (!texture || texture->Empty()) return {0, 0, 0, 0};
        glm::ivec4 r = rect;
        if (r.z <= 0 || r.w <= 0) return {0, 0, texture->width, texture->height};
        r.x = std::clamp(r.x, 0, texture->width - 1);
        r.y = std::clamp(r.y, 0, texture->height - 1);
        r.z = std::clamp(r.z, 1, texture->width - r.x);
        r.w = std::clamp(r.w, 1, texture->height - r.y);
        return r;
    }
};

// The texel index (0..size-1) a coordinate in 0..1 over `size` texels lands on.
inline int TexelIndex(float t, int size, bool repeat) {
    const float f = t * float(size);
    if (!(f == f)) return 0;  // NaN
    if (repeat) {
        const float clampedF = std::clamp(f, -1.0e8f, 1.0e8f);
        int i = int(clampedF);
        if (float(i) > clampedF) --i;
        i %= size;
        return i < 0 ? i + size : i;
    }
    if (f <= 0.0f) return 0;
    const int i = f >= float(size) ? size - 1 : int(f);
    return i;
}

// The byte offset of the texel at (u, v) in the texture's pixels; `area` is the sampler's Area().
inline size_t TexelOffset(const Image::Texture& t, const glm::ivec4& area, float u, float v, bool repeat) {
    const int x = area.x + TexelIndex(u, area.z, repeat);
    const int y = area.y + (area.w - 1 - TexelIndex(v, area.w, repeat));
    return (size_t(y) * size_t(t.width) + size_t(x)) * 4;
}

// The texel at (u, v), each channel 0..1 (transparent black without a texture).
inline glm::vec4 Sample(const TextureSampler& s, const glm::vec2& uv) {
    const glm::ivec4 area = s.Area();
    if (area.z <= 0) return glm::vec4(0.0f);
    const uint8_t* p = &s.texture->pixels[TexelOffset(*s.texture, area, uv.x, uv.y, s.repeat)];
    return glm::vec4(p[0], p[1], p[2], p[3]) * (1.0f / 255.0f);
}

}  // namespace Engine::Draw

#pragma once
// An axis-aligned rectangle: position of the lower-left corner and size.
#include <algorithm>

#include <glm/glm.hpp>

namespace Engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    Rect() = default;
    Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    static Rect MinMax(const glm::vec2& min, const glm::vec2& max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

    glm::vec2 Min() const { return {x, y}; }
    glm::vec2 Max() const { return {x + width, y + height}; }
    glm::vec2 Size() const { return {width, height}; }
    glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Bounds included; a rectangle of negative size is normalised first.
    bool Contains(const glm::vec2& p) const {
        const float x0 = std::min(x, x + width), x1 = std::max(x, x + width);
        const float y0 = std::min(y, y + height), y1 = std::max(y, y + height);
        return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
    }
    bool operator==(const Rect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

}  // namespace Engine

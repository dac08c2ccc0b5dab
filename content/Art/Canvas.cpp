/*
 * Draws anti-aliased shapes by sampling a distance function at each pixel centre and blending a
 * colour in by the coverage it yields. The Shapes and Paints functions return closures that own
 * their inputs, so they nest freely and outlive the caller's variables. Fill and Shadow run them
 * over the whole canvas and pass the results to Blend, which keeps the buffer premultiplied; Rgba8
 * divides the alpha out again on export. Later calls land on top of earlier ones, so call order is
 * layer order.
 */
#include "content/Art/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Ruvo::Art {

glm::vec4 Rgb(uint32_t rgb, float alpha) {
    return glm::vec4(float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f, float(rgb & 0xff) / 255.0f,
                     alpha);
}

glm::vec4 Shade(glm::vec4 c, float amount) {
    // The sign picks the target and the size sets the mix: grey 0.5 with -0.2 becomes 0.4.
    const glm::vec3 target = amount > 0.0f ? glm::vec3(1.0f) : glm::vec3(0.0f);
    return glm::vec4(glm::mix(glm::vec3(c), target, std::fabs(amount)), c.a);
}

namespace Shapes {

Sdf Circle(glm::vec2 centre, float radius) {
    return [=](glm::vec2 p) { return glm::length(p - centre) - radius; };
}

Sdf Outline(Sdf shape, float width) {
    return [shape = std::move(shape), half = width * 0.5f](glm::vec2 p) { return std::fabs(shape(p)) - half; };
}

Sdf RoundBox(glm::vec2 centre, glm::vec2 halfSize, float radius) {
    return [=](glm::vec2 p) {
        // q is taken from the centre of the corner's arc. With half size 10 and radius 3, a point
        // 12 to the right has q.x = 5, giving a distance of 5 - 3 = 2.
        const glm::vec2 q = glm::abs(p - centre) - halfSize + glm::vec2(radius);
        return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    };
}

Sdf Capsule(glm::vec2 a, glm::vec2 b, float radius) {
    return [=](glm::vec2 p) {
        const glm::vec2 pa = p - a, ba = b - a;
        // The nearest point of the segment, as a fraction clamped to its ends; a and b must
        // differ, or this is zero over zero.
        const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
        return glm::length(pa - ba * h) - radius;
    };
}

Sdf Polygon(std::vector<glm::vec2> v) {
    return [v = std::move(v)](glm::vec2 p) {
        float d = glm::dot(p - v[0], p - v[0]);
        float s = 1.0f;
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            const glm::vec2 e = v[j] - v[i];
            const glm::vec2 w = p - v[i];
            const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
            d = std::min(d, glm::dot(b, b));
            const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
            // An edge flips the sign when p is within its y span and on one particular side of it,
            // so an odd number of flips means inside. The span includes its lower end but not its
            // upper, so a corner shared by two edges isn't counted twice.
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
    };
}

namespace {
glm::vec2 OnCircle(glm::vec2 centre, float radius, float angle) {
    // Angle 0 points up (towards smaller y), growing clockwise on screen.
    return centre + radius * glm::vec2(std::sin(angle), -std::cos(angle));
}
}  // namespace

Sdf Star(glm::vec2 centre, int points, float outer, float inner, float rotation) {
    std::vector<glm::vec2> v;
    // Half the angle between tips, since outer and inner corners alternate: 5 points give 10
    // corners, 36 degrees apart.
    const float step = std::numbers::pi_v<float> / float(points);
    for (int i = 0; i < points * 2; ++i)
        v.push_back(OnCircle(centre, i % 2 == 0 ? outer : inner, rotation + step * float(i)));
    return Polygon(std::move(v));
}

Sdf Regular(glm::vec2 centre, int sides, float radius, float rotation) {
    std::vector<glm::vec2> v;
    const float step = 2.0f * std::numbers::pi_v<float> / float(sides);
    for (int i = 0; i < sides; ++i) v.push_back(OnCircle(centre, radius, rotation + step * float(i)));
    return Polygon(std::move(v));
}

Sdf Union(Sdf a, Sdf b) {
    return [a = std::move(a), b = std::move(b)](glm::vec2 p) { return std::min(a(p), b(p)); };
}

Sdf Subtract(Sdf shape, Sdf cut) {
    return [shape = std::move(shape), cut = std::move(cut)](glm::vec2 p) { return std::max(shape(p), -cut(p)); };
}

Sdf Intersect(Sdf a, Sdf b) {
    return [a = std::move(a), b = std::move(b)](glm::vec2 p) { return std::max(a(p), b(p)); };
}

Sdf Moved(Sdf shape, glm::vec2 offset) {
    return [shape = std::move(shape), offset](glm::vec2 p) { return shape(p - offset); };
}

}  // namespace Shapes

namespace Paints {

Paint Solid(glm::vec4 colour) {
    return [colour](glm::vec2) { return colour; };
}

Paint Vertical(glm::vec4 top, glm::vec4 bottom, float y0, float y1) {
    return [=](glm::vec2 p) { return glm::mix(top, bottom, std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}

Paint Radial(glm::vec2 centre, float radius, glm::vec4 inner, glm::vec4 outer) {
    return [=](glm::vec2 p) { return glm::mix(inner, outer, std::clamp(glm::length(p - centre) / radius, 0.0f, 1.0f)); };
}

}  // namespace Paints

Canvas::Canvas(int width, int height) : _width(width), _height(height), _pixels(size_t(width) * size_t(height)) {}

void Canvas::Blend(int x, int y, glm::vec4 colour, float coverage) {
    const float a = std::clamp(colour.a * coverage, 0.0f, 1.0f);
    if (a <= 0.0f) return;
    glm::vec4& dst = _pixels[size_t(y) * size_t(_width) + size_t(x)];
    // Both terms are premultiplied: opaque red at coverage 0.25 over opaque white gives (1, 0.75,
    // 0.75) with alpha still 1.
    dst = glm::vec4(glm::vec3(colour) * a, a) + dst * (1.0f - a);
}

void Canvas::Fill(const Sdf& shape, const Paint& paint) {
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x) {
            const glm::vec2 p(float(x) + 0.5f, float(y) + 0.5f);
            const float coverage = std::clamp(0.5f - shape(p), 0.0f, 1.0f);
            if (coverage > 0.0f) Blend(x, y, paint(p), coverage);
        }
}

void Canvas::Shadow(const Sdf& shape, glm::vec2 offset, float softness, glm::vec4 colour) {
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x) {
            const glm::vec2 p(float(x) + 0.5f, float(y) + 0.5f);
            // Softness must be above zero. At 8 the shadow fades from full 4 pixels inside the
            // moved outline to nothing 4 pixels outside.
            const float coverage = std::clamp(0.5f - shape(p - offset) / softness, 0.0f, 1.0f);
            if (coverage > 0.0f) Blend(x, y, colour, coverage);
        }
}

std::vector<uint8_t> Canvas::Rgba8() const {
    std::vector<uint8_t> out;
    out.reserve(_pixels.size() * 4);
    const auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (const glm::vec4& p : _pixels) {
        const uint8_t alpha = byte(p.a);
        // Unpainted pixels have zero alpha, so they must leave before the division below.
        if (alpha == 0) {
            out.insert(out.end(), {0, 0, 0, 0});
            continue;
        }
        const glm::vec3 straight = glm::vec3(p) / p.a;
        out.insert(out.end(), {byte(straight.r), byte(straight.g), byte(straight.b), alpha});
    }
    return out;
}

}  // namespace Ruvo::Art

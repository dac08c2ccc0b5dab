#pragma once
// A picture being drawn: straight RGBA in floats, shapes given as signed distance fields in
// pixels (negative inside), filled with a coverage of one pixel's width at their edge so
// every outline is anti-aliased. Painting composites "over" what is already there.
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

namespace Ruvo::Art {

// A colour from 0xRRGGBB and an alpha 0..1.
glm::vec4 Rgb(uint32_t rgb, float alpha = 1.0f);
// `c` lighter (amount > 0, towards white) or darker (amount < 0, towards black).
glm::vec4 Shade(glm::vec4 c, float amount);

// Signed distances in pixels from a point p (negative inside).
using Sdf = std::function<float(glm::vec2 p)>;
using Paint = std::function<glm::vec4(glm::vec2 p)>;

namespace Shapes {
Sdf Circle(glm::vec2 centre, float radius);
// A band of `width` centred on the outline of `shape`.
Sdf Outline(Sdf shape, float width);
// Rectangle from its centre and half size, corners rounded by `radius`.
Sdf RoundBox(glm::vec2 centre, glm::vec2 halfSize, float radius);
// A segment of thickness 2 * radius with round ends.
Sdf Capsule(glm::vec2 a, glm::vec2 b, float radius);
// A closed polygon (any winding, may be concave).
Sdf Polygon(std::vector<glm::vec2> points);
// A star of `points` tips between the two radii, first tip straight up.
Sdf Star(glm::vec2 centre, int points, float outer, float inner, float rotation = 0.0f);
// A regular polygon of `sides` corners on a circle of `radius`, first corner straight up.
Sdf Regular(glm::vec2 centre, int sides, float radius, float rotation = 0.0f);
Sdf Union(Sdf a, Sdf b);
Sdf Subtract(Sdf shape, Sdf cut);
Sdf Intersect(Sdf a, Sdf b);
// The shape moved by `offset`.
Sdf Moved(Sdf shape, glm::vec2 offset);
}  // namespace Shapes

namespace Paints {
Paint Solid(glm::vec4 colour);
// From `top` at y = y0 to `bottom` at y = y1 (clamped outside).
Paint Vertical(glm::vec4 top, glm::vec4 bottom, float y0, float y1);
// From `inner` at the centre to `outer` at `radius`.
Paint Radial(glm::vec2 centre, float radius, glm::vec4 inner, glm::vec4 outer);
}  // namespace Paints

class Canvas {
public:
    Canvas(int width, int height);

    int Width() const { return _width; }
    int Height() const { return _height; }

    void Fill(const Sdf& shape, const Paint& paint);
    void Fill(const Sdf& shape, glm::vec4 colour) { Fill(shape, Paints::Solid(colour)); }
    // A soft shadow of the shape: its coverage blurred over `softness` pixels, moved by `offset`.
    void Shadow(const Sdf& shape, glm::vec2 offset, float softness, glm::vec4 colour);

    // Straight RGBA8 rows from the top (what the PNG writer takes).
    std::vector<uint8_t> Rgba8() const;

private:
    void Blend(int x, int y, glm::vec4 colour, float coverage);

    int _width;
    int _height;
    std::vector<glm::vec4> _pixels;  // premultiplied
};

}  // namespace Ruvo::Art

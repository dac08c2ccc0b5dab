#pragma once
// The geometry a UI image draws, in the image rectangle's local space, with the texture
// coordinates of its sprite (0..1 over the sprite's rectangle, v up). Plain maths: the UI
// drawing projects the points and the draw list keeps them.
//
// A sprite pixel is one canvas unit. The kinds:
//   Simple  the sprite stretched over the rectangle.
//   Sliced  the borders (left, bottom, right, top) unscaled, the edges stretched along
//           them and the centre both ways; borders wider or taller than the rectangle
//           shrink in proportion until they fit. Without borders: as Simple.
//   Tiled   the sprite repeated at its own size from the lower-left corner, the last row
//           and column cut; with borders the corners stay as in Sliced and the edges and
//           centre repeat their own part of the sprite.
//   Filled  the fill shape of the amount, method, origin and direction, the sprite
//           stretched over the whole rectangle under it (the shape cuts it, never squeezes it).
// Preserve aspect (Simple and Filled) first fits the sprite's aspect into the rectangle,
// centred.
#include <vector>

#include <glm/glm.hpp>

#include "engine/camera/Rect.h"
#include "engine/ui/Image.h"

namespace Engine::Draw {

// A triangle list of one texture part: `points` and `uvs` pair up, three per triangle.
struct ImagePart {
    // The part of the sprite the coordinates span, in sprite pixels from its top-left
    // corner (x, y, width, height); the whole sprite unless a tiled edge or centre.
    glm::ivec4 spriteRect{0, 0, 0, 0};
    bool repeat = false;
    std::vector<glm::vec2> points;
    std::vector<glm::vec2> uvs;

    void AddQuad(const glm::vec2& lo, const glm::vec2& hi, const glm::vec2& uvLo, const glm::vec2& uvHi);
};

// The filled part of an image's rectangle as a convex polygon (a fan from its first point);
// the whole rectangle for images that are not Filled, nothing for an amount of 0.
std::vector<glm::vec2> FillShape(const UI::Image& image, const Rect& r);

// The rectangle `r` shrunk to the aspect of `size` (width / height), centred.
Rect FitAspect(const Rect& r, const glm::vec2& size);

// The parts of an image of `type` over `r` with a sprite of `size` pixels and `border`
// (left, bottom, right, top); the fill settings come from `image`.
std::vector<ImagePart> BuildImageParts(const UI::Image& image, const Rect& r, const glm::vec2& size,
                                       const glm::vec4& border);

// The part of the convex polygon `points` (with texture coordinates `uvs`, paired, or
// empty) whose coordinate on `axis` (0 x, 1 y) lies within [lo, hi], as a convex polygon in
// the same order; fewer than three points when nothing is left. The coordinates are
// interpolated along the cut edges. Neighbouring bands cut a shared edge at the same points.
void ClipToBand(const std::vector<glm::vec2>& points, const std::vector<glm::vec2>& uvs, int axis, float lo, float hi,
                std::vector<glm::vec2>& outPoints, std::vector<glm::vec2>& outUvs);

}  // namespace Engine::Draw

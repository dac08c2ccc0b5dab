#pragma once
// Fills flat-coloured triangles into 32-bit pixels (8 bits a channel), rows from the top.
// A pixel is covered when its centre lies inside the triangle, edges half-open (left and
// top in, right and bottom out), so triangles that share an edge never cover a pixel twice:
// a translucent quad made of two triangles blends once everywhere.
#include <climits>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/camera/Rect.h"
#include "engine/draw/DrawList.h"

namespace Engine::Draw {

struct PixelTarget {
    uint32_t* pixels = nullptr;
    int pitch = 0;  // in pixels
    int width = 0;
    int height = 0;
    int rShift = 16, gShift = 8, bShift = 0;
    uint32_t alphaMask = 0xFF000000u;  // set to opaque in every written pixel
};

// Rows [begin, end) of the target, counted from the top: a call writes only these, so
// threads filling disjoint bands of one target paint exactly what one call over all
// rows would.
struct RowBand {
    int begin = 0;
    int end = INT_MAX;
};

// A rendered text run to blend in: 32-bit pixels whose top byte is the coverage, rows from
// the top, and where its upper-left corner lands (pixels from the target's top-left).
struct TextBitmap {
    const uint32_t* pixels = nullptr;
    int pitch = 0;  // in pixels
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
};

class Rasterizer {
public:
    // Draws `count` vertices (three per triangle, positions from the lower-left, each
    // triangle in its first vertex's colour) under `clip` (pixels from the lower-left).
    static void FillTriangles(const PixelTarget& target, const Vertex* vertices, uint32_t count,
                              const std::optional<Rect>& clip, bool opaque, RowBand rows = {});
    // The same for only the triangles whose first vertex is at the offsets `starts` (in
    // that order): with the offsets BinTriangles gave a band, the band's rows get what
    // FillTriangles over every triangle gives them.
    static void FillTriangleSubset(const PixelTarget& target, const Vertex* vertices, const uint32_t* starts,
                                   size_t count, const std::optional<Rect>& clip, bool opaque, RowBand rows);
    // Sorts `count` vertices' triangles into bands of `bandRows` rows from the top of a
    // target `height` rows high: `bins[b]` gets (appended, in order) the offset of every
    // triangle that may cover a pixel centre in rows [b × bandRows, (b + 1) × bandRows),
    // `bins` having a vector for each band. `base` is added to each offset.
    static void BinTriangles(int height, int bandRows, const Vertex* vertices, uint32_t count, uint32_t base,
                             std::vector<uint32_t>* bins, size_t bandCount);
    // Textured triangles (three vertices each, positions from the lower-left) reading
    // `sampler`: each pixel is its texel (nearest, by the perspective-weighted coordinates at
    // the pixel centre) times the triangle's first vertex colour, blended by the product's
    // alpha. The same coverage rule as the plain triangles.
    static void FillTexturedTriangles(const PixelTarget& target, const TexVertex* vertices, uint32_t count,
                                      const TextureSampler& sampler, const std::optional<Rect>& clip,
                                      RowBand rows = {});
    // The colour blended in by the bitmap's coverage times its alpha, under `clip`.
    static void FillText(const PixelTarget& target, const TextBitmap& text, const glm::vec4& color,
                         const std::optional<Rect>& clip, RowBand rows = {});
    static void FillRect(const PixelTarget& target, const std::optional<Rect>& clip, const glm::vec4& color,
                         RowBand rows = {});
};

}  // namespace Engine::Draw

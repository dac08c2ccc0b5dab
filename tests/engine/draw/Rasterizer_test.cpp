#include "engine/draw/Rasterizer.h"

#include <gtest/gtest.h>

#include <vector>

namespace Engine::Draw::Tests {
namespace {

struct Canvas {
    static constexpr int W = 20, H = 10;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(W * H, 0xFF000000u);
    PixelTarget Target() { return {pixels.data(), W, W, H, 16, 8, 0, 0xFF000000u}; }
    // Red channel at (x, y) from the lower-left.
    int Red(int x, int y) const { return int((pixels[size_t((H - 1 - y) * W + x)] >> 16) & 0xFF); }
};

TEST(Rasterizer, TranslucentQuadBlendsOnceAndStaysInItsPixels) {
    Canvas c;
    const glm::vec4 half(1, 0, 0, 0.5f);
    // A quad from (2, 2) to (12, 8) as two triangles sharing a diagonal.
    const Vertex v[6] = {{{2, 2}, half}, {{12, 2}, half}, {{12, 8}, half}, {{2, 2}, half}, {{12, 8}, half}, {{2, 8}, half}};
    Rasterizer::FillTriangles(c.Target(), v, 6, std::nullopt, false);
    for (int y = 0; y < Canvas::H; ++y)
        for (int x = 0; x < Canvas::W; ++x) {
            const bool inside = x >= 2 && x < 12 && y >= 2 && y < 8;
            EXPECT_EQ(c.Red(x, y), inside ? 128 : 0) << x << "," << y;
        }
}

TEST(Rasterizer, ClipAndClear) {
    Canvas c;
    Rasterizer::FillRect(c.Target(), std::nullopt, {0, 0, 0, 1});
    const glm::vec4 red(1, 0, 0, 1);
    const Vertex v[3] = {{{-50, -50}, red}, {{100, -50}, red}, {{-50, 100}, red}};
    Rasterizer::FillTriangles(c.Target(), v, 3, Rect(5, 1, 4, 3), true);
    EXPECT_EQ(c.Red(5, 1), 255);
    EXPECT_EQ(c.Red(8, 3), 255);
    EXPECT_EQ(c.Red(9, 3), 0);
    EXPECT_EQ(c.Red(5, 4), 0);
    EXPECT_EQ(c.Red(4, 1), 0);
}

// Opaque rows are filled several pixels at a time: every length and start must cover exactly
// its columns.
TEST(Rasterizer, OpaqueRowsCoverExactlyTheirColumnsWhateverTheLengthAndStart) {
    for (int from = 0; from < 5; ++from)
        for (int length = 0; from + length <= Canvas::W; ++length) {
            Canvas c;
            const glm::vec4 red(1, 0, 0, 1);
            const float x0 = float(from), x1 = float(from + length);
            const Vertex v[6] = {{{x0, 4}, red}, {{x1, 4}, red}, {{x1, 5}, red}, {{x0, 4}, red}, {{x1, 5}, red}, {{x0, 5}, red}};
            Rasterizer::FillTriangles(c.Target(), v, 6, std::nullopt, true);
            for (int x = 0; x < Canvas::W; ++x)
                for (int y = 0; y < Canvas::H; ++y)
                    ASSERT_EQ(c.Red(x, y), y == 4 && x >= from && x < from + length ? 255 : 0)
                        << "from " << from << ", length " << length << ", at " << x << "," << y;
        }
}

}  // namespace
}  // namespace Engine::Draw::Tests

#include "engine/draw/Rasterizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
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

// Triangles sorted into bands of rows and filled band by band (the way large runs are spread
// over the draw workers) paint what one pass over every triangle paints: translucent ones
// blend in the same order, and triangles on band edges, tiny, huge, off the target or not
// plain numbers are neither lost nor painted twice.
TEST(Rasterizer, BinnedBandsPaintWhatOnePassPaints) {
    constexpr int W = 64, H = 61;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> near(-8.0f, 72.0f), size(0.0f, 6.0f), unit(0.0f, 1.0f);
    std::vector<Vertex> v;
    auto add = [&](glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 color) {
        v.push_back({a, color});
        v.push_back({b, color});
        v.push_back({c, color});
    };
    for (int i = 0; i < 600; ++i) {
        const glm::vec2 at(near(random), near(random));
        const glm::vec4 color(unit(random), unit(random), unit(random), i % 3 == 0 ? 0.5f : 1.0f);
        add(at, at + glm::vec2(size(random), size(random) - 3.0f), at + glm::vec2(size(random) - 3.0f, size(random)), color);
    }
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const glm::vec4 blue(0, 0, 1, 0.5f);
    add({-1e9f, -1e9f}, {1e9f, -1e9f}, {0, 1e9f}, blue);               // covers everything
    add({10, 16}, {20, 16}, {15, 24}, blue);                           // rows meeting band edges
    add({3, -inf}, {9, 5}, {12, 6}, blue);                             // infinite
    add({3, nan}, {9, 5}, {12, 6}, blue);                              // not a number
    add({5, 30.5f}, {40, 30.5f}, {20, 30.5f}, blue);                   // no area
    for (bool opaque : {false, true})
        for (const std::optional<Rect>& clip : {std::optional<Rect>(), std::optional<Rect>(Rect(7, 9, 40, 33))})
            for (int bandRows : {1, 8, 13, 64}) {
                std::vector<uint32_t> one(W * H, 0xFF000000u), banded(W * H, 0xFF000000u);
                const PixelTarget a{one.data(), W, W, H, 16, 8, 0, 0xFF000000u};
                const PixelTarget b{banded.data(), W, W, H, 16, 8, 0, 0xFF000000u};
                Rasterizer::FillTriangles(a, v.data(), uint32_t(v.size()), clip, opaque);
                const size_t bands = size_t((H + bandRows - 1) / bandRows);
                // Two pieces, as the workers bin them, filled piece by piece per band.
                const uint32_t half = uint32_t(v.size() / 6 * 3);
                std::vector<std::vector<uint32_t>> first(bands), second(bands);
                Rasterizer::BinTriangles(H, bandRows, v.data(), half, 0, first.data(), bands);
                Rasterizer::BinTriangles(H, bandRows, v.data() + half, uint32_t(v.size()) - half, half, second.data(), bands);
                for (size_t band = bands; band-- > 0;) {  // any band order
                    const RowBand rows{int(band) * bandRows, std::min(H, int(band + 1) * bandRows)};
                    for (const auto* bins : {&first, &second})
                        Rasterizer::FillTriangleSubset(b, v.data(), (*bins)[band].data(), (*bins)[band].size(), clip, opaque, rows);
                }
                ASSERT_EQ(one, banded) << "opaque " << opaque << ", clip " << bool(clip) << ", band rows " << bandRows;
            }
}

}  // namespace
}  // namespace Engine::Draw::Tests

#include "engine/draw/Rasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "engine/draw/DrawList.h"
#include "tests/support/TestTextures.h"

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


template <class V>
auto Largest(const V& v) {
    return std::max({v.x, v.y, v.z});
}

// Textured triangles: which texel each pixel shows, tinted and blended.
struct TexCanvas {
    static constexpr int W = 20, H = 10;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(W * H, 0xFF000000u);
    PixelTarget Target() { return {pixels.data(), W, W, H, 16, 8, 0, 0xFF000000u}; }
    glm::ivec3 At(int x, int y) const {
        const uint32_t p = pixels[size_t((H - 1 - y) * W + x)];
        return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
    }
};

// The whole canvas as one quad with coordinates from `uvLo` to `uvHi`.
std::vector<TexVertex> CanvasQuad(glm::vec2 uvLo, glm::vec2 uvHi, glm::vec4 tint = glm::vec4(1.0f)) {
    const float w = TexCanvas::W, h = TexCanvas::H;
    const TexVertex a{{0, 0}, uvLo, 1, tint}, b{{w, 0}, {uvHi.x, uvLo.y}, 1, tint}, c{{w, h}, uvHi, 1, tint},
        d{{0, h}, {uvLo.x, uvHi.y}, 1, tint};
    return {a, b, c, a, c, d};
}

TEST(Rasterizer, TexturedQuadShowsTheTexelsWhereTheCoordinatesPut) {
    // Lower-left red, lower-right green, upper-left blue, upper-right white.
    const auto quads = Testing::QuadrantTexture(2, 2, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                                                {255, 255, 255, 255});
    const glm::ivec3 red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), white(255, 255, 255);
    struct Probe {
        int x, y;
        glm::ivec3 expected;
    };
    struct Case {
        const char* name;
        glm::vec2 uvLo, uvHi;
        bool repeat;
        glm::vec4 tint;
        std::vector<Probe> probes;
    } cases[] = {
        {"once", {0, 0}, {1, 1}, false, glm::vec4(1), {{2, 2, red}, {17, 2, green}, {2, 7, blue}, {17, 7, white}}},
        {"twice across, repeated", {0, 0}, {2, 1}, true, glm::vec4(1), {{2, 2, red}, {7, 2, green}, {12, 2, red}, {17, 7, white}}},
        {"clamped beyond the edges", {-1, 0}, {2, 1}, false, glm::vec4(1), {{1, 2, red}, {5, 2, red}, {11, 2, green}, {18, 7, white}}},
        {"flipped", {1, 1}, {0, 0}, false, glm::vec4(1), {{2, 2, white}, {17, 7, red}}},
        {"tinted", {0, 0}, {1, 1}, false, {0.5f, 1, 1, 1}, {{17, 7, {128, 255, 255}}, {2, 2, {128, 0, 0}}}},
        {"half see-through over black", {0, 0}, {1, 1}, false, {1, 1, 1, 0.5f}, {{17, 7, {128, 128, 128}}, {17, 2, {0, 128, 0}}}},
    };
    for (const Case& c : cases) {
        TexCanvas canvas;
        const auto v = CanvasQuad(c.uvLo, c.uvHi, c.tint);
        Rasterizer::FillTexturedTriangles(canvas.Target(), v.data(), uint32_t(v.size()), {quads, {}, c.repeat}, std::nullopt);
        for (const Probe& p : c.probes) {
            const glm::ivec3 got = canvas.At(p.x, p.y);
            EXPECT_LE(Largest(glm::abs(got - p.expected)), 1)
                << c.name << " at " << p.x << "," << p.y << ": " << got.r << " " << got.g << " " << got.b;
        }
    }
}

// A part of an atlas repeats only its own texels; a transparent texel leaves what is below;
// no texture draws nothing.
TEST(Rasterizer, TexturedPartsTransparencyAndMissingTextures) {
    // A 4x2 atlas: left half red, right half transparent green.
    const auto atlas = Testing::QuadrantTexture(4, 2, {255, 0, 0, 255}, {0, 255, 0, 0}, {255, 0, 0, 255}, {0, 255, 0, 0});
    TexCanvas canvas;
    auto v = CanvasQuad({0, 0}, {4, 1});
    Rasterizer::FillTexturedTriangles(canvas.Target(), v.data(), uint32_t(v.size()), {atlas, {0, 0, 2, 2}, true}, std::nullopt);
    for (int x = 0; x < TexCanvas::W; ++x) EXPECT_EQ(canvas.At(x, 5), glm::ivec3(255, 0, 0)) << x;
    TexCanvas other;
    Rasterizer::FillTexturedTriangles(other.Target(), v.data(), uint32_t(v.size()), {atlas, {2, 0, 2, 2}, true}, std::nullopt);
    for (int x = 0; x < TexCanvas::W; ++x) EXPECT_EQ(other.At(x, 5), glm::ivec3(0, 0, 0)) << x;
    Rasterizer::FillTexturedTriangles(other.Target(), v.data(), uint32_t(v.size()), {nullptr, {}, false}, std::nullopt);
    Rasterizer::FillTexturedTriangles(other.Target(), v.data(), uint32_t(v.size()), {std::make_shared<Image::Texture>(), {}, false},
                                      std::nullopt);
    for (int x = 0; x < TexCanvas::W; ++x) EXPECT_EQ(other.At(x, 5), glm::ivec3(0, 0, 0)) << x;
}

// The rasteriser samples what the draw list's reference says at every pixel centre, with
// perspective weights, clips and row bands; texel edges may fall either way by rounding.
TEST(Rasterizer, TexturedFillAgreesWithTheListsReference) {
    constexpr int W = 48, H = 40;
    const auto quads = Testing::QuadrantTexture(8, 8, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 128},
                                                {255, 255, 255, 255});
    std::mt19937 random(11);
    std::uniform_real_distribution<float> at(-6.0f, 54.0f), unit(0.0f, 1.0f), weight(0.2f, 3.0f);
    DrawList list(W, H);
    list.Clear({0, 0, 0, 1});
    for (int i = 0; i < 40; ++i) {
        TexVertex t[3];
        const bool flat = i % 2 == 0;
        for (TexVertex& c : t) c = {{at(random), at(random)}, {unit(random) * 2 - 0.5f, unit(random) * 2 - 0.5f}, flat ? 1.0f : weight(random),
                                    {unit(random), 1, 1, i % 3 ? 1.0f : 0.6f}};
        list.SetClip(i % 5 == 0 ? std::optional<Rect>(Rect(5, 7, 30, 20)) : std::nullopt);
        list.AddTexturedTriangles(t, 3, {quads, {}, i % 4 == 0});
    }
    std::vector<uint32_t> pixels(W * H, 0xFF000000u);
    const PixelTarget target{pixels.data(), W, W, H, 16, 8, 0, 0xFF000000u};
    for (const Command& c : list.Commands()) {
        if (c.kind != CommandKind::TexturedTriangles) continue;
        // In two bands of rows, as the workers split a large run.
        for (RowBand rows : {RowBand{0, 17}, RowBand{17, H}})
            Rasterizer::FillTexturedTriangles(target, list.TexVertices().data() + c.first, c.count, c.sampler, c.clip, rows);
    }
    int differing = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const glm::vec4 ref = list.ColorAt(x, y);
            const uint32_t p = pixels[size_t((H - 1 - y) * W + x)];
            const glm::vec3 got(float((p >> 16) & 0xFF) / 255.0f, float((p >> 8) & 0xFF) / 255.0f, float(p & 0xFF) / 255.0f);
            if (Largest(glm::abs(got - glm::vec3(ref))) > 3.0f / 255.0f) ++differing;
        }
    // Edges and texel boundaries only: a wrong mapping differs over whole regions.
    EXPECT_LT(differing, W * H / 25) << differing << " of " << W * H;
}

// A text run blends its colour by each pixel's coverage where its corner lands, cut by the
// clip and the rows asked for.
TEST(Rasterizer, TextRunBlendsItsCoverageInsideClipAndRows) {
    // 3 x 2 coverage: full, half, none over full, none, half.
    const uint32_t cover[6] = {0xFF000000u, 0x80000000u, 0u, 0xFF000000u, 0u, 0x80FFFFFFu};
    const TextBitmap run{cover, 3, 3, 2, 4, 2};  // upper-left corner at column 4, row 2 from the top
    struct Case {
        std::optional<Rect> clip;
        RowBand rows;
        std::vector<std::pair<glm::ivec2, int>> reds;  // (x, y from the lower-left), red
    } cases[] = {
        {std::nullopt, {}, {{{4, 7}, 255}, {{5, 7}, 128}, {{6, 7}, 0}, {{4, 6}, 255}, {{5, 6}, 0}, {{6, 6}, 128}, {{3, 7}, 0}}},
        {Rect(5, 0, 10, 10), {}, {{{4, 7}, 0}, {{5, 7}, 128}, {{6, 6}, 128}}},
        {std::nullopt, RowBand{3, 10}, {{{4, 7}, 0}, {{4, 6}, 255}}},
    };
    for (const Case& c : cases) {
        TexCanvas canvas;
        Rasterizer::FillText(canvas.Target(), run, {1, 0, 0, 1}, c.clip, c.rows);
        for (const auto& [at, red] : c.reds) EXPECT_NEAR(canvas.At(at.x, at.y).r, red, 1) << at.x << "," << at.y;
    }
}

}  // namespace
}  // namespace Engine::Draw::Tests

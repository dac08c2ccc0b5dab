#include "engine/draw/ImageGeometry.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Object.h"
#include "tests/support/TestRuntime.h"

namespace Engine::Draw::Tests {
namespace {

// The quads of a part (each added as two triangles): corners and coordinates.
struct Quad {
    glm::vec2 lo, hi, uvLo, uvHi;
};
std::vector<Quad> Quads(const ImagePart& p) {
    std::vector<Quad> out;
    for (size_t i = 0; i + 5 < p.points.size(); i += 6) out.push_back({p.points[i], p.points[i + 2], p.uvs[i], p.uvs[i + 2]});
    return out;
}

::testing::AssertionResult Same(const glm::vec2& a, const glm::vec2& b) {
    if (glm::all(glm::lessThan(glm::abs(a - b), glm::vec2(1e-4f)))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") is not (" << b.x << ", " << b.y << ")";
}

class ImageGeometryTest : public ::testing::Test {
protected:
    Testing::TestRuntime runtime;
    UI::Image* image = GameObject::Create("image")->AddComponent<UI::Image>();
};

TEST_F(ImageGeometryTest, FitAspectCentresTheSpriteShapeInsideTheRectangle) {
    struct Case {
        Rect r;
        glm::vec2 size;
        Rect expected;
    } cases[] = {
        {{0, 0, 100, 50}, {10, 10}, {25, 0, 50, 50}},    // wide rectangle, square sprite
        {{0, 0, 50, 100}, {20, 10}, {0, 37.5f, 50, 25}}, // tall rectangle, wide sprite
        {{10, 20, 40, 20}, {2, 1}, {10, 20, 40, 20}},     // already that shape
        {{0, 0, 40, 20}, {0, 10}, {0, 0, 40, 20}},        // no sprite size: unchanged
    };
    for (const Case& c : cases) {
        const Rect got = FitAspect(c.r, c.size);
        EXPECT_TRUE(Same(got.Min(), c.expected.Min())) << c.r.width << "x" << c.r.height;
        EXPECT_TRUE(Same(got.Size(), c.expected.Size())) << c.r.width << "x" << c.r.height;
    }
}

// A 32-pixel sprite with 8-pixel borders: the corners keep 8 units at any size that holds
// them and shrink in proportion below; the centre takes the rest with the middle texels.
TEST_F(ImageGeometryTest, SlicedCornersStayUnscaledAndTheCentreStretches) {
    image->SetType(UI::ImageType::Sliced);
    const glm::vec4 border(8, 8, 8, 8);
    struct Case {
        glm::vec2 size;
        glm::vec2 corner;  // the corners' width and height
        size_t quads;
    } cases[] = {{{40, 40}, {8, 8}, 9},  {{100, 30}, {8, 8}, 9}, {{300, 200}, {8, 8}, 9},
                 {{16, 16}, {8, 8}, 4},  // no room between the borders: no edges, no centre
                 {{8, 40}, {4, 8}, 6}};  // narrower than both borders: they halve
    for (const Case& c : cases) {
        const auto parts = BuildImageParts(*image, Rect(10, 20, c.size.x, c.size.y), {32, 32}, border);
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_FALSE(parts[0].repeat);
        const auto quads = Quads(parts[0]);
        ASSERT_EQ(quads.size(), c.quads) << c.size.x << "x" << c.size.y;
        const Quad& first = quads.front();
        const Quad& last = quads.back();
        // Lower-left corner: its size and the sprite's corner texels.
        EXPECT_TRUE(Same(first.lo, {10, 20}));
        EXPECT_TRUE(Same(first.hi - first.lo, c.corner)) << c.size.x << "x" << c.size.y;
        EXPECT_TRUE(Same(first.uvLo, {0, 0}));
        EXPECT_TRUE(Same(first.uvHi, {0.25f, 0.25f}));
        // Upper-right corner.
        EXPECT_TRUE(Same(last.hi, glm::vec2(10, 20) + c.size));
        EXPECT_TRUE(Same(last.hi - last.lo, c.corner)) << c.size.x << "x" << c.size.y;
        EXPECT_TRUE(Same(last.uvLo, {0.75f, 0.75f}));
        EXPECT_TRUE(Same(last.uvHi, {1, 1}));
        if (c.quads == 9) {
            EXPECT_TRUE(Same(quads[4].lo, {18, 28}));
            EXPECT_TRUE(Same(quads[4].hi, glm::vec2(10, 20) + c.size - glm::vec2(8)));
            EXPECT_TRUE(Same(quads[4].uvLo, {0.25f, 0.25f}));
            EXPECT_TRUE(Same(quads[4].uvHi, {0.75f, 0.75f}));
        }
    }
}

TEST_F(ImageGeometryTest, WithoutBordersSlicedIsSimpleAndTiledRepeatsAtTheSpriteSize) {
    struct Case {
        UI::ImageType type;
        bool repeat;
        glm::vec2 uvHi;
    } cases[] = {{UI::ImageType::Simple, false, {1, 1}},
                 {UI::ImageType::Sliced, false, {1, 1}},
                 {UI::ImageType::Tiled, true, {100.0f / 32.0f, 50.0f / 16.0f}}};
    for (const Case& c : cases) {
        image->SetType(c.type);
        const auto parts = BuildImageParts(*image, Rect(0, 0, 100, 50), {32, 16}, glm::vec4(0.0f));
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(parts[0].repeat, c.repeat);
        EXPECT_EQ(parts[0].spriteRect, glm::ivec4(0, 0, 32, 16));
        const auto quads = Quads(parts[0]);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_TRUE(Same(quads[0].lo, {0, 0}));
        EXPECT_TRUE(Same(quads[0].hi, {100, 50}));
        EXPECT_TRUE(Same(quads[0].uvHi, c.uvHi)) << int(c.type);
    }
}

// Tiled with borders: corners read their own texels once, the edges and centre repeat
// their part of the sprite (rows of the sprite counted from its top).
TEST_F(ImageGeometryTest, TiledWithBordersRepeatsEdgesAndCentreFromTheirOwnTexels) {
    image->SetType(UI::ImageType::Tiled);
    const auto parts = BuildImageParts(*image, Rect(0, 0, 72, 40), {32, 24}, {8, 4, 8, 4});
    ASSERT_EQ(parts.size(), 9u);
    struct Expect {
        size_t part;
        glm::ivec4 spriteRect;
        bool repeat;
        glm::vec2 lo, hi, uvHi;
    } expected[] = {
        {0, {0, 20, 8, 4}, false, {0, 0}, {8, 4}, {1, 1}},                   // lower-left corner
        {1, {8, 20, 16, 4}, true, {8, 0}, {64, 4}, {56.0f / 16.0f, 1}},       // bottom edge
        {4, {8, 4, 16, 16}, true, {8, 4}, {64, 36}, {56.0f / 16.0f, 2}},      // centre
        {8, {24, 0, 8, 4}, false, {64, 36}, {72, 40}, {1, 1}},               // upper-right corner
    };
    for (const Expect& e : expected) {
        const ImagePart& p = parts[e.part];
        EXPECT_EQ(p.spriteRect, e.spriteRect) << e.part;
        EXPECT_EQ(p.repeat, e.repeat) << e.part;
        const auto q = Quads(p);
        ASSERT_EQ(q.size(), 1u);
        EXPECT_TRUE(Same(q[0].lo, e.lo)) << e.part;
        EXPECT_TRUE(Same(q[0].hi, e.hi)) << e.part;
        EXPECT_TRUE(Same(q[0].uvLo, {0, 0})) << e.part;
        EXPECT_TRUE(Same(q[0].uvHi, e.uvHi)) << e.part;
    }
}

// A filled image cuts the sprite: every point's coordinates are its place in the rectangle
// (after preserve-aspect), never squeezed to the fill.
TEST_F(ImageGeometryTest, FilledShapesTakeTheirPlaceInTheSprite) {
    image->SetType(UI::ImageType::Filled);
    struct Case {
        UI::FillMethod method;
        float amount;
        bool preserve;
        Rect drawn;  // the rectangle the coordinates span
        float maxU, maxV;
    } cases[] = {
        {UI::FillMethod::Horizontal, 0.5f, false, {0, 0, 80, 40}, 0.5f, 1.0f},
        {UI::FillMethod::Vertical, 0.25f, false, {0, 0, 80, 40}, 1.0f, 0.25f},
        {UI::FillMethod::Radial360, 0.25f, false, {0, 0, 80, 40}, 0.5f, 0.5f},  // the lower-left quarter
        {UI::FillMethod::Radial90, 1.0f, true, {20, 0, 40, 40}, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        image->SetFillMethod(c.method);
        image->SetFillAmount(c.amount);
        image->SetFillOrigin(0);
        image->SetPreserveAspect(c.preserve);
        const auto parts = BuildImageParts(*image, Rect(0, 0, 80, 40), {16, 16}, glm::vec4(0.0f));
        ASSERT_EQ(parts.size(), 1u);
        const ImagePart& p = parts[0];
        ASSERT_GE(p.points.size(), 3u);
        glm::vec2 hi(0.0f);
        for (size_t i = 0; i < p.points.size(); ++i) {
            EXPECT_TRUE(Same(p.uvs[i], (p.points[i] - c.drawn.Min()) / c.drawn.Size())) << int(c.method);
            hi = glm::max(hi, p.uvs[i]);
        }
        EXPECT_NEAR(hi.x, c.maxU, 1e-4f) << int(c.method);
        EXPECT_NEAR(hi.y, c.maxV, 1e-4f) << int(c.method);
    }
    image->SetFillAmount(0.0f);
    EXPECT_TRUE(BuildImageParts(*image, Rect(0, 0, 80, 40), {16, 16}, glm::vec4(0.0f)).empty());
}

}  // namespace
}  // namespace Engine::Draw::Tests

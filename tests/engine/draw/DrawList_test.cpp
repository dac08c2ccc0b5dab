#include "engine/draw/DrawList.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/support/TestTextures.h"

namespace Engine::Draw::Tests {
namespace {

TexVertex Corner(float x, float y) { return {{x, y}, {x / 10.0f, y / 10.0f}, 1.0f, glm::vec4(1.0f)}; }

// Textured triangles share a command while clip and sampler stay; plain triangles keep their
// own vertices; a sampler without pixels adds nothing.
TEST(DrawList, TexturedCommandsJoinBySamplerAndClip) {
    const auto a = Testing::SolidTexture(2, 2, {255, 0, 0, 255}), b = Testing::SolidTexture(2, 2, {0, 255, 0, 255});
    const TexVertex tri[3] = {Corner(0, 0), Corner(10, 0), Corner(0, 10)};
    DrawList list(10, 10);
    list.AddTexturedTriangles(tri, 3, {a, {}, false});
    list.AddTexturedTriangles(tri, 3, {a, {}, false});         // joins
    list.AddTexturedTriangles(tri, 3, {a, {}, true});          // other wrap
    list.AddTexturedTriangles(tri, 3, {a, {0, 0, 1, 1}, true});  // other part
    list.AddTexturedTriangles(tri, 3, {b, {0, 0, 1, 1}, true});  // other texture
    list.SetClip(Rect(0, 0, 5, 5));
    list.AddTexturedTriangles(tri, 3, {b, {0, 0, 1, 1}, true});  // other clip
    list.AddTexturedTriangles(tri, 2, {b, {0, 0, 1, 1}, true});  // not a whole triangle
    list.AddTexturedTriangles(tri, 3, {nullptr, {}, false});
    list.AddTexturedTriangles(tri, 3, {std::make_shared<Image::Texture>(), {}, false});
    list.AddTriangle({{0, 0}, glm::vec4(1)}, {{1, 0}, glm::vec4(1)}, {{0, 1}, glm::vec4(1)});
    const auto& commands = list.Commands();
    ASSERT_EQ(commands.size(), 6u);
    const uint32_t counts[] = {6, 3, 3, 3, 3};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(commands[i].kind, CommandKind::TexturedTriangles) << i;
        EXPECT_EQ(commands[i].count, counts[i]) << i;
    }
    EXPECT_EQ(commands[4].clip, std::optional<Rect>(Rect(0, 0, 5, 5)));
    EXPECT_EQ(commands[5].kind, CommandKind::Triangles);
    EXPECT_EQ(list.TexVertices().size(), 18u);
    EXPECT_EQ(list.Vertices().size(), 3u);
    list.Reset(10, 10);
    EXPECT_TRUE(list.TexVertices().empty());
}

// The reference colour interpolates the coordinates with the perspective weights: with a far
// corner weighing less, the middle of the screen edge samples nearer the near corner.
TEST(DrawList, ColorAtWeighsCoordinatesForPerspective) {
    // Left half red, right half green.
    const auto halves = Testing::QuadrantTexture(2, 2, {255, 0, 0, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255});
    struct Case {
        float rightWeight;
        int x;
        glm::vec4 expected;
    } cases[] = {
        {1.0f, 8, {1, 0, 0, 1}},    // flat: the middle column (x = 10) splits
        {1.0f, 11, {0, 1, 0, 1}},
        {0.25f, 14, {1, 0, 0, 1}},  // the right side far away: u reaches 0.5 only at 4/5 of the width
        {0.25f, 17, {0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        DrawList list(20, 10);
        list.Clear({0, 0, 0, 1});
        const float w = c.rightWeight;
        const TexVertex v[6] = {{{0, 0}, {0, 0}, 1, glm::vec4(1)},  {{20, 0}, {1, 0}, w, glm::vec4(1)},
                                {{20, 10}, {1, 1}, w, glm::vec4(1)}, {{0, 0}, {0, 0}, 1, glm::vec4(1)},
                                {{20, 10}, {1, 1}, w, glm::vec4(1)}, {{0, 10}, {0, 1}, 1, glm::vec4(1)}};
        list.AddTexturedTriangles(v, 6, {halves, {}, false});
        const glm::vec4 got = list.ColorAt(c.x, 5);
        EXPECT_NEAR(got.r, c.expected.r, 0.01f) << "weight " << w << " at " << c.x;
        EXPECT_NEAR(got.g, c.expected.g, 0.01f) << "weight " << w << " at " << c.x;
    }
}

TEST(TextureSampler, TexelIndexClampsOrWraps) {
    struct Case {
        float t;
        int size;
        bool repeat;
        int expected;
    } cases[] = {
        {0.0f, 4, false, 0},   {0.24f, 4, false, 0}, {0.26f, 4, false, 1}, {0.99f, 4, false, 3}, {1.0f, 4, false, 3},
        {-3.0f, 4, false, 0},  {7.0f, 4, false, 3},  {1.1f, 4, true, 0},   {1.3f, 4, true, 1},   {-0.1f, 4, true, 3},
        {-1.0f, 4, true, 0},   {2.99f, 4, true, 3},  {1e12f, 4, true, 0},  {0.5f, 1, true, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(TexelIndex(c.t, c.size, c.repeat), c.expected) << c.t << " " << c.repeat;
    EXPECT_EQ(TexelIndex(std::numeric_limits<float>::quiet_NaN(), 4, true), 0);
}

// A sampler's rectangle is kept inside its texture; a zero size is the whole texture.
TEST(TextureSampler, AreaStaysInsideTheTexture) {
    const auto t = Testing::SolidTexture(8, 4, {1, 2, 3, 4});
    struct Case {
        glm::ivec4 rect, expected;
    } cases[] = {{{0, 0, 0, 0}, {0, 0, 8, 4}}, {{2, 1, 3, 2}, {2, 1, 3, 2}}, {{6, 3, 5, 5}, {6, 3, 2, 1}}, {{-2, 9, 4, 4}, {0, 3, 4, 1}}};
    for (const Case& c : cases) EXPECT_EQ((TextureSampler{t, c.rect, false}.Area()), c.expected);
    EXPECT_EQ((TextureSampler{nullptr, {}, false}.Area()), glm::ivec4(0));
}

}  // namespace
}  // namespace Engine::Draw::Tests

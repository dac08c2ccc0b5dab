#include "engine/draw/BandedFill.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/draw/Workers.h"

namespace Engine::Draw::Tests {
namespace {

constexpr int W = 160, H = 123;

// Random small triangles over (and past) the target, every third translucent.
void AddTriangles(DrawList& list, std::mt19937& random, int count) {
    std::uniform_real_distribution<float> at(-10.0f, float(W) + 10.0f), size(0.0f, 12.0f), unit(0.0f, 1.0f);
    for (int i = 0; i < count; ++i) {
        const glm::vec2 p(at(random), at(random) * float(H) / float(W));
        const glm::vec4 color(unit(random), unit(random), unit(random), i % 3 == 0 ? 0.5f : 1.0f);
        list.AddTriangle({p, color}, {p + glm::vec2(size(random), size(random) - 6.0f), color},
                         {p + glm::vec2(size(random) - 6.0f, size(random)), color});
    }
}

// Clears and triangle commands, large (binned) and small, whole-screen and clipped.
DrawList MakeList(unsigned seed) {
    std::mt19937 random(seed);
    DrawList list(W, H);
    list.Clear({0.1f, 0.2f, 0.3f, 1});
    AddTriangles(list, random, 1500);
    list.SetClip(Rect(20, 15, 90, 70));
    list.Clear({0.5f, 0.5f, 0.5f, 1});
    AddTriangles(list, random, 40);
    list.SetClip(Rect(5, 50, 140, 60));
    AddTriangles(list, random, 1200);
    list.SetClip(std::nullopt);
    AddTriangles(list, random, 30);
    return list;
}

std::vector<uint32_t> OnePass(const DrawList& list) {
    std::vector<uint32_t> pixels(W * H, 0xFF000000u);
    const PixelTarget t{pixels.data(), W, W, H, 16, 8, 0, 0xFF000000u};
    for (const Command& c : list.Commands()) {
        if (c.kind == CommandKind::Clear) Rasterizer::FillRect(t, c.clip, c.color);
        if (c.kind == CommandKind::Triangles)
            Rasterizer::FillTriangles(t, list.Vertices().data() + c.first, c.count, c.clip, c.opaque);
    }
    return pixels;
}

class BandedFillTest : public ::testing::Test {
protected:
    ~BandedFillTest() override { Workers::SetCount(_saved); }
    size_t _saved = Workers::Count();
};

// One object fills lists in turn (its bins are kept between them) on 1, 2, 3 and 4 threads,
// and paints exactly what one pass over each list paints.
TEST_F(BandedFillTest, PaintsWhatOnePassPaintsOnAnyThreadCount) {
    BandedFill fill;
    const DrawList lists[2] = {MakeList(1), MakeList(2)};
    ASSERT_GE(lists[0].Commands()[1].count, 3u * 1024);  // the first triangles are binned
    for (size_t threads : {1u, 2u, 3u, 4u})
        for (const DrawList& list : lists) {
            Workers::SetCount(threads);
            std::vector<uint32_t> pixels(W * H, 0xFF000000u);
            const PixelTarget t{pixels.data(), W, W, H, 16, 8, 0, 0xFF000000u};
            fill.Fill(t, list, 0, list.Commands().size());
            ASSERT_EQ(pixels, OnePass(list)) << threads << " threads, list " << (&list - lists);
        }
}

}  // namespace
}  // namespace Engine::Draw::Tests

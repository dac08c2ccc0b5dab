/*
 * Exercises splitting work into numbered parts that may run on several threads, and the frame
 * drawing built on it. The first tests count how often parts run, also when one throws or starts a
 * run of its own. The last builds one scene with one thread and with four, compares the two draw
 * lists, then paints a list whole and in bands of rows and compares the pixels. The thread count
 * is shared state behind static calls, so each test sets the count it needs and the fixture puts
 * the earlier one back.
 */
#include "engine/draw/Workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "engine/draw/FrameDrawer.h"
#include "engine/draw/Rasterizer.h"
#include "engine/render/Light.h"
#include "tests/engine/draw/DrawTestScene.h"

namespace Engine::Draw::Tests {
namespace {

// Restores the default thread count after each test.
class WorkersTest : public DrawScene {
protected:
    ~WorkersTest() override { Workers::SetCount(_saved); }
    // Read while the fixture is built, before the test body can change the count.
    size_t _saved = Workers::Count();
};

TEST_F(WorkersTest, EveryPartRunsOnceWhateverTheThreadCount) {
    for (size_t threads : {1u, 2u, 4u})
        for (size_t parts : {0u, 1u, 3u, 64u}) {
            Workers::SetCount(threads);
            // Sized up front and not resized, since atomics cannot be moved and parts write to
            // their elements concurrently. With 0 parts there is no element, so the lambda must
            // not be called at all.
            std::vector<std::atomic<int>> runs(parts);
            // Run has to be usable again as soon as it returns: three rounds add to the same
            // counters, which end at 3.
            for (int round = 0; round < 3; ++round) Workers::Run(parts, [&](size_t i) { runs[i].fetch_add(1); });
            for (size_t i = 0; i < parts; ++i) EXPECT_EQ(runs[i].load(), 3) << threads << " threads, part " << i << " of " << parts;
        }
}

TEST_F(WorkersTest, AThrowingPartIsRethrownAfterTheOthersRan) {
    Workers::SetCount(4);
    std::atomic<int> ran{0};
    EXPECT_THROW(Workers::Run(16,
                              [&](size_t i) {
                                  // Counted before the throw, so part 5 is among the 16 expected
                                  // below.
                                  ran.fetch_add(1);
                                  if (i == 5) throw std::runtime_error("part failed");
                              }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 16);
    // The pool goes on working afterwards.
    std::atomic<int> again{0};
    Workers::Run(8, [&](size_t) { again.fetch_add(1); });
    EXPECT_EQ(again.load(), 8);
}

TEST_F(WorkersTest, RunInsideAPartRunsItsPartsInPlace) {
    Workers::SetCount(4);
    std::vector<std::atomic<int>> inner(4 * 5);
    // Each pair has a slot of its own: outer 2 with i 3 counts in slot 2 * 5 + 3 = 13.
    Workers::Run(4, [&](size_t outer) { Workers::Run(5, [&](size_t i) { inner[outer * 5 + i].fetch_add(1); }); });
    for (auto& n : inner) EXPECT_EQ(n.load(), 1);
}

// Compares floats exactly, without tolerance, because splitting the work must not change a single
// value. The sizes are compared first, so the loops can index both lists with one counter.
bool SameList(const DrawList& a, const DrawList& b) {
    if (a.Vertices().size() != b.Vertices().size() || a.Commands().size() != b.Commands().size()) return false;
    for (size_t i = 0; i < a.Vertices().size(); ++i)
        if (a.Vertices()[i].position != b.Vertices()[i].position || a.Vertices()[i].color != b.Vertices()[i].color)
            return false;
    for (size_t i = 0; i < a.Commands().size(); ++i) {
        const Command &x = a.Commands()[i], &y = b.Commands()[i];
        if (x.kind != y.kind || x.first != y.first || x.count != y.count || x.opaque != y.opaque || x.clip != y.clip)
            return false;
    }
    return true;
}

// A scene large enough to be split into parts: a grid through the match rig with a light,
// translucent and tinted cells, a box behind the near plane, and a second camera.
TEST_F(WorkersTest, ALargeSceneDrawsTheSameOnOneThreadAndOnMany) {
    Rig({0, 0, 0}, 49.0f, 71.82f);
    GameObject* sun = GameObject::Create("sun");
    sun->GetTransform().SetLocalEulerAngles({50, 30, 0});
    sun->AddComponent<Light>();
    GameObject* ground = GameObject::Create("ground");
    for (int x = 0; x < 70; ++x)
        for (int z = 0; z < 70; ++z) {
            // Alpha is 0.5 where x + z is a multiple of 11, as at (4, 7), so translucent cells lie
            // scattered among the opaque ones of the 4900.
            const glm::vec4 c((x % 7) / 7.0f, (z % 5) / 5.0f, 0.5f, (x + z) % 11 == 0 ? 0.5f : 1.0f);
            Primitive(PrimitiveType::Cube, {x - 35.0f, -0.5f, z - 35.0f}, c, {0.95f, 1.0f, 0.95f}, ground);
        }
    Camera* second = TopDown({0, 0, 0}, 10.0f);
    second->SetDepth(5);
    second->SetViewportRect(Rect(0.6f, 0.6f, 0.4f, 0.4f));

    Workers::SetCount(1);
    DrawList one;
    const FrameStats oneStats = BuildFrame(one);
    Workers::SetCount(4);
    DrawList many;
    const FrameStats manyStats = BuildFrame(many);
    ASSERT_GT(oneStats.scene.drawn, 2048);  // enough for the drawing to be split too
    EXPECT_TRUE(SameList(one, many));
    EXPECT_EQ(oneStats.scene.renderers, manyStats.scene.renderers);
    EXPECT_EQ(oneStats.scene.drawn, manyStats.scene.drawn);
    EXPECT_EQ(oneStats.scene.triangles, manyStats.scene.triangles);
    EXPECT_EQ(oneStats.scene.triangles, one.TriangleCount());

    // Rasterised in bands of rows, the list paints what one pass over all rows paints.
    constexpr int W = 200, H = 100;
    auto paint = [&](const std::vector<RowBand>& bands) {
        std::vector<uint32_t> pixels(W * H, 0xFF000000u);
        const PixelTarget t{pixels.data(), W, W, H, 16, 8, 0, 0xFF000000u};
        // Every band replays the whole command list in order, since translucent triangles depend
        // on what was painted before them.
        for (const RowBand& rows : bands)
            for (const Command& c : one.Commands()) {
                if (c.kind == CommandKind::Clear) Rasterizer::FillRect(t, c.clip, c.color, rows);
                if (c.kind == CommandKind::Triangles)
                    Rasterizer::FillTriangles(t, one.Vertices().data() + c.first, c.count, c.clip, c.opaque, rows);
            }
        return pixels;
    };
    // The bands meet without gap or overlap over the 100 rows. A gap would leave the start color,
    // an overlap would blend translucent cells twice.
    EXPECT_EQ(paint({RowBand{}}), paint({{0, 1}, {1, 37}, {37, 38}, {38, 100}}));
}

}  // namespace
}  // namespace Engine::Draw::Tests

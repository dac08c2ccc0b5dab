/*
 * The tests draw one scene twice, through the scene cache and by the uncached walk, and require
 * both results to be equal down to the last vertex. The fixture builds a scene with a large grid,
 * loose objects and two cameras; FrameMatches() draws it both ways and hands the two Frames to
 * Same(). The main test applies a table of changes in order to a single scene, so each step starts
 * from what the earlier ones left behind. The cache switch and the worker count are shared by the
 * whole process, so the fixture sets them up and puts them back.
 */
#include "engine/draw/SceneCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/draw/DrawList.h"
#include "engine/draw/SceneDraw.h"
#include "engine/draw/Workers.h"
#include "engine/render/Light.h"
#include "tests/engine/draw/DrawTestScene.h"

namespace Engine::Draw::Tests {
namespace {

// What a frame's scene drawing gave: the list, the stats and every renderer's in-view flag.
struct Frame {
    // The size is given here because the tests call the scene drawing directly instead of going
    // through BuildFrame.
    DrawList list{200, 100};
    SceneStats stats;
    // One entry per renderer, in the order of Renderer::All().
    std::vector<bool> flags;
};

::testing::AssertionResult Same(const Frame& a, const Frame& b) {
    // Values are compared exactly, with no tolerance, and in order: the same triangles in another
    // order count as a difference. The first difference found ends the comparison and is named in
    // the message.
    const auto& av = a.list.Vertices();
    const auto& bv = b.list.Vertices();
    // Checked before the loop, which indexes both lists by the length of the first.
    if (av.size() != bv.size())
        return ::testing::AssertionFailure() << av.size() << " vertices against " << bv.size();
    for (size_t i = 0; i < av.size(); ++i)
        if (av[i].position != bv[i].position || av[i].color != bv[i].color)
            return ::testing::AssertionFailure() << "vertex " << i << " differs";
    const auto& ac = a.list.Commands();
    const auto& bc = b.list.Commands();
    if (ac.size() != bc.size()) return ::testing::AssertionFailure() << ac.size() << " commands against " << bc.size();
    for (size_t i = 0; i < ac.size(); ++i) {
        const Command &x = ac[i], &y = bc[i];
        // A field of Command takes part in the comparison only if it is named here.
        if (x.kind != y.kind || x.first != y.first || x.count != y.count || x.opaque != y.opaque || x.clip != y.clip ||
            x.color != y.color)
            return ::testing::AssertionFailure() << "command " << i << " differs";
    }
    if (a.stats.renderers != b.stats.renderers || a.stats.drawn != b.stats.drawn ||
        a.stats.triangles != b.stats.triangles)
        return ::testing::AssertionFailure() << "stats " << a.stats.renderers << "/" << a.stats.drawn << "/"
                                             << a.stats.triangles << " against " << b.stats.renderers << "/"
                                             << b.stats.drawn << "/" << b.stats.triangles;
    if (a.flags != b.flags) {
        // The loop stops at the shorter list. If all the flags both lists have are equal, only the
        // length can differ, which the line after the loop reports.
        for (size_t i = 0; i < a.flags.size() && i < b.flags.size(); ++i)
            if (a.flags[i] != b.flags[i]) return ::testing::AssertionFailure() << "in-view flag of renderer " << i;
        return ::testing::AssertionFailure() << "renderer counts differ";
    }
    return ::testing::AssertionSuccess();
}

// The flags are overwritten by the next drawing, so they have to be read right after the one they
// belong to. Two calls line up entry by entry as long as no renderer comes or goes between them.
std::vector<bool> Flags() {
    std::vector<bool> out;
    for (const Renderer* r : Renderer::All()) out.push_back(r->InCameraView());
    return out;
}

// A grid of cells under one parent through the match rig, loose objects, a sprite, a renderer
// drawn as its bounds, see-through and tinted cells, and a second camera in a corner.
class SceneCacheTest : public DrawScene {
public:
    SceneCacheTest() {
        // Set before any object is made, so the tests do not depend on the state an earlier test
        // left.
        SetSceneCacheEnabled(true);
        rig = Rig({0, 0, 0}, 49.0f, 71.82f);
        GameObject* sun = GameObject::Create("sun");
        sun->GetTransform().SetLocalEulerAngles({50, 30, 0});
        sun->AddComponent<Light>();
        ground = GameObject::Create("ground");
        for (int x = 0; x < 60; ++x)
            for (int z = 0; z < 60; ++z) {
                // Only odd sums use this value: cells with x + z = 11 or 33 get alpha 0.5, while x
                // + z = 22 takes the other colour and stays opaque.
                const bool seeThrough = (x + z) % 11 == 0;
                const glm::vec4 c = (x + z) % 2 ? glm::vec4(0.3f, 0.5f, 0.3f, seeThrough ? 0.5f : 1.0f)
                                                : glm::vec4(0.4f, 0.6f, 0.3f, 1.0f);
                // Cell (x, z) has the index 60x + z, which the steps below rely on. cells[1830] is
                // x = 30, z = 30, at (0, -0.5, 0): the spot it shares with the twin.
                cells.push_back(Primitive(PrimitiveType::Cube, {x - 30.0f, -0.5f, z - 30.0f}, c, {0.95f, 1, 0.95f}, ground));
            }
        // Equal depths: two cells on one spot keep their creation order.
        twin = Primitive(PrimitiveType::Cube, {0.0f, -0.5f, 0.0f}, kRed, {0.95f, 1, 0.95f}, ground);
        player = Primitive(PrimitiveType::Cylinder, {2, 1, 3}, kBlue);
        GameObject* s = GameObject::Create("sprite");
        s->GetTransform().SetPosition({-4, 2, 0});
        sprite = s->AddComponent<SpriteRenderer>();
        sprite->SetSharedMaterial(Colored(kGreen));
        GameObject* b = GameObject::Create("bounds only");
        b->GetTransform().SetPosition({5, 1, -2});
        // It gets no MeshFilter here; one step adds a filter and a later one takes it away again.
        boundsOnly = b->AddComponent<MeshRenderer>();
        boundsOnly->SetSharedMaterial(Colored(kRed));
        // Turned flat, it lies below the cells, whose undersides are at y = -1, and reaches far
        // past the 60 units of the grid.
        huge = Primitive(PrimitiveType::Quad, {0, -1.5f, 0}, kBlack, {400, 400, 1});
        huge->GetTransform().SetLocalEulerAngles({90, 0, 0});
        corner = TopDown({10, 0, 10}, 8.0f);
        corner->SetDepth(3);
        // On the 200 x 100 list this is x from 120 to 200 and y from 60 to 100, over part of the
        // rig's picture.
        corner->SetViewportRect(Rect(0.6f, 0.6f, 0.4f, 0.4f));
    }
    // Both settings outlive the fixture, so later tests would otherwise run with four workers or
    // without the cache.
    ~SceneCacheTest() override {
        Workers::SetCount(_threads);
        SetSceneCacheEnabled(true);
    }

    // Draws the frame through the cache, then by the walk, and compares the two.
    ::testing::AssertionResult FrameMatches() {
        // The cached drawing has to come first. The walk rewrites every in-view flag, so running
        // it first would hide a cache that leaves a flag set from outside as it is.
        Frame cached, walked;
        const auto cameras = CamerasInDrawOrder();
        cached.stats = Draw::DrawScene(cached.list, cameras);
        cached.flags = Flags();
        walked.stats = DrawSceneUncached(walked.list, cameras);
        walked.flags = Flags();
        // Two empty frames would be equal and prove nothing.
        if (cached.stats.drawn == 0) return ::testing::AssertionFailure() << "nothing drawn";
        return Same(cached, walked);
    }

    Camera* rig = nullptr;
    Camera* corner = nullptr;
    GameObject* ground = nullptr;
    std::vector<MeshRenderer*> cells;
    MeshRenderer* twin = nullptr;
    MeshRenderer* player = nullptr;
    SpriteRenderer* sprite = nullptr;
    MeshRenderer* boundsOnly = nullptr;
    MeshRenderer* huge = nullptr;
    // Read when the fixture is made, before a test changes the count.
    size_t _threads = Workers::Count();
};

// The change gets the fixture as an argument, so one table can reach all of its objects; the name
// goes into the trace of a failing check.
struct Step {
    const char* name;
    std::function<void(SceneCacheTest&)> change;
};

// Each change is applied in turn to the same scene, with frames drawn before and after it, so
// the cache carries every earlier change along.
TEST_F(SceneCacheTest, DrawsWhatTheWalkDrawsAcrossChanges) {
    // Set by the step that adds an object and used by the two steps after it, which reparent and
    // destroy it, so these three must keep their order.
    GameObject* made = nullptr;
    // Holds the thread count of the running pass, 1 and then 4, so the passes destroy cells 51 and
    // 2001, then 54 and 2004. No other step may use these indices, as cells keeps the old
    // pointers.
    size_t pass = 0;
    const std::vector<Step> steps = {
        {"nothing (a static frame)", [](SceneCacheTest&) {}},
        {"nothing again (kept triangles)", [](SceneCacheTest&) {}},
        {"a cell moves within its chunk", [](SceneCacheTest& t) { t.cells[100]->GetTransform().Translate({0.3f, 0, 0}); }},
        {"a cell moves to a far chunk", [](SceneCacheTest& t) { t.cells[200]->GetTransform().SetPosition({-25, 0, 40}); }},
        {"a cell rises", [](SceneCacheTest& t) { t.cells[300]->GetTransform().SetLocalScale({1, 8, 1}); }},
        {"the player moves", [](SceneCacheTest& t) { t.player->GetTransform().Translate({3, 0, 7}); }},
        {"the whole ground moves", [](SceneCacheTest& t) { t.ground->GetTransform().Translate({1.5f, 0, -2}); }},
        {"the ground turns", [](SceneCacheTest& t) { t.ground->GetTransform().SetLocalEulerAngles({0, 20, 0}); }},
        {"the camera moves", [](SceneCacheTest& t) { t.rig->GetTransform().Owner().Root()->GetTransform().Translate({4, 0, 6}); }},
        {"the camera moves back", [](SceneCacheTest& t) { t.rig->GetTransform().Owner().Root()->GetTransform().Translate({-4, 0, -6}); }},
        {"a renderer is disabled", [](SceneCacheTest& t) { t.cells[1830]->SetEnabled(false); }},
        {"an object is deactivated", [](SceneCacheTest& t) { t.cells[1831]->GetGameObject().SetActive(false); }},
        {"both come back", [](SceneCacheTest& t) {
             t.cells[1830]->SetEnabled(true);
             t.cells[1831]->GetGameObject().SetActive(true);
         }},
        {"the ground is deactivated", [](SceneCacheTest& t) { t.ground->SetActive(false); }},
        {"the ground is active again", [](SceneCacheTest& t) { t.ground->SetActive(true); }},
        {"a material colour changes", [](SceneCacheTest& t) { t.cells[5]->SharedMaterial()->SetColor("_Color", kBlue); }},
        {"a property block", [](SceneCacheTest& t) {
             MaterialPropertyBlock b;
             b.SetFloat("_Opacity", 0.5f);
             b.SetColor("_TintColor", glm::vec4(1, 1, 1, 0.5f));
             t.cells[1800]->SetPropertyBlock(b);
         }},
        {"a material goes", [](SceneCacheTest& t) { t.cells[1801]->SetSharedMaterial(nullptr); }},
        {"a sprite's colour and the bounds", [](SceneCacheTest& t) {
             t.sprite->SetColor({1, 1, 1, 0.5f});
             t.boundsOnly->SetLocalBounds(Bounds({0, 1, 0}, {3, 2, 1}));
         }},
        {"a mesh filter is added, then its mesh changes", [](SceneCacheTest& t) {
             t.boundsOnly->GetGameObject().AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Primitive(PrimitiveType::Sphere));
         }},
        {"the mesh filter goes", [](SceneCacheTest& t) {
             Destroy(t.boundsOnly->GetGameObject().GetComponent<MeshFilter>());
         }},
        {"a flag is set from outside", [](SceneCacheTest& t) {
             // One flag is forced each way; the next drawing must bring both back to what the
             // cameras see.
             t.cells[0]->SetInCameraView(true);
             t.cells[1820]->SetInCameraView(false);
         }},
        {"an object is added", [&made](SceneCacheTest&) {
             Primitive(PrimitiveType::Sphere, {1, 1, 1}, kGreen);
             made = Primitive(PrimitiveType::Cube, {-1, 2, 4}, kRed, glm::vec3(2.0f))->GetGameObject().Root();
         }},
        {"an object is reparented", [&made](SceneCacheTest& t) { made->SetParent(&t.player->GetGameObject()); }},
        {"renderers are destroyed", [&made, &pass](SceneCacheTest& t) {
             // Other cells on each pass over the steps: these are gone afterwards.
             Destroy(made);
             // The first call takes only the renderer off its object, the second the whole object.
             Destroy(t.cells[50 + pass]);
             Destroy(&t.cells[2000 + pass]->GetGameObject());
         }},
        {"a camera is added", [](SceneCacheTest&) {
             // The camera stays, so the second pass starts with it and then adds another at the
             // same depth.
             Camera* c = TopDown({-10, 0, -5}, 6.0f);
             c->SetDepth(9);
             c->SetViewportRect(Rect(0.0f, 0.0f, 0.3f, 0.3f));
         }},
        {"the light turns", [](SceneCacheTest&) {
             Light::All().front()->GetTransform().SetLocalEulerAngles({30, 100, 0});
         }},
        {"nothing once more", [](SceneCacheTest&) {}},
    };
    // The second pass goes on with the scene as the first left it. The number of workers must not
    // change the result, not even the order of the vertices.
    for (size_t threads : {1u, 4u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        pass = threads;
        Workers::SetCount(threads);
        ASSERT_TRUE(FrameMatches()) << "first frame";
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            step.change(*this);
            runtime.Step();  // destroyed objects leave at the end of the frame
            // Triangles can be kept from frame to frame, so a stale one may not show until a later
            // frame than the one that follows the change.
            EXPECT_TRUE(FrameMatches()) << "after the change";
            EXPECT_TRUE(FrameMatches()) << "the frame after";
            EXPECT_TRUE(FrameMatches()) << "two frames after";
        }
    }
}

TEST_F(SceneCacheTest, TurnedOffAndOnItStartsAgainFromEveryRenderer) {
    for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(FrameMatches());  // the triangles are kept
    SetSceneCacheEnabled(false);
    // Turning the cache off drops it altogether, so nothing is left that could note the changes
    // below.
    EXPECT_EQ(Detail::SceneCache::Instance(), nullptr);
    // These two changes happen while no cache exists; the new one can only learn of them by
    // reading the scene afresh.
    cells[10]->GetTransform().Translate({0, 5, 0});
    cells[11]->SetEnabled(false);
    DrawList plain(200, 100);
    // The result is not compared: this shows that the same entry point also draws with no cache in
    // place.
    Draw::DrawScene(plain, CamerasInDrawOrder());
    SetSceneCacheEnabled(true);
    for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(FrameMatches()) << "frame " << frame;
}

// The cache culls whole chunks: most of a large grid is never looked at by a narrow camera.
TEST_F(SceneCacheTest, ChunksOutsideTheViewAreSkipped) {
    // Leaves the narrowed rig as the only active camera.
    corner->GetGameObject().SetActive(false);
    rig->SetFieldOfView(5.0f);
    ASSERT_TRUE(FrameMatches());
    Detail::SceneCache* cache = Detail::SceneCache::Instance();
    ASSERT_NE(cache, nullptr);
    size_t chunked = 0;
    // Counts the renderers held in chunks that are not loose. The grid alone has 3600 cells, so
    // the limit of 3000 leaves room for some to be held loose.
    for (const Detail::Chunk& c : cache->Chunks())
        if (!c.loose) chunked += c.members.size();
    EXPECT_GT(chunked, 3000u);
    // Equal counts mean the cache holds as many drawables as there are renderers, in view or not.
    EXPECT_EQ(cache->DrawableCount(), Renderer::All().size());
}

}  // namespace
}  // namespace Engine::Draw::Tests

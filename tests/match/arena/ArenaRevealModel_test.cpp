// The reveal model of a layout: its floors together are centred on the model's origin and fit in
// the model's side (scaled down, never up), and its permanent walls stand on them.
#include "match/arena/ArenaRevealModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "tests/support/TestRuntime.h"

namespace {

using Ruvo::Match::ArenaRevealModel;
namespace Layout = Ruvo::Match::Layout;

// Both minimums come before both maximums, so Floor(-52, -10, -32, 10) spans x from -52 to -32 and
// z from -10 to 10.
Layout::SurfaceData Floor(float minX, float minZ, float maxX, float maxZ) { return {0, minX, minZ, maxX, maxZ}; }

TEST(ArenaRevealModelTest, FloorsAreCentredAndFitTheModelSideWithTheirWalls) {
    struct Case {
        std::string name;
        std::vector<Layout::SurfaceData> floors;
        std::vector<Layout::ColliderData> colliders;
        float side;  // the longer side of the floors in the model
        int walls;
    };
    Layout::ColliderData wall;
    wall.Position = {0, 1, 40.5f};
    wall.Size = {82, 2, 1};
    // An exact copy of the wall apart from its layer. The first case passes both and expects one
    // wall, so the grass collider has to be left out because of its layer alone.
    Layout::ColliderData grass = wall;
    grass.Layer = Layout::ArenaLayers::Grass;
    // The longer side decides the scale. The square of 80 is halved to 40. The strip spans x from
    // -52 to 48, so 100 shrinks to 40 at a factor of 0.4 and its centre moves from x = -2 to 0.
    // The 10 by 6 floor is already below 40 and is only moved.
    const std::vector<Case> cases = {
        {"a square arena twice the side", {Floor(-40, -40, 40, 40)}, {wall, grass}, 40.0f, 1},
        {"a strip of islands off the centre", {Floor(-52, -10, -32, 10), Floor(28, -6, 48, 6)}, {}, 40.0f, 0},
        {"a small arena keeps its size", {Floor(0, 0, 10, 6)}, {}, 10.0f, 0},
        // Rooms of 3 to 20 and gaps of 3: 20 rooms fill five of 14.5 a side.
        {"a generated arena shows the square its rooms fill", {}, {}, 40.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Testing::TestRuntime rt;
        Layout::ArenaLayoutData layout;
        layout.Surfaces = c.floors;
        layout.Colliders = c.colliders;
        Engine::GameObject* root = Engine::GameObject::Create("Reveal");
        ArenaRevealModel::Build(layout, *root);

        // The bounds start inverted, so the first floor replaces all four.
        float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
        int floors = 0, walls = 0;
        for (auto* renderer : root->GetComponentsInChildren<Engine::MeshRenderer>()) {
            auto& object = renderer->GetGameObject();
            // Floors are recognised by the start of their object's name; any other renderer under
            // the root counts as a wall.
            if (object.Name().rfind("Floor", 0) != 0) {
                ++walls;
                continue;
            }
            ++floors;
            const glm::vec3 at = object.GetTransform().Position();
            // Takes the scale as the full size, which holds for a mesh one unit wide.
            const glm::vec3 half = object.GetTransform().LossyScale() * 0.5f;
            minX = std::min(minX, at.x - half.x), maxX = std::max(maxX, at.x + half.x);
            minZ = std::min(minZ, at.z - half.z), maxZ = std::max(maxZ, at.z + half.z);
            EXPECT_NEAR(at.y + half.y, 0.0f, 1e-4f) << "the floor's top is at the model's ground";
        }
        // A layout without surfaces still has to produce one floor.
        EXPECT_EQ(floors, std::max<int>(1, static_cast<int>(c.floors.size())));
        EXPECT_EQ(walls, c.walls);
        EXPECT_NEAR((minX + maxX) * 0.5f, 0.0f, 1e-3f);
        EXPECT_NEAR((minZ + maxZ) * 0.5f, 0.0f, 1e-3f);
        EXPECT_NEAR(std::max(maxX - minX, maxZ - minZ), c.side, 1e-3f);
        Engine::Destroy(root);
        rt.Step();
    }
}

}  // namespace

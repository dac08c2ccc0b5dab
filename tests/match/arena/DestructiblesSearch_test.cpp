// The destructibles' range searches on an arena built from a layout: the bodies sit on the
// destructibles' normal-state children, the permanent walls block the line of sight.
#include <gtest/gtest.h>

#include "match/arena/Arena.h"
#include "match/arena/Destructible.h"
#include "match/arena/DestructiblesManager.h"
#include "match/arena/layout/ArenaLayoutBuilder.h"
#include "tests/match/arena/ArenaTestSupport.h"

using namespace Ruvo::Match;
using namespace Ruvo::Match::Layout;

namespace {

class DestructiblesSearchTest : public Ruvo::Testing::ArenaMatchFixture {
protected:
    void SetUp() override {
        ArenaMatchFixture::SetUp();
        // The content's masks: sight is blocked by the destructible walls' and the permanent walls' layers.
        MatchService::ResetForTesting();
        masks._blockVisionMask = (1u << ArenaLayers::Default) | (1u << ArenaLayers::Solid);
        MatchService::Initialize(&masks);
        StartMatch(MatchEnvironment::AuthorityOnly);

        ArenaLayoutData layout;
        layout.Name = layout.ID = "destructibles_search";
        layout.Surfaces = {{0, -20, -20, 20, 20}};
        // A permanent wall across x = 3 from z -3 to 3.
        layout.Colliders = {{ArenaLayers::Solid, {3, 1, 0}, {0.5f, 2, 6}}};
        auto wall = [](glm::vec3 at, DestructibleType type) {
            DestructibleData d;
            d.At.Position = at;
            d.Type = static_cast<int>(type);
            d.MaxHp = 1000;
            d.TakesRegularDamage = true;
            return d;
        };
        layout.Destructibles = {
            wall({6, 0, 0}, DestructibleType::BuffWall),    // 0: behind the permanent wall
            wall({-5, 0, 0}, DestructibleType::BuffWall),   // 1: in sight, farther
            wall({0, 0, 4}, DestructibleType::BuffWall),    // 2: in sight, nearest
            wall({1, 0, -2}, DestructibleType::Wall),       // 3: another type, nearer still
            wall({-1, 0, -3}, DestructibleType::BuffWall),  // 4: destroyed below
            wall({0, 0, 15}, DestructibleType::BuffWall),   // 5: out of range
        };
        ArenaLayoutBuilder::Settings.BakeNavMesh = false;
        root = Engine::GameObject::Create("ArenaRoot");
        arena = &ArenaLayoutBuilder::Build(layout, *root);
        ArenaLayoutBuilder::Settings.BakeNavMesh = true;
        destructibles.Initialize(*arena);
        destructibles.Destructibles()[4]->AuthorityDestroyed();
        rt.Step();
    }
    void TearDown() override {
        Engine::Destroy(root);
        rt.Step();
        ArenaMatchFixture::TearDown();
    }
    std::vector<int> Ids(const std::vector<Destructible*>& found) {
        std::vector<int> ids;
        for (auto* d : found) ids.push_back(d->Id());
        return ids;
    }

    Engine::GameObject* root = nullptr;
    ::Arena* arena = nullptr;
    DestructiblesManager destructibles;
};

}  // namespace

TEST_F(DestructiblesSearchTest, OfATypeInRangeNearestFirstAndOnlyInSightWhenAsked) {
    const glm::vec3 from(0, 0, 0);
    struct Case {
        const char* name;
        DestructibleType type;
        bool los;
        std::vector<int> expected;
    } cases[] = {
        {"buff walls, sight not asked: the one behind the wall too", DestructibleType::BuffWall, false, {2, 1, 0}},
        {"buff walls in sight", DestructibleType::BuffWall, true, {2, 1}},
        {"walls", DestructibleType::Wall, true, {3}},
        {"fences: none", DestructibleType::Fence, false, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Ids(destructibles.GetDestructiblesOfType(c.type, from, 10.0f, c.los)), c.expected) << c.name;
        Destructible* closest = destructibles.GetClosestDestructibleOfType(c.type, from, 10.0f, c.los);
        EXPECT_EQ(closest ? closest->Id() : -1, c.expected.empty() ? -1 : c.expected.front()) << c.name;
    }
}

// The bots' buff-wall search passes its line-of-sight wish through: the wall behind the
// permanent wall is chosen only when sight is not asked for.
TEST_F(DestructiblesSearchTest, TheBotsBuffWallSearchKeepsToTheLineOfSight) {
    const IDestructiblesManager& forBots = destructibles;
    auto wall = [&](int id) { return static_cast<IBuffWall*>(destructibles.Destructibles()[static_cast<size_t>(id)]); };
    std::vector<IBuffWall*> found;
    forBots.GetBuffWalls({1, 0, 0}, 5.5f, true, found);
    EXPECT_EQ(found, (std::vector<IBuffWall*>{wall(2)}));
    forBots.GetBuffWalls({1, 0, 0}, 5.5f, false, found);
    EXPECT_EQ(found, (std::vector<IBuffWall*>{wall(2), wall(0)}));
}

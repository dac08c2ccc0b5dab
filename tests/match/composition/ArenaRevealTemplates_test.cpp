// Every match type of the game's content, once the program's composition is installed, finds its
// arena reveal model through its reveal resource scene, and the model instantiates as a neutral
// miniature of its arena (floor slabs and walls with meshes, none of the match's behaviour).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "engine/content/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "match/arena/Arena.h"
#include "match/arena/ArenaRevealModel.h"
#include "match/composition/MatchComposition.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeContent.h"
#include "match/core/data/MatchTypeData.h"
#include "tests/support/TestRuntime.h"

namespace {

using Ruvo::Match::ArenaRevealModel;

class ArenaRevealTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Resources::SetRoot(std::string(RUVO_SOURCE_DIR) + "/content");
        Ruvo::Match::MatchComposition::Install();
        Engine::GameObject::Create("GameData")->AddComponent<Ruvo::Data::GameData>();
        Ruvo::Data::MatchTypeContent::BuildLoaders(false);
        rt.Step();
    }
    void TearDown() override {
        Ruvo::Data::MatchTypeData::SetArenaResourceScenes(nullptr);
        Engine::Resources::SetRoot("");
    }
    Engine::Testing::TestRuntime rt;
};

// The floor slabs and walls each reveal model shows, from its match type's first layout.
struct Expected {
    int floors, walls;
};

TEST_F(ArenaRevealTemplatesTest, EveryMatchTypeInstantiatesItsRevealModelWithMeshes) {
    const std::map<std::string, Expected> cases = {
        {"battle_royale", {1, 6}},   {"grab_time", {1, 6}},         {"practice", {1, 6}},
        {"rooftop_madness", {3, 0}}, {"base_busters", {1, 6}},      {"teleport_royale", {4, 0}},
        {"coin_rush", {1, 6}},       {"territory_control", {1, 6}}, {"generated_royale", {1, 0}},
        {"quick_and_dirty", {1, 6}}, {"training", {1, 6}},          {"dungeon_royale", {1, 6}},
    };
    std::set<std::string> seen;
    for (auto* type : Ruvo::Data::GameData::Instance()->MatchTypes()) {
        SCOPED_TRACE(type->ID());
        seen.insert(type->ID());
        const auto expected = cases.find(type->ID());
        ASSERT_NE(expected, cases.end()) << "a match type of the content has no case here";

        auto loaded = type->GetArenaRevealTemplate();
        std::string name;
        bool failed = false;
        loaded.Then([&](const std::string& t) { name = t; }).Catch([&](const Engine::Error&) { failed = true; });
        rt.StepUntil([&] { return !loaded.IsPending(); }, 10);
        ASSERT_FALSE(failed);
        ASSERT_FALSE(name.empty());
        // Loaded once: the second ask answers the same template without the scene.
        EXPECT_EQ(type->ArenaRevealTemplate(), name);
        ASSERT_TRUE(Engine::SceneManager::HasTemplate(name));

        Engine::GameObject* container = Engine::GameObject::Create("ArenaContainer");
        Engine::GameObject* model = Engine::SceneManager::Instantiate(name, container);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->GetComponentInChildren<Arena>(), nullptr) << "the reveal shows a model, not a match's arena";
        int floors = 0, walls = 0;
        float widest = 0.0f;
        for (auto* renderer : model->GetComponentsInChildren<Engine::MeshRenderer>()) {
            const std::string& part = renderer->GetGameObject().Name();
            (part.rfind("Floor", 0) == 0 ? floors : walls)++;
            const glm::vec3 size = renderer->GetGameObject().GetTransform().LossyScale();
            widest = std::max({widest, size.x, size.z});
        }
        EXPECT_EQ(floors, expected->second.floors);
        EXPECT_EQ(walls, expected->second.walls);
        EXPECT_GT(widest, 1.0f);
        EXPECT_LE(widest, ArenaRevealModel::ModelSide + 1.5f) << "the model is the arena scaled down";
        Engine::Destroy(container);
        rt.Step();
    }
    EXPECT_EQ(seen.size(), cases.size()) << "a case names a match type the content no longer has";
}

}  // namespace

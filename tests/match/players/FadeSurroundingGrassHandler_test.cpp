// The local player's grass handler touches the tiles within its radius that no vision blocker
// hides, at their distance over the radius; a collider on the grass layer that is no tile ends
// the step's check with a warning; another team's player touches nothing.
#include "match/players/FadeSurroundingGrassHandler.h"

#include <vector>

#include "contracts/arena/IGrassTile.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "tests/match/players/PlayersFixture.h"

namespace Ruvo::Match::Testing {
namespace {

struct Tile : Engine::Component, IGrassTile {
    std::vector<float> touches;
    void Touch(float distanceFactor) override { touches.push_back(distanceFactor); }
};

class GrassHandlerTest : public PlayersFixture {
protected:
    void SetUp() override {
        environment = MatchEnvironment::AuthorityAndClient;
        PlayersFixture::SetUp();
        masks._grassMask = 1u << GrassLayer;
        masks._blockVisionMask = 1u << WallsLayer;
        match->clientAssetsLoaded = true;
        AddCharacter(CharacterRow{});
    }
    Engine::GameObject* GrassCollider(glm::vec3 at, const char* name) {
        auto* object = Engine::GameObject::Create(name);
        object->GetTransform().SetPosition(at);
        auto* box = object->AddComponent<Engine::Physics::BoxCollider>();
        box->SetSize({0.2f, 1.0f, 0.2f});
        box->SetLayer(GrassLayer);
        box->SetTrigger(true);
        box->SetStatic(true);
        return object;
    }
    Tile* MakeTile(glm::vec3 at) { return GrassCollider(at, "Tile")->AddComponent<Tile>(); }
};

TEST_F(GrassHandlerTest, TheLocalPlayerTouchesTheTilesItSees) {
    Player& local = Spawn(0, 1);
    match->localPlayer = &local;
    Player& enemy = Spawn(0, 2, {20.0f, 0.0f, 0.0f});
    Tile* seen = MakeTile({0.5f, 0.0f, 0.0f});
    Tile* hidden = MakeTile({0.0f, 0.0f, 0.8f});
    Wall({0.0f, 0.5f, 0.4f}, {1.0f, 2.0f, 0.1f});
    Tile* far = MakeTile({3.0f, 0.0f, 0.0f});
    Tile* nearEnemy = MakeTile({20.5f, 0.0f, 0.0f});
    rt.StepFrames(6);
    auto* handler = local.GetGameObject().GetComponent<FadeSurroundingGrassHandler>();
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(handler->Active());
    EXPECT_FALSE(enemy.GetGameObject().GetComponent<FadeSurroundingGrassHandler>()->Active());
    ASSERT_FALSE(seen->touches.empty());
    const float distance = glm::length(seen->GetTransform().Position() - local.Position());
    EXPECT_NEAR(seen->touches.back(), distance / handler->Radius, 1e-4f);
    EXPECT_TRUE(hidden->touches.empty()) << "a tile behind a vision blocker faded";
    EXPECT_TRUE(far->touches.empty());
    EXPECT_TRUE(nearEnemy->touches.empty()) << "an enemy revealed the grass around it";

}

// A collider on the grass layer that is no tile, found first, ends the step's check.
TEST_F(GrassHandlerTest, AStrayColliderOnTheGrassLayerEndsTheCheck) {
    Player& local = Spawn(0, 1);
    match->localPlayer = &local;
    GrassCollider({0.0f, 0.0f, -0.3f}, "Stray");
    Tile* tile = MakeTile({0.5f, 0.0f, 0.0f});
    Engine::ScopedLogCapture log;
    rt.StepFrames(6);
    EXPECT_TRUE(log.Contains("Object Stray is in the grass layer, but its not grass"));
    EXPECT_TRUE(tile->touches.empty());
}

}  // namespace
}  // namespace Ruvo::Match::Testing

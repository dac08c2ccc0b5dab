// The local player's close sight in local play with the real physics: enemies hiding in grass
// within its radius are shown on this client, those beyond it stay hidden, and neither the
// local player's own grass state nor any mask of the match takes the sight in.
#include "match/players/PlayerCloseSight.h"

#include "contracts/arena/IGrassTile.h"
#include "engine/physics/Collider.h"
#include "match/players/PlayerGrassDetector.h"
#include "match/players/PlayerVisibilityManager.h"
#include "tests/match/players/PlayersFixture.h"

namespace Ruvo::Match::Testing {
namespace {

struct Tile : Engine::Component, IGrassTile {
    void Touch(float) override {}
};

class CloseSightTest : public PlayersFixture {
protected:
    void SetUp() override {
        environment = MatchEnvironment::AuthorityAndClient;
        PlayersFixture::SetUp();
        match->clientAssetsLoaded = true;
        AddCharacter(CharacterRow{});
    }
    // A patch of grass around a point.
    void Grass(glm::vec3 at) {
        auto* object = Engine::GameObject::Create("Grass");
        object->AddComponent<Tile>();
        object->GetTransform().SetPosition(at);
        auto* box = object->AddComponent<Engine::Physics::BoxCollider>();
        box->SetSize({1.0f, 1.0f, 1.0f});
        box->SetLayer(GrassLayer);
        box->SetTrigger(true);
        box->SetStatic(true);
    }
    // The owner's tick, which writes what the grass detectors found into the replicated state.
    void OwnerTick() {
        for (auto& entity : entities)
            entity->ForEachBehaviour("owner tick", [&](Engine::Net::IEntityBehaviour& b) {
                if (auto* grass = dynamic_cast<PlayerGrassDetector*>(&b)) grass->SimulateOwner(*entity);
            });
    }
};

TEST_F(CloseSightTest, EnemiesInGrassAreShownOnlyWithinTheLocalPlayersCloseSight) {
    Player& local = Spawn(0, 1);
    match->localPlayer = &local;
    Player& near = Spawn(0, 2, {2.5f, 0.0f, 0.0f});
    Player& far = Spawn(0, 2, {0.0f, 0.0f, 5.0f});
    Grass(near.Position());
    Grass(far.Position());
    Grass({1.0f, 0.0f, 1.0f});  // inside the sight, beside the local player
    local.InitializeOwnerSide();
    rt.StepFrames(6);
    OwnerTick();

    Engine::Physics::Collider* sight = local.CloseSightCollider();
    ASSERT_NE(sight, nullptr) << "the local player has no close sight";
    EXPECT_TRUE(sight->IsTrigger());
    EXPECT_EQ(&PlayerCloseSight::Attach(local), sight) << "a second call makes a second sight";
    EXPECT_EQ(near.CloseSightCollider(), nullptr) << "only the local player has one";

    ASSERT_TRUE(near.VisibilityManager()->IsInsideGrass());
    ASSERT_TRUE(far.VisibilityManager()->IsInsideGrass());
    EXPECT_TRUE(near.VisibilityManager()->IsVisible()) << "an enemy in grass inside the sight is hidden";
    EXPECT_FALSE(far.VisibilityManager()->IsVisible()) << "an enemy in grass beyond the sight is shown";
    EXPECT_FALSE(local.VisibilityManager()->IsInsideGrass()) << "the sight touching grass put the local player in it";

    uint32_t masksHeld = 0;
    for (int type = 0; type <= static_cast<int>(Core::RuvoLayerMaskType::ProjectileInteractablesWithoutArenaSolid); ++type)
        masksHeld |= masks.GetMask(static_cast<Core::RuvoLayerMaskType>(type));
    EXPECT_EQ(masksHeld & sight->Mask(), 0u) << "a cast of the match could hit the sight";

    // Walking away leaves the near enemy hidden again.
    near.PlaceAt({8.0f, 0.0f, 0.0f});
    Grass(near.Position());
    rt.StepFrames(6);
    OwnerTick();
    EXPECT_TRUE(near.VisibilityManager()->IsInsideGrass());
    EXPECT_FALSE(near.VisibilityManager()->IsVisible());
}

}  // namespace
}  // namespace Ruvo::Match::Testing

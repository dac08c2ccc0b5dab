/*
 * Steps the storm's authority simulation by hand and checks its radius, its damage and its test
 * for positions outside the circle. The first fixture starts an authority-only match, attaches a
 * storm to a real net state and feeds it one receiver through a static hook, while the tests set
 * the fight flags on the match manager. Time is passed in with each step, so delays and periods
 * are exact. A second fixture starts a client-only match and checks how a radius reaches the
 * wall's transform, its property block and the global shader value.
 */
#include "match/arena/Storm.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/netcode/NetState.h"
#include "engine/render/Shader.h"
#include "match/arena/MatchEnvironmentEventsManager.h"
#include "match/net/schema/NetworkSchema.h"
#include "match/net/schema/ReplicatedStates.h"
#include "match/players/combat/IDamageReceiver.h"
#include "tests/match/arena/ArenaTestSupport.h"

using namespace Ruvo::Match;

namespace {

// Has constant HP and never dies, so the number of hits depends only on the storm's timing. Each
// hit also checks that the damage is the 400 from the settings and that there is no dealer.
struct StandingReceiver : IDamageReceiver {
    glm::vec3 position{0.0f};
    int hits = 0;
    HpChangedEvent hpChanged;
    int32_t HP() const override { return 1000; }
    int32_t HPMax() const override { return 1000; }
    HpChangedEvent& OnDamageReceiverHpChanged() override { return hpChanged; }
    bool IsAlive() const override { return true; }
    int TeamId() const override { return 0; }
    bool IsProjectileObstacle() const override { return false; }
    void TakeDamage(const DamageData& damage) override {
        EXPECT_EQ(damage.Damage, 400);
        EXPECT_EQ(damage.DamageDealer, nullptr);
        ++hits;
    }
    glm::vec3 Position() const override { return position; }
    bool CanLifeBeStolen() const override { return true; }
};

// In order: damage per hit, initial radius, seconds between hits, shrink speed per second, and
// seconds after the fight starts before the storm acts.
const StormSettings BattleRoyale{400, 60, 1.0f, 0.5f, 4.0f};
constexpr float Dt = 0.1f;

class StormTest : public Ruvo::Testing::ArenaMatchFixture {
protected:
    void SetUp() override {
        ArenaMatchFixture::SetUp();
        StartMatch(MatchEnvironment::AuthorityOnly);
        state = std::make_unique<Engine::Net::NetState>(*Net::NetworkSchema::Shared()->FindState(Net::IStorm::Type));
        storm = Engine::GameObject::Create("Storm")->AddComponent<Storm>();
        Storm::MatchDamageReceivers = [this] { return std::vector<IDamageReceiver*>{&player}; };
    }
    void TearDown() override {
        // The hook is static and its lambda captures this fixture, so it must be cleared before
        // the fixture goes away.
        Storm::MatchDamageReceivers = nullptr;
        Engine::Destroy(&storm->GetGameObject());
        rt.Step();
        ArenaMatchFixture::TearDown();
    }
    std::unique_ptr<Engine::Net::NetState> state;
    Storm* storm = nullptr;
    StandingReceiver player;
};

// Before the fight the start time reads -1: the storm must not act through the wait and the
// countdown, then settles towards 60 by a tenth of the gap per step and shrinks 0.5 per second.
TEST_F(StormTest, ReadsInitialPlusFortyUntilTheFightThenSettlesAndShrinks) {
    storm->AttachToState(*state, true, BattleRoyale);
    EXPECT_FLOAT_EQ(storm->SafeRdius(), 100.0f);
    // These 200 steps cover times 0 to 19.9, well past the 4 second delay, yet nothing moves
    // because the fight has not started.
    for (int step = 0; step < 200; ++step) storm->AuthoritySimulateStep(Dt, step * Dt);  // waiting, countdown
    EXPECT_NEAR(storm->SafeRdius(), 100.0f, 0.01f);

    manager->fightStarted = true;
    manager->fightStartTime = 30.0;
    // The fight starts at 30 and the delay is 4, so 33.9 is still too early and 34.0 is the first
    // step that acts.
    storm->AuthoritySimulateStep(Dt, 33.9);  // within the activation delay
    EXPECT_NEAR(storm->SafeRdius(), 100.0f, 0.01f);
    storm->AuthoritySimulateStep(Dt, 34.0);
    // The gap to the initial radius is 100 - 60 = 40, and a tenth of it is 4, which gives 96.
    EXPECT_NEAR(storm->SafeRdius(), 96.0f, 0.01f);
    double t = 34.0;
    while (!storm->InitialRadiusReached()) storm->AuthoritySimulateStep(Dt, t += Dt);
    const float settled = storm->SafeRdius();
    // A tenth of the remaining gap never brings it to exactly 60, so the initial radius counts as
    // reached once the rest is below 1.
    EXPECT_LT(settled - 60.0f, 1.0f);
    EXPECT_GE(settled, 60.0f);
    // Ten steps of 0.1 make one second, which takes 0.5 off the radius. The settling phase must be
    // over by then, or the gap rule would still apply.
    for (int i = 0; i < 10; ++i) storm->AuthoritySimulateStep(Dt, t += Dt);
    EXPECT_NEAR(storm->SafeRdius(), settled - 0.5f, 0.02f);
}

TEST_F(StormTest, HitsOncePerPeriodOutsideAndRestartsTheCountInside) {
    // With an activation delay of 0 the storm starts at its initial radius of 60 instead of 100.
    // The shrink speed of 0 keeps the circle still, so only the player's position decides the
    // hits.
    storm->AttachToState(*state, true, StormSettings{400, 60, 1.0f, 0.0f, 0.0f});
    EXPECT_TRUE(storm->InitialRadiusReached());
    manager->fightStarted = true;
    manager->fightStartTime = 0.0;
    player.position = {70.0f, 5.0f, 0.0f};  // height is ignored
    double t = 0.0;
    // 25 steps are 2.5 seconds with a period of 1, so hits fall after the first and second seconds
    // and half a period is left over.
    for (int i = 0; i < 25; ++i) storm->AuthoritySimulateStep(Dt, t += Dt);  // 2.5 periods
    EXPECT_EQ(player.hits, 2);
    player.position = {10.0f, 0.0f, 0.0f};
    storm->AuthoritySimulateStep(Dt, t += Dt);
    player.position = {70.0f, 0.0f, 0.0f};
    // Nine steps are 0.9 seconds. Had the leftover half period survived the step inside the
    // circle, the sum of 1.4 would already have caused a third hit.
    for (int i = 0; i < 9; ++i) storm->AuthoritySimulateStep(Dt, t += Dt);
    EXPECT_EQ(player.hits, 2);  // the count started again from zero
    storm->AuthoritySimulateStep(Dt, t += Dt);
    EXPECT_EQ(player.hits, 3);
}

TEST_F(StormTest, CircleEdgeBufferAndDetachedStorm) {
    EXPECT_FALSE(Storm::IsPositionInStorm({1000.0f, 0.0f, 0.0f}, 0.0f));  // not attached
    storm->AttachToState(*state, true, StormSettings{400, 60, 1.0f, 0.5f, 0.0f});
    struct Case {
        glm::vec3 position;
        float buffer;
        bool inStorm;
    };
    // The radius is 60. A position exactly on the edge is not in the storm: (36, 48) lies at
    // distance 60, while 48.1 puts it just outside. The buffer moves the edge inward, so with a
    // buffer of 2 a position at 59 already counts as in the storm. The heights 9 and 100 change
    // nothing.
    const Case cases[] = {{{60.0f, 0.0f, 0.0f}, 0.0f, false},  {{0.0f, 9.0f, -60.01f}, 0.0f, true},
                          {{59.0f, 0.0f, 0.0f}, 2.0f, true},   {{36.0f, 0.0f, 48.0f}, 0.0f, false},
                          {{36.0f, 100.0f, 48.1f}, 0.0f, true}};
    for (const auto& c : cases)
        EXPECT_EQ(Storm::IsPositionInStorm(c.position, c.buffer), c.inStorm) << c.position.x << "," << c.position.z;
    // The static query must work at any time: without an attached storm, even a position 1000 away
    // is not in the storm.
    storm->DetachFromState();
    EXPECT_FALSE(Storm::IsPositionInStorm({1000.0f, 0.0f, 0.0f}, 0.0f));
}

TEST_F(StormTest, SpeedMultiplierAndEmptyPlayerList) {
    storm->AttachToState(*state, true, StormSettings{400, 60, 1.0f, 0.5f, 0.0f});
    manager->fightStarted = true;
    manager->fightStartTime = 0.0;
    // The multiplier scales the shrink speed: 0.5 x 2 over a one second step takes 1 off, from 60
    // to 59. The later 0 falls back to 1, so the next step takes 0.5 off.
    storm->AuthorityMatchSpeedMultiplierChangedCallback(2.0f);
    storm->AuthoritySimulateStep(1.0f, 1.0);
    EXPECT_NEAR(storm->SafeRdius(), 59.0f, 0.01f);
    storm->AuthorityMatchSpeedMultiplierChangedCallback(0.0f);  // counts as 1
    storm->AuthoritySimulateStep(1.0f, 2.0);
    EXPECT_NEAR(storm->SafeRdius(), 58.5f, 0.01f);
    Storm::MatchDamageReceivers = nullptr;  // nobody left: back to the initial radius
    storm->AuthoritySimulateStep(1.0f, 3.0);
    EXPECT_NEAR(storm->SafeRdius(), 60.0f, 0.01f);
    manager->ended = true;  // inert once the match ended
    // The list is filled again so that only the ended flag can hold the radius. A running storm
    // would shrink to 59.5 in this step.
    Storm::MatchDamageReceivers = [this] { return std::vector<IDamageReceiver*>{&player}; };
    storm->AuthoritySimulateStep(1.0f, 4.0);
    EXPECT_NEAR(storm->SafeRdius(), 60.0f, 0.01f);
}

// A presenting process's storm wall from the content: the model takes the wall renderer's own
// material (its colour from the content), and each radius scales the wall to the circle and reaches the global value and the
// renderer's block; a model without renderers says so and still moves the global value.
class StormModelTest : public Ruvo::Testing::ArenaMatchFixture {};

TEST_F(StormModelTest, TheWallFollowsTheRadiusThroughItsOwnMaterialAndBlock) {
    StartMatch(MatchEnvironment::ClientOnly);
    auto* object = Engine::GameObject::Create("Storm");
    // The object stays inactive until the wall has been built, so the model initializes with its
    // renderer already in place. The bare model further down is added to an active object and logs
    // its empty list at once.
    object->SetActive(false);
    auto* model = object->AddComponent<StormModel>();
    MatchEnvironmentEventsManager::BuildStormWall(*model);
    object->SetActive(true);
    ASSERT_EQ(model->_stormRenderers.size(), 1u);
    Engine::Renderer* wall = model->_stormRenderers[0].Get();
    ASSERT_NE(wall, nullptr);
    ASSERT_EQ(model->_stormMaterials.size(), 1u);
    ASSERT_NE(model->_stormMaterials[0], nullptr);
    EXPECT_EQ(model->_stormMaterials[0], wall->GetMaterial()) << "the wall's own copy";
    EXPECT_GT(model->_stormMaterials[0]->GetColor("_Color").a, 0.0f) << "the content's wall colour";
    ASSERT_FALSE(model->_stormRadiusFloatName.empty());
    // One radius drives three outputs, each with its own factor: C for the renderer's block, B for
    // the global value and A for the wall's scale.
    model->SetStormRadius(10.0f);
    Engine::MaterialPropertyBlock block;
    wall->GetPropertyBlock(block);
    EXPECT_FLOAT_EQ(block.GetFloat(model->_stormRadiusFloatName), 10.0f * model->_stormRadiusFactorC);
    EXPECT_FLOAT_EQ(Engine::Shader::GetGlobalFloat(StormModel::GLOBAL_STORM_RADIUS_PROPERTY), 10.0f * model->_stormRadiusFactorB);
    EXPECT_FLOAT_EQ(wall->GetTransform().LocalScale().x, 10.0f * model->_stormRadiusFactorA);
    // Initializing twice must not add the wall's material a second time.
    model->TryInitialize();  // again: the lists already match
    EXPECT_EQ(model->_stormMaterials.size(), 1u);

    Engine::ScopedLogCapture log;
    auto* bare = Engine::GameObject::Create("BareStorm")->AddComponent<StormModel>();
    EXPECT_TRUE(log.Contains("Storm Model material list empty"));
    bare->SetStormRadius(4.0f);
    // Without wall content the global value equals the radius itself, so no scaling applies here.
    EXPECT_FLOAT_EQ(Engine::Shader::GetGlobalFloat(StormModel::GLOBAL_STORM_RADIUS_PROPERTY), 4.0f);
}

}  // namespace

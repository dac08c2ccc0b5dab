/*
 * Checks the arrows that point at team mates outside the screen, in two layers. The first test
 * feeds points to the placement calculation alone, with no scene. The others run the manager over
 * spawned players and a fake view, whose teams and fighting flags decide whether indicators are
 * made. They change the view or a player first and then step frames, since the manager does its
 * work in the frame update.
 */
#include "match/client/ui/OffScreenIndicatorsManager.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "tests/match/client/support/FakeMatchClientView.h"
#include "tests/match/players/PlayersFixture.h"

using namespace Ruvo::Match;

TEST(OffScreenIndicatorPlace, TheArrowMeetsTheInsetEdgeOnTheLineFromTheCentre) {
    const glm::vec2 screen(1280.0f, 720.0f);
    // Whether an arrow shows depends on the real screen edge, but it is placed on an edge 100
    // further in, from 100 to 1180 across and 100 to 620 up. For (-160, 1560) the offset from the
    // centre is (-800, 1200). The top is met at 260/1200 of the way and the side only at 540/800,
    // so the top wins and x = 640 - 173.3 = 466.7.
    struct Case {
        const char* name;
        glm::vec2 p;
        bool shown;
        glm::vec2 position;
        float angle;  // the downward arrow turned this far (degrees) points at p
    } cases[] = {
        {"on screen", {640.0f, 360.0f}, false, {}, 0.0f},
        {"just inside the right edge", {1279.0f, 100.0f}, false, {}, 0.0f},
        {"exactly on the right edge counts as off", {1280.0f, 360.0f}, true, {1180.0f, 360.0f}, 90.0f},
        {"straight right beyond the screen", {3000.0f, 360.0f}, true, {1180.0f, 360.0f}, 90.0f},
        {"straight below", {640.0f, -500.0f}, true, {640.0f, 100.0f}, 0.0f},
        {"straight above", {640.0f, 2000.0f}, true, {640.0f, 620.0f}, 180.0f},
        {"up and left, the top edge first", {-160.0f, 1560.0f}, true, {640.0f - 800.0f * (260.0f / 1200.0f), 620.0f}, -146.3f},
    };
    for (const auto& c : cases) {
        const auto placement = OffScreenIndicator::Place(c.p, screen, 100.0f);
        ASSERT_EQ(placement.has_value(), c.shown) << c.name;
        // A point on the screen has no placement to read.
        if (!placement) continue;
        EXPECT_NEAR(placement->Position.x, c.position.x, 0.01f) << c.name;
        EXPECT_NEAR(placement->Position.y, c.position.y, 0.01f) << c.name;
        // Compare directions: the turned down vector against the expected one.
        const float a = glm::radians(placement->AngleDegrees), e = glm::radians(c.angle);
        // Sine and cosine agree for angles a full turn apart, so 213.7 passes for -146.3.
        EXPECT_NEAR(std::sin(a), std::sin(e), 0.01f) << c.name;
        EXPECT_NEAR(std::cos(a), std::cos(e), 0.01f) << c.name;
    }
}

namespace {

class IndicatorsTest : public Testing::PlayersFixture {
protected:
    void SetUp() override {
        // Set ahead of the base set-up so that it already applies there.
        environment = MatchEnvironment::AuthorityAndClient;
        PlayersFixture::SetUp();
        RegisterOffScreenIndicatorTemplate();
        AddCharacter({});
        local = &Spawn(0, 0);
        mate = &Spawn(0, 0);
        // The second argument makes the difference: the mate shares the local player's value and
        // the enemy does not.
        enemy = &Spawn(0, 1);
        view.local = local;
        view.players = {local, mate, enemy};
        view.teams = true;
        view.fighting = true;
        manager = Engine::GameObject::Create("Indicators")->AddComponent<OffScreenIndicatorsManager>();
        // SetUp steps no frame after adding the manager, so the template name is there before the
        // first one a test steps.
        manager->_offScreenIndicatorTemplate = OffScreenIndicatorTemplateName;
    }
    Testing::FakeMatchClientView view;
    Player* local = nullptr;
    Player* mate = nullptr;
    Player* enemy = nullptr;
    OffScreenIndicatorsManager* manager = nullptr;
};

}  // namespace

TEST_F(IndicatorsTest, TeamMatesGetOneIndicatorEachAndEnemiesNone) {
    // Three frames still give one indicator, so it is made once per mate and not once per frame;
    // the local player gets none.
    rt.StepFrames(3);
    EXPECT_EQ(manager->IndicatorCount(), 1u);
    ASSERT_NE(manager->IndicatorOf(*mate), nullptr);
    EXPECT_EQ(manager->IndicatorOf(*mate)->Watched(), mate);
    EXPECT_EQ(manager->IndicatorOf(*enemy), nullptr);
    // A mate who joins later gets one on the next frame.
    Player& late = Spawn(0, 0);
    view.players.push_back(&late);
    rt.Step();
    EXPECT_EQ(manager->IndicatorCount(), 2u);
}

// The two reasons for having no indicators differ. Before the fight the manager stays enabled and
// keeps waiting; once the fight is on without teams it disables itself.
TEST_F(IndicatorsTest, NothingBeforeTheFightAndAFreeForAllStopsTheManager) {
    view.fighting = false;
    rt.StepFrames(2);
    EXPECT_EQ(manager->IndicatorCount(), 0u);
    EXPECT_TRUE(manager->Enabled());
    view.fighting = true;
    view.teams = false;
    rt.StepFrames(2);
    EXPECT_EQ(manager->IndicatorCount(), 0u);
    EXPECT_FALSE(manager->Enabled());
}

// Death hides only the graphics. The manager still returns the same indicator object for that
// mate.
TEST_F(IndicatorsTest, ADeadMateHasNoArrowButKeepsItsIndicator) {
    rt.StepFrames(2);
    OffScreenIndicator* indicator = manager->IndicatorOf(*mate);
    ASSERT_NE(indicator, nullptr);
    mate->TakeDamage(Hit(100000));
    rt.StepFrames(2);
    ASSERT_FALSE(mate->IsAlive());
    EXPECT_FALSE(indicator->_graphics.Get()->ActiveSelf());
    EXPECT_EQ(manager->IndicatorOf(*mate), indicator);
}

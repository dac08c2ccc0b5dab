// Local play: the authority and the client in one process without a network layer.
#include "contracts/matchclient/IRuvoJoystick.h"
#include "engine/core/Time.h"
#include "match/players/MatchBubbleShieldsManager.h"
#include "match/players/PlayerController.h"
#include "tests/match/players/PlayersFixture.h"

namespace Ruvo::Match::Testing {
namespace {

// A stick held to the right at full pull, so the distance walked depends only on speed and elapsed
// time.
class Stick : public IRuvoJoystick {
public:
    float PullMagnitude() const override { return pull; }
    float Horizontal() const override { return 1.0f; }
    float Vertical() const override { return 0.0f; }
    glm::vec2 Direction() const override { return {1.0f, 0.0f}; }
    void Activate(bool, float) override {}
    float pull = 1.0f;
};

class LocalPlayTest : public PlayersFixture {
protected:
    void SetUp() override {
        environment = MatchEnvironment::AuthorityAndClient;
        PlayersFixture::SetUp();
        // Matches the 1/30 s frames stepped below, so 30 frames carry one second of fixed-step
        // movement.
        Engine::Time::SetFixedDeltaTime(1.0f / 30.0f);
        AddCharacter({.maxHealth = 800, .moveSpeed = 6.0f});
        bubbles = Engine::GameObject::Create("Bubbles")->AddComponent<MatchBubbleShieldsManager>();
    }
    MatchBubbleShieldsManager* bubbles = nullptr;
};

TEST_F(LocalPlayTest, TheLocalPlayerDiesRespawnsAndGetsItsControlsBackWithoutTheNetwork) {
    Player& me = Spawn(0, 1, {0, 0.1f, 0});
    Player& bot = Spawn(0, 2, {10, 0.1f, 0});
    match->localPlayer = &me;
    match->spawnPoints[me.Id()] = {3, 0.1f, 3};
    match->respawnCooldown = 1.0f;
    Stick stick;
    me.GetPlayerController()->SetMovementJoystick(&stick);
    me.GetPlayerController()->LocalPlayAssignControl();
    me.EnableControls();
    // One second at moveSpeed 6 takes the player from x 0 to about 6. A single step covers 0.2, so
    // the 0.25 tolerance absorbs roughly one step more or less.
    rt.StepFrames(30, 1.0 / 30.0);
    EXPECT_NEAR(me.Position().x, 6.0f, 0.25f) << "moved by the stick in the fixed step";
    EXPECT_TRUE(me.HasControl());

    me.AuthorityKill(false);
    bubbles->AuthorityCreateBubbleShieldEventBeforeRespawn(me);
    me.AuthoritySetFutureRespawn(1.0f);
    // Control is taken away only after the respawn is scheduled. HasControl goes false at once,
    // while ReassignControlOnSpawn must still be true, as nothing else in the test hands control
    // back.
    me.DisableControls();
    EXPECT_FALSE(me.HasControl());
    EXPECT_TRUE(me.ReassignControlOnSpawn());
    // 32 frames are about 1.07 s, just past the 1 s respawn. The 4 frames after that add 0.13 s,
    // enough for the 0.1 s delay before the controls are enabled.
    rt.StepFrames(32, 1.0 / 30.0);
    EXPECT_TRUE(me.IsAlive());
    EXPECT_EQ(me.Position(), glm::vec3(3, 0.1f, 3));
    EXPECT_TRUE(me.HasControl());
    rt.StepFrames(4, 1.0 / 30.0);
    EXPECT_TRUE(me.GetPlayerController()->ControlsEnabled()) << "enabled 0.1 s after control came back";
    ASSERT_EQ(bubbles->PendingCount(), 1u) << "the respawn bubble is made directly";
    EXPECT_EQ(bubbles->PendingShields()[0].GrowDuration, MatchBubbleShieldsManager::RESPAWN_BUBBLE_GROW_DURATION);

    // A bot passes the same test: after its first respawn its local-play flag is on.
    bot.AuthorityKill(false);
    // Half a second is 15 frames, so the 20 stepped here leave a margin of five.
    bot.AuthoritySetFutureRespawn(0.5f);
    rt.StepFrames(20, 1.0 / 30.0);
    EXPECT_TRUE(bot.IsAlive());
    EXPECT_TRUE(bot.HasControl());
}

}  // namespace
}  // namespace Ruvo::Match::Testing

/*
 * Drives player movement commands through the player's controller and checks the resulting
 * position, speed and facing, first as the authority and then as a client. On the authority
 * ExecuteCommand only stores a command, and the next rt.Step moves the player, so the Walk helper
 * pairs the two. The client case runs the other way: SimulateController turns a stick double into
 * a command queued on the fixture's host, and a command executed with true as its last argument
 * applies its result at once. A character has to be added before a player can be spawned from its
 * index.
 */
#include "match/players/PlayerMovement.h"

#include <cmath>

#include "contracts/matchclient/IRuvoJoystick.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterMover.h"
#include "match/net/schema/PlayerMovementCommand.h"
#include "match/players/PlayerController.h"
#include "match/players/PlayerSpeedManager.h"
#include "tests/match/players/PlayersFixture.h"

namespace Ruvo::Match::Testing {
namespace {

// Horizontal and Vertical are scaled by the pull while Direction is not, so a test can change the
// pull alone and keep the heading, which starts as straight up the y axis.
class StickDouble : public IRuvoJoystick {
public:
    float PullMagnitude() const override { return pull; }
    float Horizontal() const override { return direction.x * pull; }
    float Vertical() const override { return direction.y * pull; }
    glm::vec2 Direction() const override { return direction; }
    void Activate(bool, float) override {}
    float pull = 0.0f;
    glm::vec2 direction{0.0f, 1.0f};
};

class MovementTest : public PlayersFixture {
protected:
    void SetUp() override {
        // The base set-up has to come first, because it creates the game data store that
        // AddCharacter writes to.
        PlayersFixture::SetUp();
        // The fixed step equals the 1/30 s that the tests pass to rt.Step. At 6 units a second one
        // step covers 6 / 30 = 0.2 units, the distance several assertions rely on.
        Engine::Time::SetFixedDeltaTime(1.0f / 30.0f);
        AddCharacter({.moveSpeed = 6.0f});
    }
    // Runs one command through the controller the way the layer hands it over.
    Engine::Net::CommandPtr Command(Player& p, glm::vec3 move) {
        Engine::Net::CommandPtr command = Net::PlayerMovementCommand::Create(*p.Entity());
        Net::PlayerMovementCommand::Input(*command).SetMove(move);
        return command;
    }
    glm::vec3 Walk(Player& p, glm::vec3 move, int steps) {
        for (int i = 0; i < steps; ++i) {
            Engine::Net::CommandPtr command = Command(p, move);
            p.GetPlayerController()->ExecuteCommand(*p.Entity(), *command, false);
            rt.Step(1.0 / 30.0);
        }
        return p.Position();
    }
};

TEST_F(MovementTest, AnAngledWallSlidesAtFullSpeedAndACornerStops) {
    Player& sliding = Spawn(0, 1, {0, 0.1f, 0});
    // A wall along x at z = 2: walking up and to the right slides along it to the right.
    Wall({0, 1, 2.6f}, {40, 2, 0.2f});
    rt.Step(1.0 / 30.0);
    // Sixty steps are two seconds. The diagonal gives 6 / √2, about 4.24 units a second on each
    // axis, so contact at z = 2.0 comes after about 0.47 s; sliding at full speed from there
    // brings x to about 11, well over the bound of 6.
    const glm::vec3 afterSlide = Walk(sliding, {1, 0, 1}, 60);
    // The wall's centre less half its thickness puts its face at 2.5, and the collider radius of
    // 0.5 keeps the player's centre at 2.0 or less, with 0.05 of tolerance.
    EXPECT_LT(afterSlide.z, 2.6f - 0.1f - 0.5f + 0.05f) << "stays in front of the wall";
    // Two seconds at 6 u/s: the diagonal's x share before contact, then the full speed along it.
    EXPECT_GT(afterSlide.x, 6.0f);

    Player& cornered = Spawn(0, 1, {-30, 0.1f, 0});
    // The faces stand at z = 1.1 and x = -28.9, so the centre comes to rest near z = 0.6 and x =
    // -29.4. Twenty diagonal steps could cover about 2.8 units on each axis, enough to reach both
    // walls before the position is recorded.
    Wall({-30, 1, 1.2f}, {4, 2, 0.2f});
    Wall({-28.8f, 1, 0}, {0.2f, 2, 4});
    rt.Step(1.0 / 30.0);
    Walk(cornered, {1, 0, 1}, 20);
    const glm::vec3 stuck = cornered.Position();
    Walk(cornered, {1, 0, 1}, 10);
    EXPECT_NEAR(glm::distance(cornered.Position(), stuck), 0.0f, 1e-4f) << "a corner stops the player";
    Walk(cornered, {0, 0, 1}, 10);
    EXPECT_NEAR(glm::distance(cornered.Position(), stuck), 0.0f, 0.05f) << "straight into a wall stops too";
}

TEST_F(MovementTest, MoveIsFlattenedAndNormalisedAndZeroStopsWithoutTurning) {
    Player& p = Spawn(0, 1, {0, 0.1f, 0});
    rt.Step(1.0 / 30.0);
    // The y part is dropped before normalising, so the move becomes (0, 0, 1) and one step gives
    // the full 0.2. Normalising first would leave almost nothing for z.
    Walk(p, {0, 50, 3}, 1);
    EXPECT_NEAR(p.Position().z, 6.0f / 30.0f, 1e-4f);
    EXPECT_NEAR(p.State().GetSpeed(), 6.0f, 0.01f);
    const glm::quat facing = p.GetTransform().Rotation();
    Walk(p, {0, 0, 0}, 1);
    EXPECT_EQ(p.State().GetSpeed(), 0.0f);
    EXPECT_EQ(p.GetTransform().Rotation(), facing);
    Walk(p, {std::nanf(""), 0, 1}, 1);
    EXPECT_NEAR(p.Position().z, 6.0f / 30.0f, 1e-4f) << "a non-finite move does not move";
}

TEST_F(MovementTest, TheServerRunsOnlyTheLatestCommandAtItsFixedStep) {
    Player& p = Spawn(0, 1, {0, 0.1f, 0});
    p.GetPlayerController()->ExecuteCommand(*p.Entity(), *Command(p, {0, 0, 1}), false);
    // The second command replaces the first before the step runs, so the player goes 0.2 along x;
    // if both ran, z would change too.
    p.GetPlayerController()->ExecuteCommand(*p.Entity(), *Command(p, {1, 0, 0}), false);
    EXPECT_EQ(p.Position().x, 0.0f) << "stored until the fixed step";
    rt.Step(1.0 / 30.0);
    EXPECT_NEAR(p.Position().x, 0.2f, 1e-4f);
    EXPECT_NEAR(p.Position().z, 0.0f, 1e-6f);
    p.State().SetIsTeleporting(true);
    // Three steps would add 0.6 to x if the teleporting flag did not hold the player.
    Walk(p, {1, 0, 0}, 3);
    EXPECT_NEAR(p.Position().x, 0.2f, 1e-4f) << "teleporting players do not move";
}

TEST_F(MovementTest, AttachedAtTheFixedHeight) {
    Player& p = Spawn(0, 1, {3, 7, 3});
    EXPECT_EQ(p.Position(), glm::vec3(3, PlayerController::ATTACH_HEIGHT, 3));
}

class ClientMovementTest : public MovementTest {
protected:
    void SetUp() override {
        // Has to be set before the base set-up, which hands the environment to the match service.
        environment = MatchEnvironment::ClientOnly;
        MovementTest::SetUp();
    }
};

TEST_F(ClientMovementTest, PullThresholdAndTheCorrectionJump) {
    Player& p = Spawn(0, 1, {0, 0.1f, 0});
    p.State().SetSpeedMax(6.0f);
    p.Entity()->Client().hasControl = true;
    StickDouble stick;
    p.GetPlayerController()->SetMovementJoystick(&stick);
    p.GetPlayerController()->SetControlsEnabled(true);
    // The threshold is strict: a pull of exactly 0.1 gives a zero move and 0.11 a full one.
    struct Case {
        float pull;
        bool moves;
    } cases[] = {{0.1f, false}, {0.11f, true}, {1.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pull);
        stick.pull = c.pull;
        // Emptying the queue makes the single command found below belong to this pull. One is
        // queued even when the move is zero.
        host.queued.clear();
        p.GetPlayerController()->SimulateController(*p.Entity());
        ASSERT_EQ(host.queued.size(), 1u);
        const glm::vec3 move = Net::PlayerMovementCommand::Input(*host.queued[0]).GetMove();
        EXPECT_EQ(glm::length(move) > 0.0f, c.moves);
        if (c.moves) {
            EXPECT_NEAR(glm::length(move), 1.0f, 1e-5f) << "full speed whatever the pull";
        }
    }
    // A correction puts the player where the authority has it, keeping its facing.
    Wall({0, 1, 2}, {4, 2, 0.2f});
    rt.Step(1.0 / 30.0);
    const glm::quat facing = p.GetTransform().Rotation();
    Engine::Net::CommandPtr result = Command(p, {0, 0, 1});
    // The result's y of 0 is ignored and z = 4 lies beyond the wall at z = 2, so the position is
    // set directly and not swept. The state's speed of 6 comes from the length of the velocity.
    Net::PlayerMovementCommand::Result(*result).SetPosition({0, 0, 4});
    Net::PlayerMovementCommand::Result(*result).SetVelocity({0, 0, 6});
    p.GetPlayerController()->ExecuteCommand(*p.Entity(), *result, true);
    EXPECT_EQ(p.Position(), glm::vec3(0, 0.1f, 4)) << "through the wall, height kept";
    EXPECT_EQ(p.GetTransform().Rotation(), facing);
    EXPECT_NEAR(p.State().GetSpeed(), 6.0f, 0.01f);
}

}  // namespace
}  // namespace Ruvo::Match::Testing

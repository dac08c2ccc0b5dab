/*
 * Checks how a client follows attacks that the authority reports as separate creation, bounce and
 * end events. The tests play the network themselves: they call the client methods of `events`
 * directly, in or out of order, or leave an event out. The manager finds an attack by its id,
 * keeps early bounces until the creation arrives and flags ids whose attack is off screen. Each
 * shown attack drives a visual, which explodes at the reported end. The last two tests run the
 * authority, first for the ids it hands out and then with a client in the same process.
 */
#include "match/players/combat/AttackEventsManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "match/players/combat/AuthorityAttackObject.h"
#include "match/players/combat/AuthorityAttackObjectClientLogic.h"
#include "match/players/combat/ClientAttackObject.h"
#include "tests/match/players/combat/CombatFixture.h"

namespace Ruvo::Match::Testing {
namespace {

class AttackEventsTest : public CombatTest {
protected:
    void SetUp() override { Enter(MatchEnvironment::ClientOnly); }
    // The shooter of the client's attacks: a slow projectile that flies 10 units.
    Engine::Net::NetEntity& ShooterEntity(float speed = 5.0f) {
        Data::BackendAttacksData row = Attack();
        row.speed = speed;
        row.bounce_distance_addon = 2.0f;
        row.max_bounces = 1;
        shooter = MakeShooter(row, Attack());
        return EntityFor(&shooter->GetGameObject());
    }
    // The default attack starts at the origin and flies along z. It carries the present frame, so
    // there is no delay to make up.
    void Create(int id, Engine::Net::NetEntity& entity, glm::vec3 spawn = {0, 0, 0}, glm::vec3 aim = {0, 0, 10}) {
        events->ClientCreateAttack(id, &entity, spawn, aim, glm::quat(1, 0, 0, 0), {0, 0, 0}, false,
                                   NetworkClockFrame());
    }
    // The half added before the cast rounds to the nearest frame. A time that comes out as 2.9999
    // steps would otherwise be cut down to frame 2 instead of 3.
    static int NetworkClockFrame() { return static_cast<int>(Engine::Time::FixedTime() / Step + 0.5); }
    // Null when the attack, its client logic or the visual is not there, so callers test the
    // result before using it.
    ClientAttackObject* Visual(int id) {
        auto* attack = events->ClientAttack(id);
        return attack && attack->ClientLogic() ? attack->ClientLogic()->GroundVisual() : nullptr;
    }
    Shooter* shooter = nullptr;
};

TEST_F(AttackEventsTest, OffScreenAttackIsIgnoredWithItsBounceAndEnd) {
    auto& entity = ShooterEntity();
    Create(5, entity, {150, 0, 0}, {160, 0, 0});
    EXPECT_TRUE(events->ClientIsIgnored(5));
    events->ClientAttackBounced(5, {0, 0, 0}, {1, 0, 1}, 1);
    events->ClientAttackEnded(5, {1, 0, 1}, false, -1);
    // A bounce for an unknown id would be kept for later. For an ignored one it must not be, as no
    // creation will come to collect it.
    EXPECT_EQ(events->ClientPendingBounceCount(), 0u);
    EXPECT_EQ(events->ClientAttackCount(), 0u);
}

TEST_F(AttackEventsTest, ARecreatedIdReplacesItsIgnoreFlagOrItsOldAttack) {
    auto& entity = ShooterEntity();
    Create(9999, entity, {150, 0, 0}, {160, 0, 0});
    ASSERT_TRUE(events->ClientIsIgnored(9999));
    // After 10000 more attacks the authority hands out 9999 again, on screen this time.
    Create(9999, entity);
    EXPECT_FALSE(events->ClientIsIgnored(9999));
    auto* first = events->ClientAttack(9999);
    ASSERT_NE(first, nullptr);
    // The handle gives null once the object is destroyed; the plain pointer could not be tested
    // for that.
    Engine::Handle<AuthorityAttackObject> firstHandle(first);
    Create(9999, entity, {2, 0, 0}, {2, 0, 10});
    // A step passes before the old object is checked, so that its removal can take effect.
    rt.Step(Step);
    EXPECT_EQ(firstHandle.Get(), nullptr);  // the old attack was ended first
    ASSERT_NE(events->ClientAttack(9999), nullptr);
    EXPECT_EQ(events->ClientAttackCount(), 1u);
}

// Bounces 1 and 2 of attack 3 wait for its creation, which takes both and applies the higher
// number: the count is 2 and the visual stands at z = 6, not 3. The one for attack 4 stays
// waiting, so one of the three is left.
TEST_F(AttackEventsTest, BounceAheadOfItsCreationIsAppliedLatestFirst) {
    auto& entity = ShooterEntity();
    events->ClientAttackBounced(3, {5, 0, 3}, {0, 0, 3}, 1);
    events->ClientAttackBounced(3, {0, 0, 8}, {0, 0, 6}, 2);
    events->ClientAttackBounced(4, {0, 0, 1}, {0, 0, 0}, 1);
    EXPECT_EQ(events->ClientPendingBounceCount(), 3u);
    Create(3, entity);
    EXPECT_EQ(events->ClientPendingBounceCount(), 1u);
    auto* attack = events->ClientAttack(3);
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->ClientLogic()->ClientBounceCount(), 2);
    auto* visual = Visual(3);
    ASSERT_NE(visual, nullptr);
    EXPECT_NEAR(visual->GetTransform().Position().z, 6.0f, 1e-4f);
}

TEST_F(AttackEventsTest, OlderBounceIsIgnoredWithALog) {
    auto& entity = ShooterEntity();
    Engine::ScopedLogCapture capture;
    Create(1, entity);
    events->ClientAttackBounced(1, {0, 0, 0}, {0, 0, 4}, 2);
    // Arrives after bounce 2 but has the lower number, so it is logged and dropped, and the count
    // stays at 2.
    events->ClientAttackBounced(1, {0, 0, 10}, {0, 0, 3}, 1);
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Info, "Ignoring old bounce 1"));
    EXPECT_EQ(events->ClientAttack(1)->ClientLogic()->ClientBounceCount(), 2);
}

TEST_F(AttackEventsTest, LostEndIsEndedTwoSecondsAfterTheLongestFlight) {
    auto& entity = ShooterEntity(5.0f);  // (10 + 2 x 1) / 5 = 2.4 s, + 2 s
    Create(2, entity);
    auto* attack = events->ClientAttack(2);
    ASSERT_NE(attack, nullptr);
    EXPECT_NEAR(attack->FailsafeDelay(), 4.4f, 1e-4f);
    Frames(130);  // 4.33 s
    EXPECT_NE(events->ClientAttack(2), nullptr);
    // 134 frames are 4.47 s, just past the delay of 4.4 s.
    Frames(4);
    EXPECT_EQ(events->ClientAttack(2), nullptr);
    EXPECT_EQ(events->ClientAttackCount(), 0u);
}

TEST_F(AttackEventsTest, VisualStartsOnTheAuthorityTrackAndExplodesAtItsEnd) {
    auto& entity = ShooterEntity(6.0f);
    // Moves the clock on first, so that a creation three frames back has a real frame to refer to.
    Frames(10);
    // Created three frames ago on the authority: its projectile is 3 x 6 / 30 = 0.6 ahead.
    events->ClientCreateAttack(7, &entity, {0, 0, 0}, {0, 0, 10}, glm::quat(1, 0, 0, 0), {0, 0, 0}, false,
                               NetworkClockFrame() - 3);
    auto* logic = events->ClientAttack(7)->ClientLogic();
    EXPECT_NEAR(logic->EstimatedAuthoritySpawn().z, 0.6f, 1e-3f);
    auto* visual = Visual(7);
    ASSERT_NE(visual, nullptr);
    EXPECT_NEAR(visual->GetTransform().Position().y, 1.0f, 1e-4f);  // this client's muzzle height
    Frames(15);
    const float lag = visual->AuthorityPosition().z - visual->GetTransform().Position().z;
    // The visual began about 0.6 behind the authority. The gap must have shrunk but not closed, so
    // it catches up without overtaking.
    EXPECT_GT(lag, 0.0f);
    EXPECT_LT(lag, 0.6f);  // pulled onto the authority's track
    struct Case {
        bool didHit;
        float explosionZ;
    };
    // With a hit the visual explodes at the reported end, z = 5; without one it goes 0.2 farther,
    // as much as one frame of flight at speed 6. Id 8 can serve twice because the first attack has
    // ended by then.
    for (const Case& c : {Case{true, 5.0f}, Case{false, 5.2f}}) {
        events->ClientCreateAttack(8, &entity, {0, 0, 0}, {0, 0, 10}, glm::quat(1, 0, 0, 0), {0, 0, 0}, false,
                                   NetworkClockFrame());
        auto* v = Visual(8);
        ASSERT_NE(v, nullptr);
        Engine::Handle<ClientAttackObject> handle(v);
        events->ClientAttackEnded(8, {0, 0, 5}, c.didHit, -1);
        EXPECT_FALSE(v->Exploded());  // short of the end point: flies on to it
        // 5 units at speed 6 take 25 frames, so 40 are ample. The exploded visual must still exist
        // afterwards, which the handle confirms before `v` is read.
        Frames(40);
        ASSERT_NE(handle.Get(), nullptr);
        EXPECT_TRUE(v->Exploded());
        EXPECT_NEAR(v->ExplosionPoint().z, c.explosionZ, 1e-3f) << c.didHit;
    }
}

TEST_F(AttackEventsTest, AttackIdsWrapAtTenThousand) {
    Enter(MatchEnvironment::AuthorityOnly);
    Data::BackendAttacksData row = Attack();
    // Such a short flight ends all these attacks within the two frames below.
    row.distance = 0.1f;
    auto* s = MakeShooter(row, Attack());
    auto& entity = EntityFor(&s->GetGameObject());
    AttackEventData data;
    data.Shooter = &entity;
    // The ids run from 0 to 9999 and the last call gets 0 again, so the next one is 1. This counts
    // on the counter standing at 0 when the test begins.
    for (int i = 0; i < 10001; ++i) events->AuthorityAttackCreated(data);
    EXPECT_EQ(AttackEventsManager::NextAttackId(), 1);
    Frames(2);
    EXPECT_TRUE(Engine::World::FindObjectsOfType<AuthorityAttackObject>().empty());
}

class LocalPlayAttacksTest : public CombatTest {
protected:
    void SetUp() override { Enter(MatchEnvironment::AuthorityAndClient); }
};

TEST_F(LocalPlayAttacksTest, ClientHalvesRunInsideTheAuthoritysCalls) {
    Wall(3.0f);
    Data::BackendAttacksData row = Attack();
    row.speed = 15.0f;
    auto* s = MakeShooter(row, Attack());
    auto* weapon = ControllerOf(s, 3, 1.0f);
    weapon->AuthorityAttack(nullptr, {0, 0, 10}, false, static_cast<float>(Engine::Time::FixedTime()));
    // Created on the client before the authority's object: one of each, both under id 0.
    const auto attacks = Engine::World::FindObjectsOfType<AuthorityAttackObject>();
    ASSERT_EQ(attacks.size(), 2u);
    auto* client = events->ClientAttack(0);
    ASSERT_NE(client, nullptr);
    auto* visual = client->ClientLogic()->GroundVisual();
    ASSERT_NE(visual, nullptr);
    // Taken while the visual is alive, since the attack leaves the manager before the explosion is
    // checked.
    Engine::Handle<ClientAttackObject> handle(visual);
    // 12 frames at speed 15 would cover 6 units, twice the way to the wall.
    Frames(12);
    // A non-bouncer that meets a wall ends with a hit: the visual explodes at the end point.
    EXPECT_EQ(events->ClientAttackCount(), 0u);
    ASSERT_NE(handle.Get(), nullptr);
    EXPECT_TRUE(visual->Exploded());
    EXPECT_NEAR(visual->ExplosionPoint().z, visual->AuthorityPosition().z, 1e-4f);
    EXPECT_LT(visual->ExplosionPoint().z, 3.0f);
}

}  // namespace
}  // namespace Ruvo::Match::Testing

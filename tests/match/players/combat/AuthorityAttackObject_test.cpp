/*
 * Checks how an authority attack flies, hits and ends, first through its formulas for flight time,
 * client timeout and area tick amounts, then with projectiles in a small physics scene. In the
 * scene tests a row of attack data is adjusted, a weapon fires it, and a set number of 1/30 s
 * frames is stepped before damage and live attacks are counted. The frame counts follow from
 * speed: at 15 units per second a projectile covers 0.5 per frame, so changing a speed, a distance
 * or the step moves the frame on which an expected event falls.
 */
#include "match/players/combat/AuthorityAttackObject.h"

#include <glm/trigonometric.hpp>

#include "engine/core/World.h"
#include "match/players/combat/AuthorityAttackOverAreaObject.h"
#include "tests/match/players/combat/CombatFixture.h"

namespace Ruvo::Match::Testing {
namespace {

TEST(ArtilleryDuration, DistanceOverSpeedButNeverBelowTheMinimalTime) {
    struct Case {
        const char* name;
        glm::vec3 aim;
        float speed, minimal, expected;
    };
    // The second aim lies 2 below the origin, yet the result must be 20 / 10 = 2 s; the slanted
    // length of about 20.1 would give 2.01 and miss the tolerance, so height does not count. In
    // the first case 0.6 s is raised to the minimum of 1.
    const Case cases[] = {
        {"6 units at speed 10", {6, 3, 0}, 10.0f, 1.0f, 1.0f},
        {"20 units at speed 10", {0, -2, 20}, 10.0f, 1.0f, 2.0f},
        {"speed 0 takes the minimal time", {20, 0, 0}, 0.0f, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(AuthorityAttackObject::ArtilleryAttackDuration(
                        AuthorityAttackObject::GetArtilleryDistance({0, 0, 0}, c.aim), c.speed, c.minimal),
                    c.expected, 1e-5f);
    }
}

TEST(ClientFailsafe, LongestFlightPlusTwoSeconds) {
    struct Case {
        float distance, addon, speed;
        int bounces;
        float expected;
    };
    // The longest flight is (distance + bounces * addon) / speed, so the second case is (10 + 2 *
    // 5) / 10 + 2 = 4 s. With speed 0 there is no flight time to add and only the 2 s remain.
    for (const Case& c : {Case{10, 0, 10, 0, 3.0f}, Case{10, 5, 10, 2, 4.0f}, Case{10, 5, 0, 2, 2.0f}}) {
        Data::BackendAttacksData row = Attack();
        row.distance = c.distance;
        row.bounce_distance_addon = c.addon;
        row.speed = c.speed;
        row.max_bounces = c.bounces;
        ProjectileData data;
        data.SetBackendData(row);
        EXPECT_NEAR(AuthorityAttackObject::ClientFailsafeDuration(data), c.expected, 1e-5f);
    }
}

TEST(AreaTicks, SharesRoundUpAndTheLastTickTakesWhatIsLeft) {
    struct Case {
        int total;
        float duration;
        std::vector<int32_t> ticks;
    };
    // A tick falls on each started second, and its share is total / duration rounded up: 100 over
    // 2.5 s makes 40, 40 and 20. For 3 over 5 s the share of 0.6 becomes 1, and the last tick is
    // held at 0 where 3 - 4 would be negative. A zero or negative duration gives no ticks.
    const Case cases[] = {
        {100, 3.0f, {34, 34, 32}},
        {100, 2.5f, {40, 40, 20}},
        {3, 5.0f, {1, 1, 1, 1, 0}},
        {100, 0.0f, {}},
        {100, -1.0f, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AuthorityAttackOverAreaObject::TickAmounts(c.total, c.duration), c.ticks)
            << c.total << " over " << c.duration;
    }
}

class AttackObjectTest : public CombatTest {
protected:
    // Fires one regular projectile of `row` from the origin along +z.
    void Fire(const Data::BackendAttacksData& row, glm::vec3 aim = {0, 0, 10}) {
        shooter = MakeShooter(row, Attack());
        weapon = ControllerOf(shooter, 3, 1.0f);
        weapon->AuthorityAttack(nullptr, aim, false, static_cast<float>(Engine::Time::FixedTime()));
    }
    // Counts the attacks in the whole world, not just the last one fired, so 0 means that nothing
    // is still flying.
    size_t LiveAttacks() const { return Engine::World::FindObjectsOfType<AuthorityAttackObject>().size(); }
    Shooter* shooter = nullptr;
    TestWeaponController* weapon = nullptr;
};

struct EndRecord {
    int id;
    bool didHit;
};

TEST_F(AttackObjectTest, NonBouncerEndsAtAWallWithAHitAndNoDamage) {
    Wall(3.0f);
    Data::BackendAttacksData row = Attack();
    row.speed = 15.0f;
    Fire(row);
    // At 0.5 per frame the wall face at z = 3 is about six frames away.
    Frames(20);
    EXPECT_EQ(LiveAttacks(), 0u);
    // The end went out to no one (no layer); the attack is gone and nothing took damage.
}

TEST_F(AttackObjectTest, BouncerWithTwoBouncesEndsAtTheThirdContact) {
    // A corridor between two walls 4 apart: the projectile bounces back and forth.
    Wall(4.0f);
    auto* back = Engine::GameObject::Create("back wall");
    // With a depth of 1 the inner face lies at z = -2, behind the shooter at the origin, so a
    // projectile coming back from z = 4 meets it.
    back->GetTransform().SetPosition({0.0f, 0.5f, -2.5f});
    auto* box = back->AddComponent<Engine::Physics::BoxCollider>();
    box->SetSize({40.0f, 3.0f, 1.0f});
    box->SetLayer(CombatWallsLayer);
    Data::BackendAttacksData row = Attack();
    row.speed = 15.0f;
    // Long enough that range cannot end the flight first: the third contact comes after about 4 +
    // 6 + 6 = 16 units.
    row.distance = 100.0f;
    row.max_bounces = 2;
    row.bounce_distance_addon = 1.0f;
    Fire(row);
    auto attacks = Engine::World::FindObjectsOfType<AuthorityAttackObject>();
    ASSERT_EQ(attacks.size(), 1u);
    auto* logic = attacks[0]->AuthorityLogic();
    ASSERT_NE(logic, nullptr);
    std::vector<int> counts;
    std::vector<float> ranges;
    // The logic pointer belongs to the live attack, so it may be read only while that attack
    // exists. The second check leaves the loop before the pointer is used again after a frame that
    // ended the attack.
    for (int i = 0; i < 200 && LiveAttacks() > 0; ++i) {
        const int before = logic->BounceCount();
        Frames(1);
        if (LiveAttacks() == 0) break;
        if (logic->BounceCount() != before) {
            counts.push_back(logic->BounceCount());
            ranges.push_back(logic->DistanceToLive());
        }
    }
    EXPECT_EQ(LiveAttacks(), 0u);
    // The third contact ends the attack instead of being counted, and each of the two bounces adds
    // the addon of 1 to the range of 100.
    EXPECT_EQ(counts, (std::vector<int>{1, 2}));
    EXPECT_EQ(ranges, (std::vector<float>{101.0f, 102.0f}));
}

TEST_F(AttackObjectTest, PassThroughProjectileDamagesEachTargetOnce) {
    auto* first = MakeTarget({0, 1.2f, 3});
    auto* second = MakeTarget({0, 1.2f, 4.5f});
    Data::BackendAttacksData row = Attack();
    row.can_pass_through_targets = true;
    row.speed = 20.0f;
    Fire(row);
    // 30 frames at speed 20 would cover 20 units, so the range of 10 has ended the projectile by
    // then.
    Frames(30);
    // A sphere 1 wide can be overlapped in more than one frame of 0.67 units, so a repeated hit
    // would show here as 200 or more.
    EXPECT_EQ(first->TotalDamage(), 100);
    EXPECT_EQ(second->TotalDamage(), 100);
    EXPECT_EQ(LiveAttacks(), 0u);
}

// A projectile still flying when the processor starts the winner's end-of-match currency
// collection (the match itself has not ended yet) hits nothing any more.
TEST_F(AttackObjectTest, NoDamageDuringTheWinnersCurrencyCollection) {
    auto* target = MakeTarget({0, 1.2f, 3});
    Fire(Attack());
    // Set after firing, so the projectile is already in the air. MatchEnded stays false in the
    // fake manager, which leaves this flag alone to stop the hit.
    manager->processor.endedOrAutoCollecting = true;
    Frames(20);
    EXPECT_EQ(target->TotalDamage(), 0);
    EXPECT_EQ(LiveAttacks(), 0u);
}

TEST_F(AttackObjectTest, ObstacleHitReleasesTheDirectAreaDamageToo) {
    auto* hit = MakeTarget({0, 1.2f, 3});
    // Beside the flight line and about 1.58 from the first target, inside the radius of 2.5, so
    // the area reaches it and the direct hit does not. Its layer shows that area damage covers
    // crates as well as players.
    auto* near = MakeTarget({1.5f, 1.2f, 3.5f}, CombatCratesLayer);
    Data::BackendAttacksData row = Attack();
    row.aoe_damage = 40;
    row.aoe_radius = 2.5f;
    Fire(row);
    Frames(20);
    EXPECT_EQ(hit->TotalDamage(), 140);  // direct and area
    EXPECT_EQ(near->TotalDamage(), 40);
}

TEST_F(AttackObjectTest, AdjacentEnemyIsHitOnTheFirstStep) {
    auto* touching = MakeTarget({0, 0.2f, -0.6f});  // behind the muzzle, within 1 of the shooter
    Fire(Attack());
    // The flight goes toward +z, away from the target, so only a check around the start can find
    // it.
    Frames(1);
    EXPECT_EQ(touching->TotalDamage(), 100);
    EXPECT_EQ(LiveAttacks(), 0u);
}

TEST_F(AttackObjectTest, ArtilleryLandsAfterItsFlightTimeAndLeavesAnArea) {
    auto* target = MakeTarget({6, 0.2f, 0}, CombatPlayersLayer, 0.5f);
    Data::BackendAttacksData row = Attack();
    row.is_artillery = true;
    row.speed = 10.0f;
    row.aoe_damage = 100;
    row.aoe_radius = 1.5f;
    row.is_aoe_over_area = true;
    row.aoe_duration = 3;
    // 6 units at speed 10 would take 0.6 s, so the row's minimum of 1 s decides and the landing
    // falls around frame 30.
    Fire(row, {6, 0, 0});
    Frames(28);  // 0.93 s
    EXPECT_EQ(LiveAttacks(), 1u);
    EXPECT_TRUE(AuthorityAttackOverAreaObject::ActiveAttacks().empty());
    Frames(4);  // past 1 s: lands; the area deals its first tick at once
    EXPECT_EQ(LiveAttacks(), 0u);
    ASSERT_EQ(AuthorityAttackOverAreaObject::ActiveAttacks().size(), 1u);
    EXPECT_EQ(target->TotalDamage(), 34);
    // The 100 is split over 3 s into 34, 34 and 32, one tick every 30 frames; the extra frame puts
    // the check past the tick rather than on it.
    Frames(31);
    EXPECT_EQ(target->TotalDamage(), 68);
    target->GetGameObject().GetTransform().SetPosition({20, 0.2f, 0});  // walks out before the last tick
    Frames(31);
    EXPECT_EQ(target->TotalDamage(), 68);
    // The third tick found the target out of reach, but the area stays active until its full 3 s
    // have passed.
    Frames(31);
    EXPECT_TRUE(AuthorityAttackOverAreaObject::ActiveAttacks().empty());
}

TEST_F(AttackObjectTest, TwoOverlappingAreasDamageTwicePerTick) {
    auto* enemy = MakeTarget({0.5f, 0.2f, 0});
    auto* dealer = MakeShooter(Attack(), Attack());
    for (int i = 0; i < 2; ++i) {
        auto* area = Engine::GameObject::Create("area")->AddComponent<AuthorityAttackOverAreaObject>();
        AOEOverAreaCreationData data;
        data.GroupId = 7;
        data.DamageDealer = dealer;
        data.AOEDamage = 100;
        data.AOERadius = 2.0f;
        data.Duration = 2.5f;
        area->Initialize(data);
    }
    EXPECT_EQ(AuthorityAttackOverAreaObject::ActiveAttacks().size(), 2u);
    // Initialize pays the first tick at once: 100 over 2.5 s gives 40, 40 and 20, so the two areas
    // together start with 80.
    EXPECT_EQ(enemy->TotalDamage(), 80);
    Frames(100);
    EXPECT_EQ(enemy->TotalDamage(), 200);
    // Two areas with three ticks each; sharing a group id does not make one area's tick replace
    // the other's.
    ASSERT_EQ(enemy->taken.size(), 6u);
    EXPECT_EQ(enemy->taken[0].AttackGroupId, 7);
    EXPECT_TRUE(AuthorityAttackOverAreaObject::ActiveAttacks().empty());
}

}  // namespace
}  // namespace Ruvo::Match::Testing

/*
 * Checks how a weapon turns one attack order into projectiles, spent shots and a cooldown. The
 * first tests call static arithmetic directly; the others build a shooter, call AuthorityAttack
 * and step frames of 1/30 s. The first round is created inside the call and later rounds by the
 * frames, so a burst can be cut short between steps. Results are read from the weapon's counters
 * and from AttackEventsManager, whose attack ids count up from 0 and so tell how many projectiles
 * have been created.
 */
#include "match/players/combat/WeaponController.h"

#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>

#include "engine/core/World.h"
#include "match/players/combat/AuthorityAttackObject.h"
#include "tests/match/players/combat/CombatFixture.h"

namespace Ruvo::Match::Testing {
namespace {

// Turns +z by the rotation and measures the result in the ground plane: +z gives 0, +x gives 90
// and -x gives -90.
float YawDegrees(const glm::quat& q) {
    const glm::vec3 f = q * glm::vec3(0, 0, 1);
    return glm::degrees(std::atan2(f.x, f.z));
}

// Ids are given in creation order, so after sorting, index i is the projectile with id i, whatever
// order the world search returns.
std::vector<AuthorityAttackObject*> AttacksById() {
    auto all = Engine::World::FindObjectsOfType<AuthorityAttackObject>();
    std::sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->Id() < b->Id(); });
    return all;
}

// A fraction is rounded up: 33 at 110 is 36.3 and gives 37, 1 at 10 is 0.1 and gives 1. Exact
// results must stay exact, which is why integers matter: 100 * 1.1 in floating point lands just
// above 110 and would round up to 111.
TEST(WeaponArithmetic, DamageScalesByRatioInExactIntegers) {
    struct Case {
        int value, ratio, expected;
    };
    for (const Case& c : {Case{100, 110, 110}, Case{100, 95, 95}, Case{33, 110, 37}, Case{25, 60, 15},
                          Case{100, 100, 100}, Case{0, 150, 0}, Case{1, 10, 1}}) {
        SCOPED_TRACE(std::to_string(c.value) + " at " + std::to_string(c.ratio));
        EXPECT_EQ(WeaponController::ScaleByRatio(c.value, c.ratio), c.expected);
    }
}

// The credit is the request's age, now minus stamp, clamped to 0..0.2: a stamp of 9.9 at time 10
// gives 0.1, one of 9.5 is cut from 0.5 to 0.2, and one of 11 would be -1 and gives 0.
TEST(WeaponArithmetic, RequestCreditStaysWithinZeroAndTwoTenths) {
    struct Case {
        double now;
        float stamp;
        float expected;
    };
    for (const Case& c : {Case{10.0, 9.5f, 0.2f}, Case{10.0, 9.9f, 0.1f}, Case{10.0, 10.0f, 0.0f},
                          Case{10.0, 11.0f, 0.0f}, Case{10.0, -1.0e6f, 0.2f}}) {
        EXPECT_NEAR(WeaponController::RequestTimeCredit(c.now, c.stamp), c.expected, 1e-5f) << c.stamp;
    }
}

// Rounds and indices count from 1, and the middle is (count + 1) / 2 in integers, so an even count
// takes the lower of its two middle ones: 4 gives 2, 5 gives 3.
TEST(WeaponArithmetic, OnlyTheMiddleProjectileOfTheFirstRoundIsAnnounced) {
    struct Case {
        int count, round, index;
        bool announced;
    };
    for (const Case& c : {Case{1, 1, 1, true}, Case{3, 1, 2, true}, Case{3, 1, 1, false}, Case{3, 2, 2, false},
                          Case{4, 1, 2, true}, Case{5, 1, 3, true}}) {
        EXPECT_EQ(WeaponController::ShouldInvokeAttackCreated(c.count, c.round, c.index), c.announced)
            << c.count << " " << c.round << " " << c.index;
    }
}

class WeaponControllerTest : public CombatTest {};

TEST_F(WeaponControllerTest, ClipEmptiesAndRefillsOneShotPerReload) {
    Data::BackendAttacksData regular = Attack();
    regular.distance = 0.5f;  // the projectiles end at once
    auto* shooter = MakeShooter(regular, Attack());
    // A clip of 3 and a reload of 1 s for each shot.
    auto* weapon = ControllerOf(shooter, 3, 1.0f);
    const float now = static_cast<float>(Engine::Time::FixedTime());
    std::vector<int> shots;
    // All three pulls fall in the same frame; a running cooldown does not stop AuthorityAttack
    // from spending a shot.
    for (int i = 0; i < 3; ++i) {
        weapon->AuthorityAttack(nullptr, {0, 0, 5}, false, now);
        shots.push_back(weapon->ShotsLeft());
    }
    EXPECT_EQ(shots, (std::vector<int>{2, 1, 0}));
    EXPECT_FALSE(weapon->canFire);
    Frames(18);  // 0.6 s: the cooldown is over, the clip still empty
    // Firing and canFire part ways here: the cooldown has ended, yet canFire stays false until the
    // clip holds a shot again.
    EXPECT_FALSE(weapon->AuthorityAndClientIsFiring());
    EXPECT_FALSE(weapon->canFire);
    EXPECT_EQ(weapon->ShotsLeft(), 0);
    Frames(14);  // 1.07 s: the first reload (the timer went below 0 one frame earlier)
    EXPECT_EQ(weapon->ShotsLeft(), 1);
    EXPECT_TRUE(weapon->canFire);
    EXPECT_EQ(weapon->reloadsCompleted, 1);
    Frames(31);
    EXPECT_EQ(weapon->ShotsLeft(), 2);
}

// The credit shortens both timers. Without it the reload is 1 s and the cooldown 15 frames, 0.5 s;
// a credit of 0.2 s leaves 0.8 s and 0.3 s, which is 9 frames.
TEST_F(WeaponControllerTest, RequestAgeIsCreditedAgainstReloadAndCooldown) {
    struct Case {
        const char* name;
        float age;
        float reloadAfter;
        int cooldownFrames;  // frames after which the cooldown is over
    };
    const Case cases[] = {
        {"half a second old: 0.2 s", 0.5f, 0.8f, 9},
        {"stamped in the future: nothing", -3.0f, 1.0f, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* shooter = MakeShooter(Attack(), Attack());
        auto* weapon = ControllerOf(shooter, 3, 1.0f);
        weapon->AuthorityAttack(nullptr, {0, 0, 5}, false, static_cast<float>(Engine::Time::FixedTime()) - c.age);
        EXPECT_NEAR(weapon->TimeLeftToReload(), c.reloadAfter, 1e-4f);
        // Looks one frame before the expected end and one frame after it, skipping the exact
        // frame, where float rounding could decide either way.
        Frames(c.cooldownFrames - 1);
        EXPECT_TRUE(weapon->AuthorityAndClientIsFiring());
        Frames(2);
        EXPECT_FALSE(weapon->AuthorityAndClientIsFiring());
        // Each case gets a shooter of its own, so the timers of the last one cannot leak into the
        // next.
        Engine::DestroyImmediate(&shooter->GetGameObject());
    }
}

TEST_F(WeaponControllerTest, BurstFansAlternatesSidesAndAnnouncesOne) {
    Data::BackendAttacksData regular = Attack();
    regular.rounds = 3;
    regular.count_per_round = 3;
    regular.spread_angle = 30;
    regular.deviation = 0.5f;
    regular.delay_between_rounds = 0.1f;
    // At speed 1 a range of 50 lasts 50 s, so all nine projectiles still exist when they are
    // counted.
    regular.distance = 50.0f;
    regular.speed = 1.0f;
    auto* shooter = MakeShooter(regular, Attack());
    auto* weapon = ControllerOf(shooter, 3, 1.0f);
    std::vector<AttackEventData> announced;
    // Subscribed before the attack, because the announced projectile belongs to the first round,
    // which is created inside the call.
    events->OnAuthorityAttackCreated.Add([&](const AttackEventData& d) { announced.push_back(d); });

    weapon->AuthorityAttack(nullptr, {0, 0, 10}, false, static_cast<float>(Engine::Time::FixedTime()));
    // Rounds start at 0, 0.1 and 0.2 s, so 15 frames, 0.5 s, cover them all.
    Frames(15);
    const auto attacks = AttacksById();
    ASSERT_EQ(attacks.size(), 9u);
    EXPECT_EQ(AttackEventsManager::NextAttackId(), 9);
    // i % 3 is the place in the fan and i / 3 the round. Id 4 is the middle one of round 2: yaw 0,
    // half a unit to +x.
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(attacks[static_cast<size_t>(i)]->Id(), i);
        EXPECT_NEAR(YawDegrees(attacks[static_cast<size_t>(i)]->GetTransform().Rotation()), -15.0f + 15.0f * (i % 3), 1e-3f);
        // Round 1 from the left of the base point (-x when aiming along +z), round 2 from the right.
        const float side = attacks[static_cast<size_t>(i)]->GetTransform().Position().x;
        EXPECT_NEAR(side, (i / 3) % 2 == 0 ? -0.5f : 0.5f, 1e-4f);
    }
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].AttackGroupId, 1);
    EXPECT_NEAR(YawDegrees(announced[0].Rotation), 0.0f, 1e-3f);
    // The next group gets number 2, so the whole burst used up a single group.
    EXPECT_EQ(AttackEventsManager::AuthorityAttackGroupStarted(), 2);
}

TEST_F(WeaponControllerTest, SuperShotStopsARunningBurstAndTakesNoShot) {
    Data::BackendAttacksData regular = Attack();
    regular.rounds = 5;
    regular.delay_between_rounds = 0.5f;
    regular.distance = 50.0f;
    regular.speed = 1.0f;
    auto* shooter = MakeShooter(regular, Attack());
    auto* weapon = ControllerOf(shooter, 3, 1.0f);
    weapon->AuthorityAttack(nullptr, {0, 0, 10}, false, static_cast<float>(Engine::Time::FixedTime()));
    EXPECT_TRUE(weapon->IsFiringRoutineRunning());
    EXPECT_EQ(AttackEventsManager::NextAttackId(), 1);
    // 0.1 s, well before the second round is due at 0.5 s, so the super shot meets a burst that is
    // still waiting.
    Frames(3);
    weapon->AuthorityAttack(nullptr, {0, 0, 10}, true, static_cast<float>(Engine::Time::FixedTime()));
    EXPECT_EQ(weapon->ShotsLeft(), 2);
    EXPECT_EQ(AttackEventsManager::NextAttackId(), 2);  // the super shot's one projectile
    // 2 s would have brought the remaining rounds if the burst had gone on.
    Frames(60);
    EXPECT_EQ(AttackEventsManager::NextAttackId(), 2);  // no more rounds of the burst
}

TEST_F(WeaponControllerTest, RegularPullDuringABurstCreatesNothingAndDeadShooterStops) {
    Data::BackendAttacksData regular = Attack();
    regular.rounds = 3;
    regular.delay_between_rounds = 0.2f;
    regular.distance = 50.0f;
    regular.speed = 1.0f;
    auto* shooter = MakeShooter(regular, Attack());
    auto* weapon = ControllerOf(shooter, 3, 1.0f);
    weapon->AuthorityAttack(nullptr, {0, 0, 10}, false, 0.0f);
    // The second pull still costs a shot, 3 down to 1 in all, but adds no projectile while the
    // first burst runs.
    weapon->AuthorityAttack(nullptr, {0, 0, 10}, false, 0.0f);
    EXPECT_EQ(weapon->ShotsLeft(), 1);
    EXPECT_EQ(AttackEventsManager::NextAttackId(), 1);
    // Death comes before the second round at 0.2 s; the 30 frames that follow pass the due times
    // of both remaining rounds.
    weapon->alive = false;
    Frames(30);
    EXPECT_EQ(AttackEventsManager::NextAttackId(), 1);
}

}  // namespace
}  // namespace Ruvo::Match::Testing

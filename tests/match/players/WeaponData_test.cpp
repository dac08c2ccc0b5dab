/*
 * Feeds attack records into projectile and weapon data and checks the values derived from them.
 * Row builds the records, with the inputs that matter as arguments and the rest fixed. The first
 * test covers the derived values case by case, and the others cover what has to stay put: client
 * assets when a new record arrives, the danger range when the spread changes later, and the assets
 * of one attack when those of the other are set.
 */
#include "match/players/WeaponData.h"

#include <gtest/gtest.h>

namespace Ruvo::Match {
namespace {

// Distance 10, two projectiles a round and damage 100 are fixed, which keeps the expected sums
// easy to work out.
Data::BackendAttacksData Row(float linearRatio, int maxBounces, int rounds, float betweenRounds, int spread,
                             bool artillery, bool passThrough) {
    Data::BackendAttacksData row;
    row.linear_damage_ratio_on_zero_distance = linearRatio;
    row.max_bounces = maxBounces;
    row.rounds = rounds;
    row.delay_between_rounds = betweenRounds;
    row.spread_angle = spread;
    row.is_artillery = artillery;
    row.can_pass_through_destructible_obstacles = passThrough;
    row.distance = 10.0f;
    row.count_per_round = 2;
    row.damage = 100;
    return row;
}

struct DerivedCase {
    const char* name;
    Data::BackendAttacksData row;
    bool linear;
    float linearRatio;
    bool canBounce;
    float shootingDuration;
    bool requiresLos;
};

TEST(ProjectileDataTest, DerivedValuesFollowTheRecord) {
    // The duration is rounds times delay, but zero for a single round: 3 rounds at 0.2 give 0.6,
    // while 1 round at 0.5 gives 0. Line of sight is needed unless the attack is artillery or
    // passes through obstacles.
    const DerivedCase cases[] = {
        {"no fall-off at ratio 0", Row(0.0f, 0, 1, 0.5f, 0, false, false), false, 0.0f, false, 0.0f, true},
        {"negative ratio is no fall-off", Row(-0.5f, 0, 1, 0.5f, 0, false, false), false, -0.5f, false, 0.0f, true},
        {"ratio 0.25 falls off", Row(0.25f, 3, 3, 0.2f, 0, false, false), true, 0.25f, true, 0.6f, true},
        {"passing through needs no sight", Row(0.0f, 0, 2, 0.1f, 0, false, true), false, 0.0f, false, 0.2f, false},
        {"artillery never needs sight", Row(0.0f, 0, 1, 0.0f, 0, true, false), false, 0.0f, false, 0.0f, false},
    };
    for (const DerivedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectileData data;
        data.SetBackendData(c.row);
        EXPECT_EQ(data.IsLinearDamageByDistance(), c.linear);
        // The ratio is returned as recorded, even at -0.5, where it does not count as fall-off.
        EXPECT_FLOAT_EQ(data.LinearDamageRatioOnZeroDistance(), c.linearRatio);
        EXPECT_EQ(data.CanBounce(), c.canBounce);
        EXPECT_EQ(data.MaxBounces(), c.row.max_bounces);
        EXPECT_NEAR(data.ShootingDuration(), c.shootingDuration, 1e-6);
        EXPECT_EQ(data.RequiresLOS(), c.requiresLos);
        // Three rounds of two projectiles at 100 damage make 600.
        EXPECT_EQ(data.DamagePerShot(), 100 * c.row.rounds * 2);
    }
}

TEST(ProjectileDataTest, ClientAssetsSurviveANewBackendRecord) {
    ProjectileData data;
    // Set before the record, because the test is about the record not clearing them.
    data.SetClientAssets({"friendly", "hostile", "fb", "hb", 3, true});
    data.SetBackendData(Row(0.0f, 0, 1, 0.0f, 0, false, false));
    EXPECT_EQ(data.FriendlyTemplate(), "friendly");
    EXPECT_EQ(data.HostileBounceEffect(), "hb");
    EXPECT_EQ(data.AttackCameraShakeType(), CameraShakeType::Medium);
    EXPECT_TRUE(data.DetachEffectFromLogic());
}

TEST(WeaponDataTest, DangerRangeIsComputedOnceFromTheRegularAttack) {
    // The expected values fit distance × (1 - spread / 90) with a floor of 0.1: spread 45 gives 10
    // × 0.5 = 5, 90 gives 0 and 135 gives -5, both raised to 0.1.
    struct Case {
        int spread;
        float expected;
    } cases[] = {{0, 10.0f}, {45, 5.0f}, {90, 0.1f}, {135, 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spread);
        // A new weapon for each case, since the range is kept after it is first asked for.
        WeaponData weapon;
        weapon.GetRegularProjectileData().SetBackendData(Row(0.0f, 0, 1, 0.0f, c.spread, false, false));
        EXPECT_FLOAT_EQ(weapon.GetRegularProjectileDangerRange(), c.expected);
        // Computed afresh, a spread of 10 would give about 8.9 in each case; the unchanged value
        // shows that the first result is reused.
        weapon.GetRegularProjectileData().SetSpreadAngle(10.0f);
        EXPECT_FLOAT_EQ(weapon.GetRegularProjectileDangerRange(), c.expected);
    }
}

TEST(WeaponDataTest, AttackAssetsGoToTheChosenAttack) {
    WeaponData weapon;
    // True selects the super shot. Both attacks get different names, so a mix-up would show.
    weapon.SetAttackClientAssets(true, {"superFriendly", "", "", "", 0, false});
    weapon.SetAttackClientAssets(false, {"regularFriendly", "", "", "", 0, false});
    EXPECT_EQ(weapon.GetProjectileData(true).FriendlyTemplate(), "superFriendly");
    EXPECT_EQ(weapon.GetProjectileData(false).FriendlyTemplate(), "regularFriendly");
}

}  // namespace
}  // namespace Ruvo::Match

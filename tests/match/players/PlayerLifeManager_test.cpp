/*
 * Checks how a player loses, regains and ends its hit points on the authority, and what follows
 * from that. Damage goes in through TakeDamage, where a negative amount is a heal; a hit may be
 * refused, and one that brings the hit points to 0 leads to a recorded death, limbo and perhaps a
 * respawn. Delays pass only when a test steps the frames, 60 to the second, so the frame counts
 * are chosen to land just before or after a deadline. The fake match collects deaths and drops for
 * the tests to read.
 */
#include "match/players/PlayerLifeManager.h"

#include "engine/render/ParticleSystem.h"
#include "match/players/PlayerPickupsManager.h"
#include "match/players/PlayerSpeedManager.h"
#include "match/players/PlayerPositionManager.h"
#include "tests/match/players/PlayersFixture.h"

namespace Ruvo::Match::Testing {
namespace {

// The bonus is rounded on its own and then added, with halves going to the even number. For 3 at
// 50% the bonus 1.5 becomes 2 and gives 5; for 5 it is 2.5, becomes 2 and gives 7; for 7 it is
// 3.5, becomes 4 and gives 11. Rounding the sum instead would turn 4.5 into 4 and 7.5 into 8.
TEST(PlayerLifeManagerFullHpTest, BonusRoundsHalvesToEven) {
    struct Case {
        int maxHealth, bonusPercent, expected;
    } cases[] = {{3300, 15, 3795}, {3, 50, 5}, {5, 50, 7}, {1000, 0, 1000}, {7, 50, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxHealth);
        EXPECT_EQ(PlayerLifeManager::FullHp(c.maxHealth, c.bonusPercent), c.expected);
    }
}

class LifeTest : public PlayersFixture {};

// The 15% bonus on 3300 is 495, and both the maximum and the current hit points start at the sum.
TEST_F(LifeTest, LevelRowGivesFullHpBeforeAttachAndOnSpawn) {
    AddCharacter({.maxHealth = 3300});
    RuvanLevelEconomy level;
    level.health_bonus_pct = 15;
    Player& p = Spawn(0, 1, {}, level);
    EXPECT_TRUE(p.IsAlive());
    EXPECT_EQ(p.HPMax(), 3795);
    EXPECT_EQ(p.HP(), 3795);
    EXPECT_EQ(p.Id(), 1);
}

// Two different amounts are taken from one hit of 500 on a player with 120 left. Life steal uses
// what was really lost, 50% of 120, so the dealer gains 60. The coin drop uses the full hit, 500
// at 100 a coin, so 5 of the 10 coins fall.
TEST_F(LifeTest, OverkillTakesTheRemainingHpStealsOnItAndDropsOnTheFullHit) {
    loader->_playersDropCurrencyWhenTakingDamage = true;
    loader->_playersDamageTakenRequiredToDropCurrency = 100;
    AddCharacter({.maxHealth = 120});
    AddCharacter({.maxHealth = 1000});
    Player& victim = Spawn(0, 1);
    Player& dealer = Spawn(1, 2);
    victim.PickupsManager()->AddCurrency(10);
    // Puts the dealer below its maximum of 1000, since a heal at full hit points would be cut off
    // by the cap and not show.
    dealer.LifeManager()->TakeDamage(Hit(500));
    ASSERT_EQ(dealer.HP(), 500);
    DamageData hit = Hit(500, &dealer);
    hit.LifeStealPct = 50;
    victim.TakeDamage(hit);
    EXPECT_FALSE(victim.IsAlive());
    EXPECT_EQ(victim.State().GetHP(), 0);
    EXPECT_EQ(dealer.HP(), 560) << "life steal on the 120 taken, not on 500";
    ASSERT_FALSE(match->drops.empty());
    EXPECT_EQ(match->drops.front().kind, IPickupsManager::PlayerDrop::DefaultCurrencyCoins);
    EXPECT_EQ(match->drops.front().amount, 5) << "coins by the full 500";
    ASSERT_EQ(match->deaths.size(), 1u);
    EXPECT_EQ(match->deaths[0].second, &dealer);
}

// Invincibility stops a hit unless the hit ignores it, while the end of the match and death stop
// the hits here too. Each row spawns a fresh player, so no damage carries over.
TEST_F(LifeTest, RefusedHitsChangeNothing) {
    AddCharacter({.maxHealth = 1000});
    struct Case {
        const char* name;
        bool invincible, ignoreInvincibility, matchEnded, dead;
        int expectedHp;
    } cases[] = {
        {"plain hit", false, false, false, false, 900},
        {"invincible", true, false, false, false, 1000},
        {"invincible, forced", true, true, false, false, 900},
        {"match over", false, false, true, false, 1000},
        {"dead", false, false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = Spawn(0, 1);
        p.State().SetIsInvincible(c.invincible);
        if (c.dead) p.AuthorityKill(false);
        match->ended = c.matchEnded;
        DamageData hit = Hit(100);
        hit.IgnoreInvincibility = c.ignoreInvincibility;
        p.TakeDamage(hit);
        EXPECT_EQ(p.State().GetHP(), c.expectedHp);
        // The match is shared by the rows, so it must be running again before the next one.
        match->ended = false;
    }
}

TEST_F(LifeTest, RefusedHitsEarnTheDealerNoSuperCharge) {
    AddCharacter({.maxHealth = 1000});
    auto shooterRuvan = AddCharacter({.maxHealth = 1000});
    auto weapon = std::dynamic_pointer_cast<WeaponData>(shooterRuvan->Weapon());
    // Set on the dealer's weapon, because a hit charges the dealer at the rate of its own
    // projectile.
    weapon->GetRegularProjectileData().SetSuperChargeRate(0.1f);
    Player& target = Spawn(0, 1);
    Player& shooter = Spawn(1, 2);
    target.State().SetIsInvincible(true);
    target.TakeDamage(Hit(100, &shooter));
    EXPECT_EQ(shooter.State().GetSuperShotChargeBar(), 0) << "a shielded target fills no super bar";
    target.State().SetIsInvincible(false);
    target.TakeDamage(Hit(100, &shooter));
    // 0.1f is slightly more than 0.1. Multiplied in double precision it gives just over 10, which
    // rounding up would make 11; the single-precision product is exactly 10.
    EXPECT_EQ(shooter.State().GetSuperShotChargeBar(), 10) << "0.1 x 100 in single precision is 10, not 11";
}

// A forced kill gets past invincibility, leaves the player unable to respawn, and is recorded with
// a null killer, so readers of a death must expect one.
TEST_F(LifeTest, ForcedKillKillsAnInvinciblePlayerWithoutAKiller) {
    AddCharacter({});
    Player& p = Spawn(0, 1);
    p.State().SetIsInvincible(true);
    p.AuthorityKill(true);
    EXPECT_FALSE(p.IsAlive());
    EXPECT_FALSE(p.CanRespawn());
    ASSERT_EQ(match->deaths.size(), 1u);
    EXPECT_EQ(match->deaths[0].second, nullptr);
}

// The steps follow the deadlines: 3 frames are 0.05 s and 9 are 0.15 s, on either side of the move
// to limbo at 0.1 s. Then 65 frames pass the respawn after 1 s, and 190 more pass the 3 s of
// invincibility.
TEST_F(LifeTest, DeathParksInLimboThenRespawnsAtTheSpawnPointWithFullHpAndInvincibility) {
    loader->_invincibilityDuration = 3.0f;
    AddCharacter({.maxHealth = 500});
    Player& p = Spawn(0, 1, {2, 0.1f, 2});
    // Differs from the place of the first spawn, so the position after the respawn shows which of
    // the two was used.
    match->spawnPoints[p.Id()] = {5, 0.1f, -5};
    p.PickupsManager()->AddCurrency(40);
    p.AuthorityKill(false);
    rt.StepFrames(3);
    EXPECT_EQ(p.Position().x, 2.0f) << "still at the death spot before 0.1 s";
    rt.StepFrames(6);
    EXPECT_EQ(p.Position(), PlayerPositionManager::LIMBO_POSITION);
    // The move to limbo must not overwrite the last position in the arena, which still holds the
    // death spot.
    EXPECT_EQ(p.PositionManager()->ClientAndAuthorityLastPositionInArena.x, 2.0f);
    EXPECT_EQ(p.AuthorityCurrentSurfaceArea(), 0u);
    p.AuthoritySetFutureRespawn(1.0f);
    rt.StepFrames(65);
    EXPECT_TRUE(p.IsAlive());
    EXPECT_EQ(p.HP(), 500);
    EXPECT_EQ(p.Position(), glm::vec3(5, 0.1f, -5));
    EXPECT_TRUE(p.IsInvulnerable());
    rt.StepFrames(190);
    EXPECT_FALSE(p.IsInvulnerable());
}

TEST_F(LifeTest, TeleportingPlayersIgnoreHitsAndHealsAndComeOutAtTheDestination) {
    AddCharacter({.maxHealth = 1000});
    Player& p = Spawn(0, 1);
    p.LifeManager()->TakeDamage(Hit(300));
    p.AuthorityTeleportPlayer({7, 0.1f, 7}, 0.5f);
    p.TakeDamage(Hit(100));
    p.TakeDamage(Hit(-100));
    EXPECT_EQ(p.HP(), 700);
    EXPECT_EQ(p.Position(), PlayerPositionManager::LIMBO_POSITION);
    // The teleport takes 0.5 s, or 30 frames; until then the player is parked in limbo.
    rt.StepFrames(35);
    EXPECT_FALSE(p.IsTeleporting());
    EXPECT_EQ(p.Position(), glm::vec3(7, 0.1f, 7));
}

// The heal of 500 from 940 stops at 1000. Recovery waits 2 s after the last damage: 100 frames are
// too few, 130 are enough. The first tick comes with the end of the delay and not a tick's length
// later, and its 400 are cut to the 100 missing.
TEST_F(LifeTest, HealsCapAtHpMaxAndRecoveryTicksAfterTheDelay) {
    AddCharacter({.maxHealth = 1000, .recoveryHpPerTick = 400, .recoveryTickDuration = 1.0f, .recoveryDelay = 2.0f});
    Player& p = Spawn(0, 1);
    p.TakeDamage(Hit(100));
    p.TakeDamage(Hit(-40));
    EXPECT_EQ(p.HP(), 940);
    p.TakeDamage(Hit(-500));
    EXPECT_EQ(p.HP(), 1000);
    p.TakeDamage(Hit(100));
    rt.StepFrames(100);
    EXPECT_EQ(p.HP(), 900) << "no tick before the delay";
    rt.StepFrames(30);
    EXPECT_EQ(p.HP(), 1000) << "one tick restores exactly the 100 missing";
    // Raises the maximum and the current hit points by the same amount.
    p.LifeManager()->IncreaseHPMax(500);
    EXPECT_EQ(p.HPMax(), 1500);
    EXPECT_EQ(p.HP(), 1500);
}

TEST_F(LifeTest, DamageRatioHasAFloor) {
    AddCharacter({});
    Player& p = Spawn(0, 1);
    p.ChangeDamageIncreaseRatio(-200);
    EXPECT_EQ(p.AuthorityDamageIncreaseRatio(), Player::DAMAGE_INCREASE_RATIO_MIN_VALUE);
}

// On a presenting process a heal plays the player's healing burst; a raised maximum does not,
// and the speed trail waits hidden for a boost.
class ClientLifeTest : public PlayersFixture {
protected:
    void SetUp() override {
        environment = MatchEnvironment::AuthorityAndClient;
        PlayersFixture::SetUp();
    }
};

TEST_F(ClientLifeTest, AHealPlaysTheHealingBurstAndARaisedMaximumDoesNot) {
    AddCharacter({.maxHealth = 1000});
    Player& p = Spawn(0, 1);
    PlayerLifeManager* life = p.LifeManager();
    ASSERT_NE(life->_healingEffect, nullptr) << "the player carries no healing effect";
    EXPECT_GT(life->_healingBurst, 0);
    EXPECT_FALSE(life->_healingEffect->IsPlaying());
    // Damage first, so that the heal after it has something to restore; the damage itself must not
    // play the burst.
    p.TakeDamage(Hit(100));
    rt.Step();
    EXPECT_EQ(life->HealingEffectsPlayed(), 0);
    p.TakeDamage(Hit(-40));
    rt.Step();
    EXPECT_EQ(life->HealingEffectsPlayed(), 1);
    EXPECT_TRUE(life->_healingEffect->IsPlaying());
    // This also adds hit points, yet the count stays at 1, so the burst belongs to heals and not
    // to every rise.
    life->IncreaseHPMax(500);
    rt.Step();
    EXPECT_EQ(life->HealingEffectsPlayed(), 1);

    ASSERT_NE(p.SpeedManager()->_speedEffect, nullptr) << "the player carries no speed trail";
    EXPECT_FALSE(p.SpeedManager()->_speedEffect->ActiveSelf());
}

// The counterpart in the fixture's default environment: both effect pointers are null there, so
// code using them has to allow for that.
TEST_F(LifeTest, TheDedicatedServersPlayersCarryNoEffects) {
    AddCharacter({.maxHealth = 1000});
    Player& p = Spawn(0, 1);
    EXPECT_EQ(p.LifeManager()->_healingEffect, nullptr);
    EXPECT_EQ(p.SpeedManager()->_speedEffect, nullptr);
}

}  // namespace
}  // namespace Ruvo::Match::Testing

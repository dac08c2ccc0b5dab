/*
 * Checks four of a player's managers: speed, pickups, super charge and visibility. Each changes
 * its part of the player in answer to direct calls, to damage taken or to timers that advance only
 * as a test steps frames at 60 to the second. Their results are read back from the replicated
 * state, from the manager itself or from the drops collected by the fake match. Several tests run
 * a table of cases in one match, so they spawn new players for each row and keep the rows apart by
 * clearing drops or spacing positions.
 */
#include "match/players/PlayerPickupsManager.h"
#include "match/players/PlayerSpeedManager.h"
#include "match/players/PlayerSuperShotChargeManager.h"
#include "match/players/PlayerVisibilityManager.h"
#include "tests/match/players/PlayersFixture.h"

namespace Ruvo::Match::Testing {
namespace {

class SpeedTest : public PlayersFixture {};

// A second boost replaces the first and does not add to it: 6 + 2 is 8, then 6 + 1.5 is 7.5 and
// not 9.5. The first boost's timer must end with it, or it would restore the default 5 s after the
// start, while the second runs until 3 + 5 = 8 s.
TEST_F(SpeedTest, NewerPickupReplacesTheRunningOneAndTheDefaultReturnsOnTime) {
    AddCharacter({.moveSpeed = 6.0f});
    Player& p = Spawn(0, 1);
    PlayerSpeedManager& speed = *p.SpeedManager();
    EXPECT_FLOAT_EQ(p.State().GetSpeedMax(), 6.0f);
    speed.AuthorityModifySpeed(2.0f, 5.0f);
    EXPECT_FLOAT_EQ(p.State().GetSpeedMax(), 8.0f);
    rt.StepFrames(180);  // 3 s
    speed.AuthorityModifySpeed(1.5f, 5.0f);
    EXPECT_NEAR(p.State().GetSpeedMax(), 7.5f, 0.02f) << p.State().GetSpeedMax();
    EXPECT_NEAR(p.State().GetSpeedMax(), 7.5f, 0.01f);
    rt.StepFrames(150);  // 5.5 s after the first
    EXPECT_NEAR(p.State().GetSpeedMax(), 7.5f, 0.01f);
    // Brings the total to 482 frames, about 8.03 s.
    rt.StepFrames(152);  // 8 s after the first (the timer resumes on the first frame past it)
    EXPECT_NEAR(p.State().GetSpeedMax(), 6.0f, 0.01f);
}

// The 10% level bonus belongs to the default, 5 x 1.1 = 5.5, so that is the value death returns
// to, not the bare 5.
TEST_F(SpeedTest, LevelBonusDeathAndSpeedCap) {
    AddCharacter({.moveSpeed = 5.0f});
    RuvanLevelEconomy level;
    level.speed_bonus_pct = 10;
    Player& p = Spawn(0, 1, {}, level);
    EXPECT_NEAR(p.State().GetSpeedMax(), 5.5f, 0.01f);
    p.SpeedManager()->SetSpeed(9.0f);
    EXPECT_NEAR(p.State().GetSpeed(), 5.5f, 0.01f) << "speed above the top is brought down";
    p.SpeedManager()->AuthorityModifySpeed(3.0f, 5.0f);
    p.AuthorityKill(false);
    EXPECT_NEAR(p.State().GetSpeedMax(), 5.5f, 0.01f) << "death ends the boost at once";
    // The match's multiplier comes on top when MaxMoveSpeed is asked, giving 8.25.
    match->speedMultiplier = 1.5f;
    EXPECT_NEAR(p.SpeedManager()->MaxMoveSpeed(), 5.5f * 1.5f, 0.02f);
}

class PickupsTest : public PlayersFixture {
protected:
    void SetUp() override {
        PlayersFixture::SetUp();
        loader->_playersDropCurrencyWhenTakingDamage = true;
        loader->_playersDamageTakenRequiredToDropCurrency = 100;
        // Health far above the hits of the damage test, so that no player there dies and adds the
        // drops of a death.
        AddCharacter({.maxHealth = 100000});
    }
    // Adds up amounts and not drops, so one drop of 2 coins counts the same as two drops of 1.
    // Other kinds of drop are left out.
    int Coins() const {
        int coins = 0;
        for (const Drop& d : match->drops)
            if (d.kind == IPickupsManager::PlayerDrop::DefaultCurrencyCoins) coins += d.amount;
        return coins;
    }
};

// One coin falls for each 100 damage, and the rest counts towards the next. A hit of 250 drops 2
// and leaves 50 to go; 60 more make 310, so a third falls and 90 are left. When the last coin
// goes, the surplus is thrown away and the count starts again at 100, as with 500 on a single
// coin.
TEST_F(PickupsTest, DamageCarriesOverThresholdsUntilTheCurrencyRunsOut) {
    struct Case {
        const char* name;
        int currency;
        std::vector<int> hits;
        int coins, left, currencyAfter;
    } cases[] = {
        {"250 with 5 coins", 5, {250}, 2, 50, 3},
        {"then 60", 5, {250, 60}, 3, 90, 2},
        {"last coin discards the rest", 3, {250, 60}, 3, 100, 0},
        {"500 on one coin", 1, {500}, 1, 100, 0},
        {"a hit of 0", 5, {0}, 0, 100, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Spawn gives each row a new player, but the drops belong to the shared match and would
        // add up.
        match->drops.clear();
        Player& p = Spawn(0, 1);
        p.PickupsManager()->AddCurrency(c.currency);
        for (int h : c.hits) p.TakeDamage(Hit(h));
        EXPECT_EQ(Coins(), c.coins);
        EXPECT_EQ(p.PickupsManager()->DamageLeftToTakeToDropCurrency(), c.left);
        EXPECT_EQ(p.PickupsManager()->AuthorityCurrency(), c.currencyAfter);
    }
}

// Of 120 currency the cap lets 50 fall and 70 stay with the victim. Four buff pickups give 2, the
// last entry of the table. The keys fall as one Key1 drop and the victim's count goes to 0. The
// currency names the killer as its collector, while the key drop names nobody.
TEST_F(PickupsTest, DeathDropsUpToTheCapAndTheKeys) {
    loader->_killerAutoCollectsKilledCurrency = true;
    loader->_playerPickupDropsOnDeathByPickupsCollected = {0, 1, 1, 2};
    match->maxToDropWhenKilled = 50;
    Player& victim = Spawn(0, 1);
    Player& killer = Spawn(0, 2);
    victim.PickupsManager()->AddCurrency(120);
    victim.PickupsManager()->AddToBuffPickupsCount(4);
    victim.PickupsManager()->AuthorityAddKeys(2);
    match->drops.clear();
    DamageData kill = Hit(1000000, &killer);
    // Otherwise the killing hit would also drop coins for the damage, and the list would not hold
    // just the three drops of the death.
    loader->_playersDropCurrencyWhenTakingDamage = false;
    victim.TakeDamage(kill);
    ASSERT_EQ(match->drops.size(), 3u);
    EXPECT_EQ(match->drops[0].kind, IPickupsManager::PlayerDrop::CurrencyTotal);
    EXPECT_EQ(match->drops[0].amount, 50);
    EXPECT_EQ(match->drops[0].collector, &killer);
    EXPECT_EQ(match->drops[1].kind, IPickupsManager::PlayerDrop::HpAndDamage1);
    EXPECT_EQ(match->drops[1].amount, 2);
    EXPECT_EQ(match->drops[2].kind, IPickupsManager::PlayerDrop::Key1);
    EXPECT_EQ(match->drops[2].collector, nullptr);
    EXPECT_EQ(victim.PickupsManager()->AuthorityCurrency(), 70);
    EXPECT_EQ(victim.PickupsManager()->Keys(), 0);
    // 70 + 500 would be 570, but a player holds at most 300.
    victim.PickupsManager()->AddCurrency(500);
    EXPECT_EQ(victim.PickupsManager()->AuthorityCurrency(), 300) << "capped per player";
}

class SuperChargeTest : public PlayersFixture {};

// The rate is rounded up at each second and not over the whole time: 0.4 gives 1 a second and 10
// after ten, where rounding the total would give 4. Likewise 2.5 gives 3 twice, which is 6 and not
// 5. A rate of 0 adds nothing.
TEST_F(SuperChargeTest, FractionalRateRoundsUpEverySecondWhileFighting) {
    struct Case {
        float rate;
        int seconds, expected;
    } cases[] = {{0.4f, 10, 10}, {2.5f, 2, 6}, {0.0f, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        AddCharacter({.superChargeAddonPerSec = c.rate});
        // Each row adds one character and one player, so the number of entities before the spawn
        // is the index of the character just added.
        Player& p = Spawn(static_cast<int>(entities.size()), 1);
        // Each chained one-second timer resumes on the first frame past its second.
        rt.StepFrames(c.seconds * 60 + 30);
        EXPECT_EQ(p.State().GetSuperShotChargeBar(), c.expected);
    }
}

// Three seconds pass without a point while the match is not fighting, and they are not made up for
// later: one more second after the start gives 1.
TEST_F(SuperChargeTest, NoRefillBeforeFightingAndBonusesCap) {
    match->fighting = false;
    AddCharacter({.superChargeAddonPerSec = 1.0f});
    Player& p = Spawn(0, 1);
    rt.StepFrames(185);
    EXPECT_EQ(p.State().GetSuperShotChargeBar(), 0);
    match->fighting = true;
    rt.StepFrames(60);
    EXPECT_EQ(p.State().GetSuperShotChargeBar(), 1);
    p.State().SetSuperShotChargeBar(85);
    // 85 + 30 would be 115; the bar stops at 100, which is also what counts as full.
    p.SupershotChargeManager()->AuthorityFillSuperShotChargeBar(30);
    EXPECT_EQ(p.State().GetSuperShotChargeBar(), 100);
    EXPECT_TRUE(p.SupershotChargeManager()->IsSuperChargebarFull());
}

class VisibilityTest : public PlayersFixture {};

// One enemy closer than 3 units is enough for its whole team: the mate, 20 units away, sees the
// hidden player too, and at 3.1 neither does. The player's own team sees it in both cases.
TEST_F(VisibilityTest, AnEnemyWithinThreeUnitsRevealsAHiddenPlayerToItsTeam) {
    AddCharacter({});
    struct Case {
        float distance;
        bool visible;
    } cases[] = {{2.9f, true}, {3.1f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // Places each row 50 units further along for each entity already there, so the enemies of
        // an earlier row are too far away to reveal this player.
        Player& hidden = Spawn(0, 1, {static_cast<float>(entities.size()) * 50.0f, 0.1f, 0});
        Player& enemy = Spawn(0, 2, hidden.Position() + glm::vec3(c.distance, 0, 0));
        Player& enemyMate = Spawn(0, 2, hidden.Position() + glm::vec3(0, 0, 20));
        hidden.State().SetIsInsideGrass(true);
        rt.StepFrames(15);
        EXPECT_EQ(hidden.VisibilityManager()->AuthorityIsVisibleToPlayer(enemyMate), c.visible);
        EXPECT_EQ(hidden.VisibilityManager()->AuthorityIsVisibleToPlayer(enemy), c.visible);
        EXPECT_TRUE(hidden.VisibilityManager()->AuthorityIsVisibleToTeam(1));
    }
}

// Each hit shows the player for a full second of its own, even a hit of 0. The second comes 36
// frames in, at 0.6 s, so the player stays visible until 1.6 s: still shown after 90 frames,
// hidden after 100. The end of the first second must not cut the later one short.
TEST_F(VisibilityTest, ActionsInGrassShowThePlayerForASecondEach) {
    AddCharacter({.maxHealth = 10000});
    Player& p = Spawn(0, 1);
    p.State().SetIsInsideGrass(true);
    p.TakeDamage(Hit(10));
    EXPECT_TRUE(p.State().GetIsVisibleByAction());
    rt.StepFrames(36);
    p.TakeDamage(Hit(0));
    rt.StepFrames(54);
    EXPECT_TRUE(p.State().GetIsVisibleByAction()) << "1.5 s after the first hit, 0.9 s after the second";
    rt.StepFrames(10);
    EXPECT_FALSE(p.State().GetIsVisibleByAction());
    p.TakeDamage(Hit(-10));
    EXPECT_FALSE(p.State().GetIsVisibleByAction()) << "a heal does not reveal";
}

}  // namespace
}  // namespace Ruvo::Match::Testing

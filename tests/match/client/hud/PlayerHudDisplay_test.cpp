/*
 * Checks the display above a player: ammo sliders, health bar, name, buffs, keys and damage
 * numbers. A fake client view supplies the local player, the load state, the loading screen and
 * the respawn mode, while the players themselves are real and are changed by damage and pickups.
 * The displays pick up changes when the runtime steps, so a step stands between a change and its
 * check. A health bar exists once the teams are loaded, and most tests therefore begin with
 * LoadAssets.
 */
#include "match/client/hud/PlayerHudDisplay.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "match/client/hud/HudTemplates.h"
#include "match/players/PlayerPickupsManager.h"
#include "tests/match/client/support/FakeMatchClientView.h"
#include "tests/match/players/PlayersFixture.h"

using namespace Ruvo::Match;

TEST(PlayerHudAmmo, TheBackSliderGrowsTheShotBeingReloaded) {
    struct Case {
        const char* name;
        int shots, clip;
        float timeLeft, reloadTime;
        float back, front;
    } cases[] = {
        {"a clip of 3, 1 loaded, 0.5 s of 2 s left", 1, 3, 0.5f, 2.0f, (1.0f - 0.25f + 1.0f) / 3.0f, 1.0f / 3.0f},
        {"a full clip", 3, 3, 0.0f, 2.0f, 1.0f, 1.0f},
        {"empty, the reload just begun", 0, 3, 2.0f, 2.0f, 0.0f, 0.0f},
        {"no reload time: the back shows the front", 2, 4, 0.0f, 0.0f, 0.5f, 0.5f},
        {"no clip", 0, 0, 0.0f, 1.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        // The front is shots / clip and the back adds the reloaded part of the next shot. With 1
        // of 3 loaded and 0.5 s of 2 s left: (1 + 1 - 0.25) / 3 = 0.583. A full clip stays at 1
        // and does not count a fourth shot; a reload time or clip of 0 must not be divided by.
        const auto fill = PlayerHudDisplay::AmmoSliders(c.shots, c.clip, c.timeLeft, c.reloadTime);
        EXPECT_NEAR(fill.Back, c.back, 1e-5f) << c.name;
        EXPECT_NEAR(fill.Front, c.front, 1e-5f) << c.name;
    }
    EXPECT_NEAR(PlayerHudDisplay::AmmoSliders(1, 3, 0.5f, 2.0f).Back, 0.583f, 0.001f);
}

namespace {

class PlayerHudTest : public Testing::PlayersFixture {
protected:
    void SetUp() override {
        environment = MatchEnvironment::AuthorityAndClient;
        PlayersFixture::SetUp();
        // Both players start with 1000 hit points, so the hit of 400 below leaves 600 and a fill
        // of 0.6.
        AddCharacter({1000});
        local = &Spawn(0, 0);
        enemy = &Spawn(0, 1);
        view.local = local;
        view.players = {local, enemy};
        localHud = &AttachPlayerHud(*local);
        enemyHud = &AttachPlayerHud(*enemy);
        rt.Step();
    }
    // Kept apart from SetUp so that a test can look at the displays before loading, or change the
    // view or a template first.
    void LoadAssets() {
        view.LoadBasicAssets();
        view.LoadTeamsAssets();
        rt.Step();
    }
    static float Alpha(const PlayerHudDisplay& hud) { return hud._containerCanvasGroup.Get()->Alpha(); }
    static bool BarShown(const PlayerHudDisplay& hud) { return hud._healthBarContainer.Get()->ActiveSelf(); }

    Testing::FakeMatchClientView view;
    Engine::ScopedLogCapture log;
    Player* local = nullptr;
    Player* enemy = nullptr;
    PlayerHudDisplay* localHud = nullptr;
    PlayerHudDisplay* enemyHud = nullptr;
};

}  // namespace

TEST_F(PlayerHudTest, TransparentUntilTheTeamsAreLoadedThenFriendAndFoeLooks) {
    EXPECT_FLOAT_EQ(Alpha(*localHud), 0.0f);
    // Friend or foe decides which bar is made, so there is none before the teams are known.
    EXPECT_EQ(localHud->ActiveHpBar(), nullptr);
    LoadAssets();
    ASSERT_NE(localHud->ActiveHpBar(), nullptr);
    EXPECT_FALSE(localHud->ActiveBarIsEnemyLook());
    EXPECT_TRUE(enemyHud->ActiveBarIsEnemyLook());
    EXPECT_FLOAT_EQ(Alpha(*localHud), 1.0f);
    EXPECT_TRUE(BarShown(*localHud));
    EXPECT_EQ(localHud->_playerNameText.Get()->GetText(), local->PlayerName());
    EXPECT_TRUE(localHud->_weaponBar.Get()->ActiveSelf());
    EXPECT_FALSE(enemyHud->_weaponBar.Get()->ActiveSelf());
}

TEST_F(PlayerHudTest, TheBarFollowsTheHitPointsAndShowsTheLoss) {
    LoadAssets();
    HPBar* bar = enemyHud->ActiveHpBar();
    ASSERT_NE(bar, nullptr);
    // Compared as a difference, so effects played while the bar was being set up do not count.
    const int before = bar->HitEffectsPlayed();
    enemy->TakeDamage(Hit(400));
    rt.Step();
    EXPECT_FLOAT_EQ(bar->_hpBarFill.Get()->Value(), 0.6f);
    EXPECT_EQ(bar->_hpText.Get()->GetText(), "600");
    EXPECT_EQ(bar->HitEffectsPlayed(), before + 1);
    // The loss also shows its number.
    EXPECT_EQ(enemyHud->_damageTextHelper.Get()->CreatedCount(), 1u);
}

TEST_F(PlayerHudTest, HiddenWhileDeadAndTransparentUnderTheLoadingScreen) {
    LoadAssets();
    // The loading screen works through the alpha of the whole display, which comes back when the
    // screen goes. Death below switches the bar and the name off as objects instead.
    view.loadingScreen = true;
    rt.Step();
    EXPECT_FLOAT_EQ(Alpha(*enemyHud), 0.0f);
    view.loadingScreen = false;
    rt.Step();
    EXPECT_FLOAT_EQ(Alpha(*enemyHud), 1.0f);
    // Far more than the 1000 hit points, so the hit is sure to kill.
    enemy->TakeDamage(Hit(100000));
    rt.StepFrames(2);
    ASSERT_FALSE(enemy->IsAlive());
    EXPECT_FALSE(BarShown(*enemyHud));
    EXPECT_FALSE(enemyHud->_playerNameText.Get()->GetGameObject().ActiveSelf());
}

TEST_F(PlayerHudTest, BuffLevelKeysAndCurrencyFollowThePickups) {
    LoadAssets();
    // The counter shows a level that starts at 1 without pickups, so two buffs make 3.
    EXPECT_EQ(localHud->BuffsAmountText()->GetText(), "1");
    EXPECT_TRUE(localHud->_localPlayerBuffsAmountContainer.Get()->ActiveSelf());
    // There are two counters, and whose display it is decides which one shows: one for the local
    // player, the other for everybody else.
    EXPECT_FALSE(localHud->_otherPlayersBuffsAmountContainer.Get()->ActiveSelf());
    EXPECT_TRUE(enemyHud->_otherPlayersBuffsAmountContainer.Get()->ActiveSelf());
    EXPECT_FALSE(localHud->_keysAmountContainer.Get()->ActiveSelf());
    local->PickupsManager()->AddToBuffPickupsCount(2);
    local->PickupsManager()->AuthorityAddKeys(1);
    rt.StepFrames(2);
    EXPECT_EQ(localHud->BuffsAmountText()->GetText(), "3");
    EXPECT_TRUE(localHud->_keysAmountContainer.Get()->ActiveSelf());
    EXPECT_EQ(localHud->_keysAmountText.Get()->GetText(), "1");
}

TEST_F(PlayerHudTest, RespawnMatchesShowNoBuffCounter) {
    // Set before LoadAssets, so the displays already know the mode when they are set up.
    view.respawn = true;
    LoadAssets();
    EXPECT_FALSE(localHud->_localPlayerBuffsAmountContainer.Get()->ActiveSelf());
    EXPECT_FALSE(enemyHud->_otherPlayersBuffsAmountContainer.Get()->ActiveSelf());
}

TEST_F(PlayerHudTest, WithoutADamageTextHelperADamageNumberDoesNothing) {
    LoadAssets();
    // An empty handle stands for a display built without the helper. The call has to check it
    // before use, and coming back from it is the whole test.
    localHud->_damageTextHelper = {};
    localHud->DisplayDamageText(250);  // no crash, nothing shown
    SUCCEED();
}

TEST_F(PlayerHudTest, AMissingEnemyTemplateFallsBackToTheDefaultBar) {
    // The template name is cleared before loading, because the bar is chosen then. The enemy still
    // gets a bar, though one that does not count as the enemy look.
    enemyHud->_enemyHpBar.clear();
    LoadAssets();
    ASSERT_NE(enemyHud->ActiveHpBar(), nullptr);
    EXPECT_FALSE(enemyHud->ActiveBarIsEnemyLook());
}

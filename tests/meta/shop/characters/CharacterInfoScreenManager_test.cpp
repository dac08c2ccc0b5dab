// The character information screen on a logged-in account without a lobby: what each
// character state shows, the level-up's own checks through the upgrade button, the skin picker
// on the stand with the select area and the skin offer, and the select and back buttons.
#include <gtest/gtest.h>

#include <fstream>

#include "backend/codec/JsonRecord.h"
#include "backend/utils/ListenerUtils.h"
#include "meta/account/IManageRuvanListener.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "foundation/game/ui/InGameNotifications.h"
#include "match/core/data/WeaponDataLoader.h"
#include "match/players/WeaponData.h"
#include "meta/account/AccountManagerHooks.h"
#include "meta/account/ClientServices.h"
#include "meta/account/PlayerData.h"
#include "meta/account/RuvanLevelEconomyStore.h"
#include "meta/account/RuvanSkinsManager.h"
#include "meta/shop/RuvoShopUtils.h"
#include "meta/shop/characters/CharacterInfoScreenManager.h"
#include "meta/shop/characters/CharacterSelectionInstall.h"
#include "meta/shop/characters/CharacterSelectionManager.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "tests/meta/account/AccountFixture.h"

namespace Ruvo::Testing {
namespace {

using Account::RuvanSkinsManager;
using OutOfMatch::Screens::Characters::CharacterInfoScreenManager;
using OutOfMatch::Screens::Characters::CharacterSelectionManager;

// Drives one live character information screen and reads its widgets directly. SetUp logs in,
// fills the level economy, skins and game data, then loads the scene once. A test puts the account
// in a state with SetCharacter, has the screen redraw through Show, invokes button handlers and
// reads the results through Active and LockedReason. The displayed id, the next scenes, the hooks
// and the stores are static, so TearDown has to reset them before the next test.
class CharacterInfoTest : public AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        Account::ClientServices::Initialize();
        Login(*Accounts());
        // The real development table is read, so the 20 power and 10 gems expected for level 1
        // depend on its first row.
        std::ifstream in(std::string(RUVO_SOURCE_DIR) + "/devbackend/tables/ruvan_level_economy.json");
        Account::RuvanLevelEconomyStore::SetRuvanLevelsEconomy(
            Harlo::Quindle::Utils::JsonRecord::FromJson<std::vector<Account::RuvanLevelEconomy>>(
                nlohmann::json::parse(in), Harlo::Quindle::Utils::JsonMode::Socket));
        RuvanSkinsManager::Initialize({{"zuko_a", "zuko", 0, "Amber"}, {"zuko_b", "zuko", 1, "Basalt"}});
        // The skin check goes through a static hook; TearDown puts back one that answers false for
        // every skin.
        Account::AccountManagerHooks::IsSkinUnlockedForRuvan = RuvanSkinsManager::IsSkinUnlockedForRuvan;
        auto zuko = Data::GameData::Instance()->GetRuvanById("zuko");
        auto weapon = std::make_shared<Match::WeaponData>();
        // With one round of one projectile, a damage of 100 is also the NormalDamage of 100 that
        // the first test expects.
        weapon->GetRegularProjectileData().SetDamage(100);
        weapon->GetRegularProjectileData().SetRounds(1);
        weapon->GetRegularProjectileData().SetCountPerRound(1);
        zuko->SetWeapon(weapon);
        zuko->SetMaxHealth(1000);
        zuko->SetDisplayName("Zuko");
        // Title and text are joined without a separator, so an expected note is the two run
        // together. The lambda holds this fixture and must be removed before the fixture goes
        // away.
        Utils::InGameNotifications::Notify = [this](Utils::NotificationType, const std::string& title,
                                                    const std::string& text) { notes.push_back(title + text); };
        OutOfMatch::Screens::Characters::InstallCharacterSelection();
        auto* scene = Engine::SceneManager::LoadScene(CharacterInfoScreenManager::SCENE_NAME, Engine::LoadSceneMode::Additive);
        // The component is taken from the scene's first root object, and the later Show calls
        // reuse this same screen.
        screen = scene->RootObjects().front()->GetComponent<CharacterInfoScreenManager>();
        rt.Step();
    }
    // Clears the statics that outlive a test, starting with the notification hook that points into
    // this fixture, and leaves the account teardown to the end.
    void TearDown() override {
        Utils::InGameNotifications::Notify = nullptr;
        Account::AccountManagerHooks::IsSkinUnlockedForRuvan = [](const std::string&) { return false; };
        CharacterInfoScreenManager::_displayRuvanId.clear();
        CharacterInfoScreenManager::_nextSceneToLoad.clear();
        CharacterSelectionManager::_nextSceneToLoad.clear();
        RuvanSkinsManager::ResetForTesting();
        Account::RuvanLevelEconomyStore::ResetForTesting();
        AccountFixture::TearDown();
    }
    static Account::AccountManager* Accounts() { return Account::ClientServices::AccountManager(); }
    // Writes the character's resources and commits them before setting the gems, so a following
    // Show finds the whole state in place. It redraws nothing itself.
    void SetCharacter(const std::string& id, int level, int power, bool unlocked, int gems) {
        Accounts()->SetRuvanResourcesDataManually(id, level, power, unlocked);
        Accounts()->CommitTransactionsWithoutAnnouncements();
        Accounts()->SetGems(gems);
    }
    // The id has to be set before the activation, which is what makes the open screen turn to
    // another character or pick up changed account data.
    void Show(const std::string& id) {
        CharacterInfoScreenManager::_displayRuvanId = id;
        screen->OnSceneActivated();
        rt.Step();
    }
    // Runs the clock in steps of 0.05 s: Advance(1.0) makes 20 steps. The 1e-9 keeps a rounding
    // shortfall in t from adding a 21st.
    void Advance(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.05) rt.Step(0.05);
    }
    // A null object counts as not active, so an expected false also passes when the widget is
    // missing.
    static bool Active(const Engine::GameObject* o) { return o && o->ActiveSelf(); }
    template <class C>
    static bool Active(const Engine::Handle<C>& c) { return c.Get() && c.Get()->GetGameObject().ActiveSelf(); }
    // Being no template, this overload wins over the one above for object handles, which need no
    // detour through a component.
    static bool Active(const Engine::Handle<Engine::GameObject>& o) { return Active(o.Get()); }
    // Reads the text only while its container is active, so text left over in a hidden container
    // does not count as a reason.
    std::string LockedReason() const {
        return Active(screen->_lockedReasonContainer) ? screen->_lockedReasonText.Get()->GetText() : "";
    }

    CharacterInfoScreenManager* screen = nullptr;
    std::vector<std::string> notes;
};

TEST_F(CharacterInfoTest, EachCharacterStateShowsItsButtonsAndTexts) {
    // Asked from the loaded economy, so the top-level case follows the table when levels are
    // added.
    const int maxLevel = Account::RuvanLevelEconomyStore::MaxRuvanLevel();
    struct Case {
        const char* name;
        const char* id;
        int level, power;
        bool unlocked;
        bool upgradeInteractable, levelButtonShown, select;
        const char* lockedReason;
        bool maxLook;
    };
    // At the top level the upgrade button stays interactable while the level button disappears;
    // the two flags are separate for that reason.
    const Case cases[] = {
        {"owned, level 1", "zuko", 1, 5, true, true, true, true, "", false},
        {"owned, at the top level", "zuko", maxLevel, 0, true, true, false, true, "", true},
        {"locked, in no road", "kappa", 1, 0, false, false, true, false, "Open Ruvo Boxes to unlock", false},
    };
    // One screen serves all cases in turn, so each must also undo the last: the locked character
    // has to bring back the level button that the top level hid.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCharacter(c.id, c.level, c.power, c.unlocked, 100);
        Show(c.id);
        EXPECT_EQ(screen->_upgradeButton.Get()->IsInteractable(), c.upgradeInteractable);
        EXPECT_EQ(Active(screen->_levelUpgradeButton), c.levelButtonShown);
        EXPECT_EQ(Active(screen->_selectButton), c.select);
        EXPECT_EQ(LockedReason(), c.lockedReason);
        auto* bar = screen->_levelProgressUI.Get()->_progressBar.Get();
        // Compares two yes-or-no answers, so the maximum text must be present in the top-level
        // case and absent in the others.
        EXPECT_EQ(bar->_textPowerPoints.Get()->GetText() == UI::LevelProgressUI::MAX_LEVEL_TEXT, c.maxLook);
        EXPECT_EQ(screen->_ruvoCoinsProgressUI.Get()->_numericText.Get()->GetText(),
                  std::to_string(Accounts()->Account().RuvoCoins));
    }
    // Both counts of the level button come from the current level's row (level 1: 20 power, 10 gems).
    SetCharacter("zuko", 1, 19, true, 10);
    Show("zuko");
    auto* button = screen->_levelUpgradeButton.Get();
    EXPECT_EQ(button->_priceText.Get()->GetText(), "10");
    EXPECT_FALSE(Active(button->_upgradableGraphic.Get()));  // one power short
    // Exactly 10 gems against a price of 10 already counts as enough, although the power is one
    // short.
    EXPECT_EQ(button->_priceText.Get()->GetColor(), button->_enoughResource1Color);
    EXPECT_EQ(screen->_nameText.Get()->GetText(), "Zuko");
    EXPECT_EQ(screen->CurrentStats().Hp, 1000);
    EXPECT_EQ(screen->CurrentStats().NormalDamage, 100);
}

// There is no lobby client, so an upgrade that passes the checks fails with a logged error. That
// error is the proof that the request was attempted.
TEST_F(CharacterInfoTest, TheUpgradeButtonSendsOnlyWithEnoughPowerAndGems) {
    const std::string sent = "Cannot level up ruvan zuko Reason: Quindle: Lobby: no lobby client";
    struct Case {
        const char* name;
        int power, gems;
        std::vector<std::string> notes;
        bool sends;
    };
    // Each amount is tried just below and exactly at its limit. Short of both gives the power note
    // alone, so power is checked before gems.
    const Case cases[] = {
        {"short of both", 19, 9, {"Not Enough Power"}, false},
        {"power short", 19, 10, {"Not Enough Power"}, false},
        {"gems short", 20, 9, {"Not Enough Gems"}, false},
        {"exact amounts", 20, 10, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCharacter("zuko", 1, c.power, true, c.gems);
        Show("zuko");
        // Cleared after Show, as the log capture is started after it, so that only the click's own
        // effects are compared.
        notes.clear();
        Engine::ScopedLogCapture log;
        screen->_upgradeButton.Get()->OnClick().Invoke();
        EXPECT_EQ(notes, c.notes);
        EXPECT_EQ(log.Contains(Engine::LogLevel::Error, sent), c.sends);
        // Holds in all four cases, whether the click was refused or the request failed.
        EXPECT_TRUE(screen->IsAbortLoadingBar());
        // One second goes well past the 0.4 s delay, so a bar that was still due to appear would
        // be visible by now.
        Advance(1.0);
        EXPECT_FALSE(Active(screen->_loadingBar));  // a failure within 0.4 s shows no bar
        // Neither a refusal nor a failed request may raise the level or spend gems.
        EXPECT_EQ(Accounts()->Account().RuvansResources.GetRuvanResourcesByName("zuko").Level, 1);
        EXPECT_EQ(Accounts()->Account().Gems, c.gems);
    }
}

TEST_F(CharacterInfoTest, SkinsOnTheStandWrapBothWaysAndDecideTheSelectArea) {
    // The character is owned and only zuko_b is unlocked, so zuko_a is the one stop where the skin
    // blocks selection.
    RuvanSkinsManager::SetAccountSkinUnlockedForRuvan("zuko_b");
    SetCharacter("zuko", 1, 0, true, 100);
    Show("zuko");
    auto* picker = screen->_skinSelection.Get();
    // The steps below are counted from this starting point, so a different start would make them
    // all meaningless.
    ASSERT_EQ(picker->GetCurrentSkin(), "");
    struct Step {
        bool next;
        const char* skin;
        bool select;
        const char* reason;
    };
    // Three steps forward pass zuko_a and zuko_b and return to the start; the first step back from
    // there wraps to zuko_b, the second reaches zuko_a.
    const Step steps[] = {
        {true, "zuko_a", false, "Unlock\nto Play"}, {true, "zuko_b", true, ""},  {true, "", true, ""},
        {false, "zuko_b", true, ""},                {false, "zuko_a", false, "Unlock\nto Play"},
    };
    // The steps build on each other without a new Show, so their order matters.
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.next ? "next to " : "previous to ") + s.skin);
        (s.next ? picker->_nextSkin : picker->_previousSkin).Get()->OnClick().Invoke();
        EXPECT_EQ(picker->GetCurrentSkin(), s.skin);
        EXPECT_EQ(Active(screen->_selectButton), s.select);
        EXPECT_EQ(LockedReason(), s.reason);
        // The skin offer and the select button exclude each other: exactly one of them is visible
        // at each stop.
        EXPECT_EQ(Active(screen->_skinUnlockUpgradeButton), !s.select);
    }
}

TEST_F(CharacterInfoTest, SelectAndBackUseTheSceneToReturnToOnce) {
    SetCharacter("zuko", 1, 0, true, 100);
    CharacterInfoScreenManager::_nextSceneToLoad = "Menu";
    Show("zuko");
    // Going back hands the stored scene to the selection screen and empties it here, so a later
    // visit cannot reuse it.
    screen->OnBackClicked();
    EXPECT_EQ(CharacterInfoScreenManager::_nextSceneToLoad, "");
    EXPECT_EQ(CharacterSelectionManager::_nextSceneToLoad, "Menu");  // the list re-opened with "Menu" next
    // Emptied so the value from the back button does not carry over into the select half.
    CharacterSelectionManager::_nextSceneToLoad.clear();

    Accounts()->SetRuvanResourcesDataManually("kappa", 1, 0, true);
    Accounts()->CommitTransactionsWithoutAnnouncements();
    auto kappa = Data::GameData::Instance()->GetRuvanById("kappa");
    // Gives kappa its portrait, preview and weapon data before it is shown and selected.
    kappa->ApplyRuvanClientAssets("kappa_portrait", "kappa_preview", "", "", "", "");
    kappa->ApplyWeaponClientAssets(*Engine::GameObject::Create("Weapons")->AddComponent<Data::WeaponDataLoader>());
    CharacterInfoScreenManager::_nextSceneToLoad = "Shop";
    Show("kappa");
    // Records just the new id of a change. It lives on the stack and is registered by address, so
    // it must be unregistered before the test ends.
    struct Changes : Account::IManageRuvanListener {
        void OnRuvanUnlocked(const std::string&, Account::ReceivedResourcesOrigin) override {}
        void OnRuvanChanged(const std::string&, const std::string& to) override { heard.push_back(to); }
        void OnRuvanLeveledUp(const std::string&, int) override {}
        std::vector<std::string> heard;
    } changes;
    Harlo::Quindle::Utils::ListenerUtils::Register(&changes);
    screen->OnSelectClicked();
    Harlo::Quindle::Utils::ListenerUtils::Unregister(&changes);
    // Comparing the whole list demands exactly one change, to kappa; a repeated announcement would
    // fail here.
    EXPECT_EQ(changes.heard, std::vector<std::string>{"kappa"});
    EXPECT_EQ(CharacterInfoScreenManager::_nextSceneToLoad, "");
}

}  // namespace
}  // namespace Ruvo::Testing

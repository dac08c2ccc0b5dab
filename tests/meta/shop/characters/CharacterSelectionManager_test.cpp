// The character selection grid against a logged-in account and the game data's characters:
// card order and rebuilds, the tournament context's looks and taps, and the close button.
#include <gtest/gtest.h>

#include <fstream>

#include "backend/codec/JsonRecord.h"
#include "meta/account/RuvanLevelEconomyStore.h"

#include "contracts/shop/CharacterScreenHooks.h"
#include "engine/core/Scene.h"
#include "match/core/data/WeaponDataLoader.h"
#include "meta/account/ClientServices.h"
#include "meta/account/PlayerData.h"
#include "meta/lobby/notifications/InGameNotificationManager.h"
#include "meta/shop/characters/CharacterSelectionInstall.h"
#include "meta/shop/characters/CharacterSelectionManager.h"
#include "shell/content/AddressablesLoader.h"
#include "tests/meta/account/AccountFixture.h"

namespace Ruvo::Testing {
namespace {

using OutOfMatch::Screens::Characters::CharacterSelectionManager;
using OutOfMatch::Screens::Characters::CharacterSelectionPortrait;
using Notifications = UI::FriendNotifications::InGameNotificationManager;

// Opens the character grid on a logged-in account and checks its cards, notifications and taps.
// SetUp replaces the hook that opens the information screen with a recorder and builds a
// notification view by hand, so both outcomes of a tap can be read back. A test prepares
// characters with LoadContent and Own, calls Open to set the static context and activate the
// screen, then finds cards with Card. Open must come before Card, because the screen pointer is
// null until then.
class CharacterSelectionTest : public AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        Account::ClientServices::Initialize();
        Login(*Accounts());
        std::ifstream in(std::string(RUVO_SOURCE_DIR) + "/devbackend/tables/ruvan_level_economy.json");
        Account::RuvanLevelEconomyStore::SetRuvanLevelsEconomy(
            Harlo::Quindle::Utils::JsonRecord::FromJson<std::vector<Account::RuvanLevelEconomy>>(
                nlohmann::json::parse(in), Harlo::Quindle::Utils::JsonMode::Socket));
        // Saved before the install overwrites the hook, so TearDown restores what was there before
        // this fixture.
        _savedInfo = CharacterScreenHooks::OpenCharacterInfo;
        OutOfMatch::Screens::Characters::InstallCharacterSelection();
        // After the install, which fills the hook with the information screen.
        CharacterScreenHooks::OpenCharacterInfo = [this](const std::string& id, const std::string& next) {
            // Character and next scene go into one string, so one comparison checks both
            // arguments.
            opened.push_back(id + " -> " + next);
        };
        auto* notifications = Engine::GameObject::Create("Notifications")->AddComponent<Notifications>();
        auto* view = Engine::GameObject::Create("Generic", &notifications->GetGameObject())
                         ->AddComponent<UI::FriendNotifications::NotificationView>();
        view->_titleText = Engine::GameObject::Create("Title", &view->GetGameObject())->AddComponent<Engine::UI::Text>();
        view->_friendNameText = Engine::GameObject::Create("Text", &view->GetGameObject())->AddComponent<Engine::UI::Text>();
        // Only the generic type gets a view, which is the one LastNotification reads.
        notifications->_notificationViewsByType = {{UI::FriendNotifications::NotificationType::GenericNotification, view}};
        genericView = view;
        rt.Step();
    }
    void TearDown() override {
        // The recorder holds this fixture, so it must leave the static hook before the fixture is
        // destroyed.
        CharacterScreenHooks::OpenCharacterInfo = _savedInfo;
        CharacterSelectionManager::_nextSceneToLoad.clear();
        CharacterSelectionManager::_tournamentMinimumRuvanLevel = 0;
        Account::RuvanLevelEconomyStore::ResetForTesting();
        AccountFixture::TearDown();
    }
    static Account::AccountManager* Accounts() { return Account::ClientServices::AccountManager(); }
    // Makes the character owned at the given level with no power. The tests call Open again
    // afterwards to have the grid take up the change.
    void Own(const std::string& id, int level) {
        Accounts()->SetRuvanResourcesDataManually(id, level, 0, true);
        Accounts()->CommitTransactionsWithoutAnnouncements();
    }
    // Supplies both the client assets and the weapon data. A character that has not been through
    // this shows up as a loading card.
    void LoadContent(const std::string& id) {
        auto ruvan = Data::GameData::Instance()->GetRuvanById(id);
        ruvan->ApplyRuvanClientAssets(id + "_portrait", id + "_preview", "", "", "", "");
        auto* weapons = Engine::GameObject::Create("Weapons")->AddComponent<Data::WeaponDataLoader>();
        ruvan->ApplyWeaponClientAssets(*weapons);
    }
    // Sets the next scene and minimum level before the activation that uses them. The scene is
    // loaded on the first call only; later calls activate the same screen again, so its Rebuilds
    // count can be compared between calls.
    CharacterSelectionManager* Open(const std::string& next, int minimumLevel) {
        CharacterSelectionManager::_nextSceneToLoad = next;
        CharacterSelectionManager::_tournamentMinimumRuvanLevel = minimumLevel;
        if (!screen) {
            auto* scene = Engine::SceneManager::LoadScene(CharacterSelectionManager::SCENE_NAME,
                                                          Engine::LoadSceneMode::Additive);
            screen = scene->RootObjects().front()->GetComponent<CharacterSelectionManager>();
        }
        screen->OnSceneActivated();
        return screen;
    }
    // Relies on the ids and the portraits being parallel lists. Returns null for an id without a
    // card, and searches anew on each call, so it finds cards of the current grid after a rebuild.
    CharacterSelectionPortrait* Card(const std::string& id) {
        const auto& ids = screen->PortraitRuvanIds();
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == id) return screen->Portraits()[i].Get();
        return nullptr;
    }
    // Joins title and text with a bar, so an expected value that starts with the bar means the
    // title is empty.
    std::string LastNotification() {
        return genericView->_titleText.Get()->GetText() + "|" + genericView->_friendNameText.Get()->GetText();
    }
    // Does not check for null, unlike a missing card in Card, so the handle must be set.
    static bool Shown(const Engine::Handle<Engine::GameObject>& object) { return object.Get()->ActiveSelf(); }

    CharacterSelectionManager* screen = nullptr;
    UI::FriendNotifications::NotificationView* genericView = nullptr;
    std::vector<std::string> opened;

private:
    decltype(CharacterScreenHooks::OpenCharacterInfo) _savedInfo;
};

TEST_F(CharacterSelectionTest, OwnedAndLoadedCardsComeFirstAndANewCharacterRebuildsTheGrid) {
    LoadContent("zuko");
    LoadContent("kappa");
    Open("Menu", 0);
    // The login owns zuko; the NPC is never shown.
    EXPECT_EQ(screen->PortraitRuvanIds(), (std::vector<std::string>{"zuko", "kappa"}));
    // The count is remembered rather than assumed, since the first Open has already built the
    // grid.
    const int builds = screen->Rebuilds();
    Open("Menu", 0);
    EXPECT_EQ(screen->Rebuilds(), builds);  // same owned count: refreshed in place

    Own("kappa", 1);
    Open("Menu", 0);
    // Owning kappa raises the owned count from one to two, which must cost exactly one rebuild.
    EXPECT_EQ(screen->Rebuilds(), builds + 1);
    EXPECT_FALSE(Card("kappa")->_lockOverlays[0].Get()->ActiveSelf());
}

TEST_F(CharacterSelectionTest, ACharacterStillDownloadingShowsALoadingCardLastIgnoresTapsAndIsWaitedForOnce) {
    // The owned zuko is left without content and still comes after the unowned kappa, so being
    // loaded outranks being owned in the order.
    LoadContent("kappa");
    Open("Menu", 0);
    EXPECT_EQ(screen->PortraitRuvanIds(), (std::vector<std::string>{"kappa", "zuko"}));
    auto* loading = Card("zuko");
    EXPECT_TRUE(Shown(loading->_loadingLabel));
    EXPECT_TRUE(Shown(loading->_greyedBackground));
    loading->Select();
    // Calls the screen directly as well, so the tap must be refused there too and not just by the
    // card.
    screen->OnPortraitClicked("zuko");
    EXPECT_TRUE(opened.empty());

    // It waits for the content once, and stops waiting when the screen is left.
    Open("Menu", 0);
    // Two activations must leave one subscription; a second one would make the count 2.
    EXPECT_EQ(Addressables::AddressablesLoader::OnRuvansAndWeaponsLoaded.Count(), 1u);
    screen->OnSceneDeactivatedOrUnloaded();
    EXPECT_EQ(Addressables::AddressablesLoader::OnRuvansAndWeaponsLoaded.Count(), 0u);
}

TEST_F(CharacterSelectionTest, TheTournamentContextGreysLowCharactersAndRefusesThemByName) {
    LoadContent("zuko");
    LoadContent("kappa");
    // Level 3 lies below the minimum of 5 used here, while kappa stays unowned, which gives the
    // two kinds of refusal.
    Own("zuko", 3);
    Open(CharacterSelectionManager::TOURNAMENT_INFO_SCENE, 5);
    EXPECT_TRUE(Shown(screen->_tournamentBackground));

    auto* low = Card("zuko");
    EXPECT_TRUE(Shown(low->_greyedBackground));
    EXPECT_TRUE(Shown(low->_nonEligibleImage));
    auto* unowned = Card("kappa");
    EXPECT_TRUE(Shown(unowned->_lockOverlays[0]));
    // An unowned character still carries the eligible image; its lock and unlock condition are
    // what mark it as unavailable.
    EXPECT_TRUE(Shown(unowned->_eligibleImage));
    EXPECT_TRUE(Shown(unowned->_unlockConditionPanel));
    EXPECT_EQ(unowned->_unlockConditionText.Get()->GetText(), "Open Ruvo Boxes to unlock");

    struct Case {
        const char* id;
        const char* notification;
    };
    // Ownership is judged before level: kappa is told to unlock, and the owned zuko at level 3 is
    // told the level it needs.
    const Case cases[] = {
        {"kappa", "|Unlock Ruvan First"},
        {"zuko", "|Ruvan must be level 5"},
        {"", "Unavailable Ruvan|Try a different one"},
    };
    for (const Case& c : cases) {
        screen->OnPortraitClicked(c.id);
        EXPECT_EQ(LastNotification(), c.notification) << c.id;
    }
    // None of the refused taps may have changed the current character.
    EXPECT_EQ(PlayerData::CurrentRuvanId(), "");

    // Level 5 equals the minimum, so this checks that the limit itself is accepted.
    Own("zuko", 5);
    Open(CharacterSelectionManager::TOURNAMENT_INFO_SCENE, 5);
    screen->OnPortraitClicked("zuko");
    EXPECT_EQ(PlayerData::CurrentRuvanId(), "zuko");
    // In the tournament context an accepted tap picks the character on the spot and does not go to
    // the information screen.
    EXPECT_TRUE(opened.empty());
}

TEST_F(CharacterSelectionTest, AnOrdinaryTapOpensTheCharacterAndEmptiesTheNextScene) {
    LoadContent("zuko");
    LoadContent("kappa");
    Open("Menu", 0);
    // The character is not owned, yet outside the tournament context its card still opens.
    Card("kappa")->Select();
    EXPECT_EQ(opened, std::vector<std::string>{"kappa -> Menu"});
    // The hook received "Menu" and the static is empty afterwards, so the value has to be taken
    // before it is cleared.
    EXPECT_EQ(CharacterSelectionManager::_nextSceneToLoad, "");
    EXPECT_TRUE(Shown(screen->_regularBackground));
}

}  // namespace
}  // namespace Ruvo::Testing

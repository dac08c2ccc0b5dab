// The character information screen levels a character up against the dev backend through the
// real lobby: a refusal the client could not foresee leaves the account and the screen as they
// were, a success takes the backend's values, recomputes the stats and animates the bars that
// rose, and the next login shows the level the backend kept.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "contracts/account/MatchAccountHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "match/core/data/BackendAttacksDataStore.h"
#include "match/core/data/BackendRuvanDataStore.h"
#include "match/core/data/GameData.h"
#include "match/players/WeaponData.h"
#include "meta/account/ClientServices.h"
#include "meta/account/GQLModelsHelper.h"
#include "meta/shop/characters/CharacterInfoScreenManager.h"
#include "meta/shop/characters/CharacterSelectionInstall.h"
#include "shell/ui/BasicPopup.h"
#include "shell/ui/GenericPopupManager.h"
#include "tests/meta/account/composed/AccountDevBackendFixture.h"

namespace Ruvo::Testing {
namespace {

using OutOfMatch::Screens::Characters::CharacterInfoScreenManager;

class CharacterInfoDevBackendTest : public AccountDevBackendFixture {
protected:
    void TearDown() override {
        CharacterInfoScreenManager::_displayRuvanId.clear();
        CharacterInfoScreenManager::_nextSceneToLoad.clear();
        AccountDevBackendFixture::TearDown();
    }
    // blaze at level 1 with 25 power (the step to 2 asks 20 power and 10 gems).
    void Start(int gems) {
        accountId = Login()["id"];
        SetRecordGems(gems);
        const json reply = Login();
        ConnectAndAuthenticate();
        // The stores load once a process; this game data is new.
        Data::BackendRuvanDataStore::ResetForTesting();
        Data::BackendAttacksDataStore::ResetForTesting();
        Engine::GameObject::Create("GameData")->AddComponent<Data::GameData>();
        ASSERT_NO_FATAL_FAILURE(Await(Data::BackendRuvanDataStore::LoadData(), "characters"));
        ASSERT_NO_FATAL_FAILURE(Await(Data::BackendAttacksDataStore::LoadData(), "attacks"));
        Match::WeaponData::InstallFactory();
        Data::GameData::Instance()->AddAttacksDataToRuvans();
        ASSERT_NO_FATAL_FAILURE(Await(MatchAccountHooks::LoadRuvanLevelEconomy(), "level economy"));
        ASSERT_NO_FATAL_FAILURE(Await(Account::GQLModelsHelper::LoadData(), "remote models"));
        Accounts()->InitAccount(reply);
        MakePopup();
        OutOfMatch::Screens::Characters::InstallCharacterSelection();
        auto* scene = Engine::SceneManager::LoadScene(CharacterInfoScreenManager::SCENE_NAME, Engine::LoadSceneMode::Additive);
        screen = scene->RootObjects().front()->GetComponent<CharacterInfoScreenManager>();
        Pump(0);
        CharacterInfoScreenManager::_displayRuvanId = "blaze";
        screen->OnSceneActivated();
        Pump(0);
    }
    void SetRecordGems(int gems) {
        backend->Post("/__test/account_record",
                      {{"id", accountId},
                       {"record",
                        {{"resources",
                          {{"gems", gems},
                           {"ruvan_levels", {{{"name", "blaze"}, {"level", 1}}}},
                           {"ruvan_power", {{{"name", "blaze"}, {"power", 25}}}},
                           {"unlocked_ruvans", {"blaze"}}}}}}});
    }
    void MakePopup() {
        auto* managerObject = Engine::GameObject::Create("Popups");
        auto* popups = managerObject->AddComponent<UI::GenericPopupManager>();
        auto* popupObject = Engine::GameObject::Create("Message", managerObject);
        popup = popupObject->AddComponent<UI::GenericPopup>();
        auto text = [&](const char* name) {
            return Engine::Handle<Engine::UI::Text>(Engine::GameObject::Create(name, popupObject)->AddComponent<Engine::UI::Text>());
        };
        popup->TitleText = text("Title");
        popup->DescriptionText = text("Text");
        popup->_buttonText = text("Button");
        popups->_messagePopup = Engine::Handle<UI::GenericPopup>(popup);
        Pump(0);
    }
    static Account::AccountManager* Accounts() { return Account::ClientServices::AccountManager(); }
    Account::RuvanResources Blaze() const { return Accounts()->Account().RuvansResources.GetRuvanResourcesByName("blaze"); }
    // Presses upgrade and waits, without game time passing, for the reply.
    void PressUpgradeAndAwaitTheReply() {
        const size_t before = lobby->PendingRequestCount();
        screen->OnUpgradeClicked();
        ASSERT_GT(lobby->PendingRequestCount(), before);
        ASSERT_TRUE(Until([&] { return screen->IsAbortLoadingBar(); }, 0.0));
    }
    bool BarShown() const { return screen->_loadingBar.Get()->GetGameObject().ActiveSelf(); }

    std::string accountId;
    CharacterInfoScreenManager* screen = nullptr;
    UI::GenericPopup* popup = nullptr;
};

TEST_F(CharacterInfoDevBackendTest, ARefusedLevelUpChangesNothingAndASuccessTakesTheBackendsValues) {
    ASSERT_NO_FATAL_FAILURE(Start(15));
    const Account::RuvanStats before = screen->CurrentStats();
    ASSERT_GT(before.Hp, 0);

    // The record's gems are gone: the client still sees 15 and sends; the backend says 800.
    SetRecordGems(0);
    ASSERT_NO_FATAL_FAILURE(PressUpgradeAndAwaitTheReply());
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->DescriptionText.Get()->GetText(), "Not enough gems.");
    EXPECT_EQ(Blaze().Level, 1);
    EXPECT_EQ(Accounts()->Account().Gems, 15);
    Advance(1.0);
    EXPECT_FALSE(BarShown());  // answered before 0.4 s of game time
    EXPECT_TRUE(screen->AnimatedStats().empty());
    popup->CloseManually();

    SetRecordGems(15);
    auto* stand = screen->_ruvanDisplayer.Get();
    stand->_ruvanContainer.Get()->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    ASSERT_NO_FATAL_FAILURE(PressUpgradeAndAwaitTheReply());
    EXPECT_NEAR(stand->Yaw(), 99.0f, 0.01f);  // turning back to the camera, not at once
    EXPECT_EQ(Blaze().Level, 2);
    EXPECT_EQ(Blaze().Power, 25);
    EXPECT_EQ(Accounts()->Account().Gems, 5);
    EXPECT_EQ(screen->_gemsProgressUI.Get()->_numericText.Get()->GetText(), "5");
    // Level 2's row: +5 % hit points; the next step (30 power, 20 gems) is short of both.
    EXPECT_EQ(screen->CurrentStats().Hp, before.Hp + (before.Hp * 5 + 99) / 100);
    EXPECT_EQ(screen->LastLevelUpStats().Hp, screen->CurrentStats().Hp - before.Hp);
    EXPECT_EQ(screen->CurrentLevelEconomy().level, 2);
    EXPECT_FALSE(screen->_levelUpgradeButton.Get()->_upgradableGraphic.Get()->ActiveSelf());

    // The effect: god rays, then the bars that rose, 0.4 s apart in widget order.
    EXPECT_TRUE(screen->_godRays.Get()->GetGameObject().ActiveSelf());
    Advance(4.0);
    EXPECT_FALSE(BarShown());
    const auto& animated = screen->AnimatedStats();
    ASSERT_GT(animated.size(), 1u);  // hit points and the damage of both shots rose
    EXPECT_EQ(animated.front().type, Account::ParameterType::Hp);
    for (size_t i = 1; i < animated.size(); ++i) {
        EXPECT_LT(static_cast<int>(animated[i - 1].type), static_cast<int>(animated[i].type));
        EXPECT_NEAR(animated[i].at - animated[i - 1].at, 0.4, 0.051);
    }
    EXPECT_EQ(screen->_levelProgressUI.Get()->_levelBadge.Get()->_textValue.Get()->GetText(), "2");
    EXPECT_NEAR(stand->Yaw(), 180.0f, 1.0f);

    // The next login reads what the backend kept.
    const json again = Login();
    Accounts()->InitAccount(again);
    EXPECT_EQ(Blaze().Level, 2);
    EXPECT_EQ(Accounts()->Account().Gems, 5);
}

}  // namespace
}  // namespace Ruvo::Testing

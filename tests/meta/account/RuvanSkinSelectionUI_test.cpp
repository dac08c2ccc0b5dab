// The skin picker: the looks of one character in order, wrapping both ways, starting on the
// selected skin, and marking only owned skins viewed.
#include "meta/account/RuvanSkinSelectionUI.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "meta/account/AccountManagerHooks.h"
#include "meta/account/ClientServices.h"
#include "meta/account/RuvanSkinsManager.h"
#include "tests/meta/account/AccountFixture.h"

namespace Ruvo::Testing {
namespace {

using Account::RuvanSkinSelectionUI;
using Account::RuvanSkinsManager;

// Every test here works with one character, zuko, whose looks sit in slots: 0 is the default look
// with an empty id, 1 is zuko_a and 2 is zuko_b.
class SkinPickerTest : public AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        RuvanSkinsManager::Initialize({{"zuko_a", "zuko", 0, "Amber"}, {"zuko_b", "zuko", 1, "Basalt"}});
        // The hook is a static that outlives the test, which is why TearDown puts back an answer
        // of false.
        Account::AccountManagerHooks::IsSkinUnlockedForRuvan = RuvanSkinsManager::IsSkinUnlockedForRuvan;
        // The builders add nothing, since the tests look at which skin is shown and not at its
        // model.
        for (const char* t : {"zuko_menu", "zuko_a_menu", "zuko_b_menu"}) Engine::SceneManager::RegisterTemplate(t, [](Engine::GameObject&) {});
        auto zuko = Data::GameData::Instance()->GetRuvanById("zuko");
        zuko->SetMenuPreviewModel("zuko_menu");
        stand = Engine::GameObject::Create("Stand")->AddComponent<Account::LobbyRuvanDisplayer>();
        auto* root = Engine::GameObject::Create("Picker");
        auto button = [&](const char* name) {
            return Engine::Handle<Engine::UI::Button>(Engine::GameObject::Create(name, root)->AddComponent<Engine::UI::Button>());
        };
        picker = root->AddComponent<RuvanSkinSelectionUI>();
        picker->_nextSkin = button("Next");
        picker->_previousSkin = button("Previous");
        picker->_currentSkinNameText =
            Engine::Handle<Engine::UI::Text>(Engine::GameObject::Create("Name", root)->AddComponent<Engine::UI::Text>());
        // Keeps the skin id at each change, so a test can compare the whole order of looks and not
        // just the last one.
        picker->OnSkinChanged.Add([this] { shown.push_back(picker->GetCurrentSkin()); });
        rt.Step();
    }
    void TearDown() override {
        Account::AccountManagerHooks::IsSkinUnlockedForRuvan = [](const std::string&) { return false; };
        RuvanSkinsManager::ResetForTesting();
        AccountFixture::TearDown();
    }
    RuvanSkinSelectionUI* picker;
    Account::LobbyRuvanDisplayer* stand;
    std::vector<std::string> shown;
};

TEST_F(SkinPickerTest, LooksWrapBothWays) {
    picker->InitSkinInterface("zuko", stand);
    // Three steps forward and one back give four changes, and the two opening calls together add
    // one more, the leading empty id.
    picker->UpdateCurrentSkin();
    picker->NextSkinCallback();
    EXPECT_EQ(picker->_currentSkinNameText.Get()->GetText(), "Amber");
    picker->NextSkinCallback();
    picker->NextSkinCallback();
    // From slot 2 the next step wraps to slot 0, whose default look has no name to show.
    EXPECT_EQ(picker->_currentSkinNameText.Get()->GetText(), "");
    // Going back from slot 0 wraps the other way, to zuko_b in the last slot.
    picker->PreviousSkinCallback();
    EXPECT_EQ(shown, (std::vector<std::string>{"", "zuko_a", "zuko_b", "", "zuko_b"}));
    EXPECT_TRUE(stand->IsRuvanShown());
}

TEST_F(SkinPickerTest, StartsOnTheSelectedSkinAndHidesButtonsWithoutSkins) {
    RuvanSkinsManager::SetAccountSkinUnlockedForRuvan("zuko_b");
    RuvanSkinsManager::SetCurrentSkin("zuko_b");
    picker->InitSkinInterface("zuko", stand, 0);
    // The selected skin wins over the slot 0 passed in: zuko_b is at index 2 of the list {"",
    // zuko_a, zuko_b}.
    EXPECT_EQ(picker->CurrentSkinSlot, 2);
    EXPECT_TRUE(picker->_nextSkin.Get()->GetGameObject().ActiveSelf());

    // No catalogue row names kappa, so there is nothing to page through: the passed slot 3 stays
    // as it is, and both buttons and the name are hidden.
    picker->InitSkinInterface("kappa", stand, 3);
    EXPECT_EQ(picker->CurrentSkinSlot, 3);
    EXPECT_FALSE(picker->_nextSkin.Get()->GetGameObject().ActiveSelf());
    EXPECT_FALSE(picker->_previousSkin.Get()->GetGameObject().ActiveSelf());
    EXPECT_FALSE(picker->_currentSkinNameText.Get()->GetGameObject().ActiveSelf());
}

TEST_F(SkinPickerTest, OnlyOwnedSkinsAreMarkedViewed) {
    RuvanSkinsManager::SetAccountSkinUnlockedForRuvan("zuko_b");
    picker->InitSkinInterface("zuko", stand);
    picker->NextSkinCallback();  // zuko_a: not owned
    picker->NextSkinCallback();  // zuko_b: owned
    // The stored list starts behind a comma (an empty first entry).
    EXPECT_EQ(Account::AccountManager::GetViewedSkins(), (std::vector<std::string>{"", "zuko_b"}));
}

}  // namespace
}  // namespace Ruvo::Testing

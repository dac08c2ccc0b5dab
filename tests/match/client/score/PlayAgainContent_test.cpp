// Play again from the score screen while the character and weapon content an online match needs
// is still downloading: the real content loader over a content address served from memory, the
// real persistent pop-ups, and the screen as its scene builds it.
#include <gtest/gtest.h>

#include "contracts/account/AccountHooks.h"
#include "contracts/lobby/PartyHooks.h"
#include "contracts/shell/ClientStartupHooks.h"
#include "match/client/score/MatchScoreScreenManager.h"
#include "match/client/score/ScoreScreenScene.h"
#include "shell/content/ContentLoaderInstall.h"
#include "shell/ui/GenericPopupManager.h"
#include "shell/ui/templates/PersistentShellUI.h"
#include "tests/shell/content/ContentLoaderTestSupport.h"

namespace {

using ContentLoaderTesting::Package;
using Ruvo::Addressables::AddressableType;
using Ruvo::Match::Score::BuildScoreScreen;
using Ruvo::Match::Score::MatchScoreScreenManager;
using Ruvo::UI::GenericPopupManager;

// Drives the play-again button through three timings of the content download: pressed while one
// package is held back, pressed once both are in, and pressed on a screen that is destroyed before
// the held package is released. SetUp publishes two packages and builds the screen with the party
// hook set, so a press that gets through reaches the ResetMatchPlayerSkinIds hook and raises
// playAgainPresses. The tests start both loads, press, and step the runtime until the counter or
// the waiting pop-up changes.
const std::vector<Package> Content = {
    {"ruvan_blaze", "Ruvan", {"Ruvan/blaze"}, {}},
    {"weapon_blaze", "Weapon", {"Weapon/blaze"}, {}},
};

class PlayAgainContentTest : public ::testing::Test, public ContentLoaderTesting::LoaderFixture {
protected:
    void SetUp() override {
        // Taken before the loader is installed, so that TearDown puts back the value from before
        // this test.
        savedLoaded = ClientStartupHooks::IsRuvanAndWeaponContentLoaded;
        Ruvo::Addressables::InstallContentLoader();
        Ruvo::UI::PersistentShellUI::Create();
        // In a party the press only sends the ready message, which shows whether play again ran.
        PartyHooks::IsInParty = [] { return true; };
        AccountHooks::ResetMatchPlayerSkinIds = [this] { ++playAgainPresses; };
        server->Publish(Content);
        StartupRunning();  // the downloaded templates may be made at once
        screen = BuildScoreScreen(Ruvo::Match::Score::SceneContext::MatchScoreScreen);
        screen->OnSceneActivated();
        Rt().Step();
    }
    void TearDown() override { ClientStartupHooks::IsRuvanAndWeaponContentLoaded = savedLoaded; }

    // Checks the title as well as the open state, so the same pop-up open with another text does
    // not count as waiting; a pop-up that does not exist reads as not open.
    bool WaitingPopupOpen() {
        auto* popup = GenericPopupManager::NoButtonsPopup();
        return popup && popup->IsOpen() && popup->TitleText->GetText() == "LOADING CONTENT";
    }
    void PressPlayAgain() { screen->_playAgainButton->OnClick().Invoke(); }

    decltype(ClientStartupHooks::IsRuvanAndWeaponContentLoaded) savedLoaded;
    MatchScoreScreenManager* screen = nullptr;
    int playAgainPresses = 0;
};

TEST_F(PlayAgainContentTest, WhileTheContentLoadsThePopupWaitsAndPlaysAgainOnceItIsIn) {
    // Holding one file of the two lets the characters finish while the weapons stay pending, so
    // the press meets content that is only half in.
    server->held = {"weapon_blaze.json"};
    auto ruvans = Loader().LoadAssets(AddressableType::Ruvan);
    auto weapons = Loader().LoadAssets(AddressableType::Weapon);
    ASSERT_TRUE(Rt().StepUntil([&] { return !ruvans.IsPending(); }, 200));

    PressPlayAgain();
    EXPECT_TRUE(WaitingPopupOpen());
    EXPECT_EQ(GenericPopupManager::NoButtonsPopup()->DescriptionText->GetText(), "Please wait...");
    // Gives a press made too early three seconds to show up in the counter before it is compared
    // with 0.
    RunFor(3.0);
    EXPECT_EQ(playAgainPresses, 0) << "no play again while the weapons are missing";
    EXPECT_TRUE(WaitingPopupOpen());

    server->Release("weapon_blaze.json");
    ASSERT_TRUE(Rt().StepUntil([&] { return playAgainPresses > 0; }, 400));
    EXPECT_FALSE(WaitingPopupOpen());
    // StepUntil stops as soon as the counter leaves 0, so this extra second is what would let a
    // repeated press raise it to 2.
    RunFor(1.0);
    EXPECT_EQ(playAgainPresses, 1) << "the pop-up presses play again once";
}

TEST_F(PlayAgainContentTest, WithTheContentInPlayAgainGoesStraightOn) {
    auto ruvans = Loader().LoadAssets(AddressableType::Ruvan);
    auto weapons = Loader().LoadAssets(AddressableType::Weapon);
    ASSERT_TRUE(Rt().StepUntil([&] { return !ruvans.IsPending() && !weapons.IsPending(); }, 400));

    PressPlayAgain();
    EXPECT_EQ(playAgainPresses, 1);
    EXPECT_FALSE(WaitingPopupOpen());
}

TEST_F(PlayAgainContentTest, AScreenGoneBeforeTheContentArrivesIsNotPressed) {
    server->held = {"weapon_blaze.json"};
    Loader().LoadAssets(AddressableType::Ruvan);
    Loader().LoadAssets(AddressableType::Weapon);
    PressPlayAgain();
    ASSERT_TRUE(WaitingPopupOpen());
    // The screen goes while its pop-up is still open. The screen pointer must not be used after
    // this line.
    Engine::DestroyImmediate(&screen->GetGameObject());
    server->Release("weapon_blaze.json");
    // Waits for both the content and the closing of the pop-up; with the pop-up still waiting, the
    // 0 below would prove nothing.
    ASSERT_TRUE(Rt().StepUntil([&] { return Loader().AreRuvansAndWeaponsLoaded() && !WaitingPopupOpen(); }, 400));
    RunFor(0.5);
    EXPECT_EQ(playAgainPresses, 0);
}

}  // namespace

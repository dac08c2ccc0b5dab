// The client services across start-ups and an account swap.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "meta/account/ClientServices.h"
#include "meta/account/RuvanSkinsManager.h"
#include "tests/meta/account/AccountFixture.h"

namespace Ruvo::Testing {
namespace {

using Account::ClientServices;

class ClientServicesTest : public AccountFixture {
protected:
    // The services and the skins are static, so they are reset after each test; otherwise the next
    // test's first Initialize would act as a second start-up.
    void TearDown() override {
        ClientServices::ResetForTesting();
        Account::RuvanSkinsManager::ResetForTesting();
        AccountFixture::TearDown();
    }
    Engine::ScopedLogCapture log;
};

}  // namespace

TEST_F(ClientServicesTest, ASecondStartUpKeepsTheListenerAndContainerAndGivesANewAccountManager) {
    ClientServices::Initialize();
    auto* listener = ClientServices::MatchResultListener();
    auto* container = ClientServices::EffectContainer();
    ASSERT_NE(container, nullptr);
    // Logs the first manager in so that the check after the second start-up means something: a
    // manager kept from before would still report itself initialized.
    Login(*ClientServices::AccountManager());
    ClientServices::IsPlayAgain = true;

    ClientServices::Initialize();
    EXPECT_EQ(ClientServices::MatchResultListener(), listener);
    EXPECT_EQ(ClientServices::EffectContainer(), container);
    EXPECT_FALSE(ClientServices::AccountManager()->IsInitialized());
    EXPECT_FALSE(ClientServices::IsPlayAgain);
    // The kept listener must not be registered a second time, or each match message would reach it
    // twice.
    EXPECT_EQ(Harlo::Quindle::Utils::ListenerUtils::RegisteredCount<Harlo::Quindle::Lobby::IQuindleMatchHandler>(), 1u);
}

TEST_F(ClientServicesTest, AnAccountSwapLeavesOnlyTheSignInMethodAndForgetsTheAccountsSkins) {
    ClientServices::Initialize();
    Account::RuvanSkinsManager::Initialize({{"zuko_gold", "zuko", 0, "Gold"}});
    // Unlocks and selects a skin, then stores two preferences, to give the swap both in-memory and
    // saved state to clear.
    Account::RuvanSkinsManager::SetAccountSkinUnlockedForRuvan("zuko_gold");
    Account::RuvanSkinsManager::SetCurrentSkin("zuko_gold");
    Engine::PlayerPrefs::SetString("terms_and_conditions_check", "1");
    Engine::PlayerPrefs::SetString("ViewedRuvans", ",zuko");

    ClientServices::PrepareForAccountSwap();  // a player who never signed in
    // The sign-in method is written for the next start; with no known sign-in it falls back to
    // "local" and logs the error checked below.
    EXPECT_EQ(Engine::PlayerPrefs::GetString("SignInMethod"), "local");
    for (const char* key : {"terms_and_conditions_check", "ViewedRuvans", "CurrentRuvanSkinIds"})
        EXPECT_FALSE(Engine::PlayerPrefs::HasKey(key)) << key;
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Unknown sign in status"));
    // Clearing the saved keys is not enough: the skins manager also holds the unlock and the
    // selection in memory, and an empty id means none is selected.
    EXPECT_FALSE(Account::RuvanSkinsManager::IsSkinUnlockedForRuvan("zuko_gold"));
    EXPECT_EQ(Account::RuvanSkinsManager::GetRuvanCurrentSkinId("zuko"), "");
}

}  // namespace Ruvo::Testing

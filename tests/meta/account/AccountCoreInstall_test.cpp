/*
 * Checks that the installed account and match hooks look up the logged-in manager at each call
 * instead of holding on to one. Two managers live side by side: the second takes over when its own
 * login goes through, not when it is made, and once both are gone the hooks answer with defaults.
 * The fixture puts plain hooks back afterwards, because they are static and would outlive the
 * test.
 */
#include "meta/account/AccountCoreInstall.h"

#include <gtest/gtest.h>

#include "contracts/account/MatchAccountHooks.h"
#include "engine/core/Log.h"
#include "meta/account/MatchPassesResolver.h"
#include "meta/account/RuvoAccountHelper.h"
#include "tests/meta/account/AccountFixture.h"

using namespace Ruvo::Account;

namespace {

class AccountCoreInstallTest : public Ruvo::Testing::AccountFixture {
protected:
    // Replaces the installed hooks first, then lets the base fixture reset the ones it set itself.
    void TearDown() override {
        MatchAccountHooks::UserEnteredMatch = [] {};
        MatchAccountHooks::GetMatchTypeCoinPool = [](const std::string&) { return 0; };
        MatchAccountHooks::SetCoinPool = [](const std::string&, int) {};
        MatchAccountHooks::GetRuvanLevel = [](const std::string&) { return 1; };
        AccountHooks::AccountName = [] { return std::string(); };
        AccountFixture::TearDown();
    }
    Engine::ScopedLogCapture log;
};

}  // namespace

TEST_F(AccountCoreInstallTest, TheMatchHooksReadTheAccountOfTheLatestLoginWhileItsManagerLives) {
    InstallAccountCore();
    EXPECT_EQ(MatchAccountHooks::GetRuvanLevel("zuko"), 1);  // no account yet
    EXPECT_EQ(AccountHooks::AccountName(), "");
    {
        AccountManager first;
        Login(first);
        AccountManager second;  // made by the next start-up, not logged in yet
        EXPECT_EQ(AccountManager::Current(), &first);
        EXPECT_EQ(MatchAccountHooks::GetRuvanLevel("Zuko"), 2);
        EXPECT_EQ(RuvoAccountHelper::GetRuvanPowerByRuvanId("zuko"), 10);
        EXPECT_TRUE(RuvoAccountHelper::IsRuvanUnlocked("zuko"));
        EXPECT_FALSE(RuvoAccountHelper::IsRuvanUnlocked("kappa"));
        EXPECT_EQ(AccountHooks::AccountName(), "Pim");
        EXPECT_EQ(MatchAccountHooks::GetMatchTypeCoinPool("battle_royale"), 0);
        MatchAccountHooks::SetCoinPool("battle_royale", 40);
        EXPECT_EQ(MatchAccountHooks::GetMatchTypeCoinPool("battle_royale"), 40);
        nlohmann::json reply = LoginJson();
        reply["name"] = "Quin";
        second.InitAccount(reply);
        EXPECT_EQ(AccountManager::Current(), &second);
        EXPECT_EQ(AccountHooks::AccountName(), "Quin");
        EXPECT_EQ(MatchAccountHooks::GetMatchTypeCoinPool("battle_royale"), 0);  // the new login's pools
        MatchAccountHooks::UserEnteredMatch();
        // The fixture's login gives 5 passes. Entering a match takes one from the second manager,
        // and the first keeps its 5.
        EXPECT_EQ(second.Account().MatchPasses, 4);
        EXPECT_EQ(first.Account().MatchPasses, 5);
    }
    // Both managers have been destroyed at the end of the block, so Current must be null and not
    // point at either of them.
    EXPECT_EQ(AccountManager::Current(), nullptr);
    EXPECT_EQ(MatchAccountHooks::GetRuvanLevel("zuko"), 1);
    MatchAccountHooks::UserEnteredMatch();  // nothing to use a pass of
    EXPECT_FALSE(MatchPassesResolver::AreMatchPassesFull());
}

// Every transaction class: the kind it reports and what it does to an account, near the bounds
// of the 32-bit amounts too.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

#include "backend/utils/ListenerUtils.h"
#include "engine/core/Log.h"
#include "meta/account/transactions/CurrencyTransactions.h"
#include "meta/account/transactions/MatchTypeTransactions.h"
#include "meta/account/transactions/RuvanTransactions.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo::Account;
using T = AccountTransactionType;

namespace {

// The starting account for the table below. Its numbers leave room on both sides of a rule:
// HighestStars stands 2 above Stars, so a gain of 1 stays under it and a gain of 5 passes it. A
// new object comes back from each call, so no case sees what another did.
RuvoAccount Sample() {
    RuvoAccount a;
    a.Gems = 10;
    a.RuvoCoins = 20;
    a.Premium = 1;
    a.Stars = 30;
    a.HighestStars = 32;
    a.Xp = 40;
    a.MatchesTypeInfo.CoinRush = {8, 1, 10, 6};
    a.EnabledMatchTypes = {"battle_royale"};
    a.RuvansResources.UpdateRuvanLevel("zuko", 3);
    a.RuvansResources.UpdateRuvanPower("zuko", 50);
    return a;
}

// One row of the table: a transaction, the kind it must report, and the edit that turns a fresh
// sample into the result it must give.
struct Case {
    const char* name;
    // Held through the interface, so the loop calls Type and Execute virtually, whatever the
    // concrete class.
    std::shared_ptr<IAccountTransaction> transaction;
    T type;
    std::function<void(RuvoAccount&)> expect;  // turns the sample into the expected result
};

class AccountTransactionsTest : public ::testing::Test {
protected:
    Engine::Testing::TestRuntime rt;
    // Declared after rt and so destroyed before it: the capture ends while the runtime still
    // stands.
    Engine::ScopedLogCapture log;
};

}  // namespace

TEST_F(AccountTransactionsTest, EachClassReportsItsKindAndChangesItsField) {
    using CR = AccountMatchTypeInfo;
    // Some results worked out: 30 + 5 stars make 35, past 32, so the highest follows; 30 - 40
    // gives -10, with no floor at zero, and the highest stays 32. Tokens pay for boxes: 8 + 5 - 1
    // * 10 = 3 tokens and 1 + 1 = 2 boxes, the third value being the price of a box. "Zuko" and
    // "ZUKO" reach the entry of "zuko", whose power becomes 50 - 60 = -10, while a missing entry
    // counts from 0.
    const std::vector<Case> cases = {
        {"gems", std::make_shared<AccountAddGemsTransaction>(5), T::Gems, [](auto& a) { a.Gems = 15; }},
        {"coins", std::make_shared<AccountAddRuvoCoinsTransaction>(-25), T::RuvoCoins, [](auto& a) { a.RuvoCoins = -5; }},
        {"coin delta", std::make_shared<AccountRuvoCoinsTransaction>(3), T::RuvoCoins, [](auto& a) { a.RuvoCoins = 23; }},
        {"premium", std::make_shared<AccountAddPremiumTransaction>(2), T::Premium, [](auto& a) { a.Premium = 3; }},
        {"stars above the highest", std::make_shared<AccountAddStarsTransaction>(5), T::Stars,
         [](auto& a) { a.Stars = 35, a.HighestStars = 35; }},
        {"stars below the highest", std::make_shared<AccountAddStarsTransaction>(1), T::Stars, [](auto& a) { a.Stars = 31; }},
        {"stars lost", std::make_shared<AccountAddStarsTransaction>(-40), T::Stars, [](auto& a) { a.Stars = -10; }},
        {"xp", std::make_shared<IncrementAccountXpTransaction>(0), T::Xp, [](auto&) {}},
        {"match type, again", std::make_shared<AccountAddMatchTypeTransaction>("battle_royale"), T::MatchType,
         [](auto& a) { a.EnabledMatchTypes.push_back("battle_royale"); }},
        {"tokens", std::make_shared<AccountRuvoTokensTransaction>("coin_rush", 5, 1), T::MatchBoxTokens,
         [](auto& a) { a.MatchesTypeInfo.CoinRush = CR{3, 2, 10, 6}; }},
        {"set boxes", std::make_shared<AccountSetMatchBoxesTransaction>("coin_rush", 0), T::MatchBoxes,
         [](auto& a) { a.MatchesTypeInfo.CoinRush = CR{8, 0, 10, 6}; }},
        {"set tokens", std::make_shared<AccountSetMatchTokensTransaction>("coin_rush", 2), T::MatchBoxTokens,
         [](auto& a) { a.MatchesTypeInfo.CoinRush = CR{2, 1, 10, 6}; }},
        {"level", std::make_shared<SetRuvanLevelAccountTransaction>("Zuko", 4), T::RuvanLevel,
         [](auto& a) { a.RuvansResources.UpdateRuvanLevel("zuko", 4); }},
        {"set power", std::make_shared<SetRuvanPowerAccountTransaction>("zuko", 7), T::RuvanSetPower,
         [](auto& a) { a.RuvansResources.UpdateRuvanPower("zuko", 7); }},
        {"add power", std::make_shared<AddRuvanPowerAccountTransaction>("ZUKO", -60), T::RuvanAddPower,
         [](auto& a) { a.RuvansResources.UpdateRuvanPower("zuko", -10); }},
        {"add power, no entry", std::make_shared<AddRuvanPowerAccountTransaction>("kappa", 4), T::RuvanAddPower,
         [](auto& a) { a.RuvansResources.UpdateRuvanPower("kappa", 4); }},
        {"unlock", std::make_shared<UnlockRuvanAccountTransaction>("kappa", ReceivedResourcesOrigin::RuvoBox), T::Ruvan,
         [](auto& a) { a.RuvansResources.SetRuvanUnlocked("kappa"); }},
    };
    for (const Case& c : cases) {
        // Built by editing the sample directly, without the transaction, so the two results come
        // from separate paths.
        RuvoAccount expected = Sample();
        c.expect(expected);
        EXPECT_EQ(c.transaction->Type(), c.type) << c.name;
        // The whole account is compared rather than the one field, so a transaction that also
        // disturbs another compared field fails here.
        EXPECT_EQ(c.transaction->Execute(Sample()), expected) << c.name;
        // Applying it again starts from its arguments alone.
        EXPECT_EQ(c.transaction->Execute(Sample()), expected) << c.name << ", second time";
    }
}

// The amounts start at or next to the ends of the int range, and each result is fed into the next
// transaction, so one account gathers the four overflows.
TEST_F(AccountTransactionsTest, SumsPastTheRangeStopAtItsBoundsAndAreLogged) {
    RuvoAccount a;
    a.Gems = INT_MAX - 1;
    a.RuvoCoins = INT_MIN + 1;
    a.Stars = INT_MAX;
    // The third value is the price of a box in tokens. At INT_MAX, two boxes cost more than an int
    // can hold, which makes the token sum fall below the range.
    a.MatchesTypeInfo.Practice = {0, 0, INT_MAX, 0};
    a = AccountAddGemsTransaction(5).Execute(a);
    a = AccountAddRuvoCoinsTransaction(-5).Execute(a);
    a = AccountAddStarsTransaction(INT_MAX).Execute(a);
    // 0 + 0 - 2 * INT_MAX lies below INT_MIN, so the tokens stop there, while the boxes simply
    // become 0 + 2 = 2.
    a = AccountRuvoTokensTransaction("practice", 0, 2).Execute(a);
    EXPECT_EQ(a.Gems, INT_MAX);
    EXPECT_EQ(a.RuvoCoins, INT_MIN);
    EXPECT_EQ(a.Stars, INT_MAX);
    EXPECT_EQ(a.HighestStars, INT_MAX);
    EXPECT_EQ(a.MatchesTypeInfo.Practice.Tokens, INT_MIN);
    EXPECT_EQ(a.MatchesTypeInfo.Practice.Boxes, 2);
    // One line for each of the four sums: gems and stars above the range, coins and tokens below
    // it.
    EXPECT_EQ(log.Sink().CountContaining("is outside the 32-bit range"), 4u);
    // INT_MAX + INT_MIN is exactly -1, a valid int, so the count of log lines must stay at four.
    a = AccountAddGemsTransaction(INT_MIN).Execute(a);
    EXPECT_EQ(a.Gems, -1);  // back inside: no line
    EXPECT_EQ(log.Sink().CountContaining("is outside the 32-bit range"), 4u);
}

// A match type name has to match exactly: "Coin_Rush" is not taken for "coin_rush", although the
// ruvan ids in the table above are accepted in other cases. The failure shows in the log and not
// in the returned account.
TEST_F(AccountTransactionsTest, AnUnknownMatchTypeChangesNothingAndIsLogged) {
    for (const auto& t : std::vector<std::shared_ptr<IAccountTransaction>>{
             std::make_shared<AccountRuvoTokensTransaction>("Coin_Rush", 5, 1),
             std::make_shared<AccountSetMatchBoxesTransaction>("nope", 3),
             std::make_shared<AccountSetMatchTokensTransaction>("", 3)}) {
        EXPECT_EQ(t->Execute(Sample()), Sample());
    }
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Match type Coin_Rush not found"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Match type nope not found"));
}

namespace {
// Notes each unlock with its origin in the order of arrival; changes of a ruvan are ignored.
struct UnlockListener : IManageRuvanListener {
    std::vector<std::pair<std::string, ReceivedResourcesOrigin>> unlocked;
    void OnRuvanUnlocked(const std::string& id, ReceivedResourcesOrigin origin) override {
        unlocked.emplace_back(id, origin);
    }
    void OnRuvanChanged(const std::string&, const std::string&) override {}
};
}  // namespace

TEST_F(AccountTransactionsTest, AnUnlockTellsTheListenersEachTimeItIsApplied) {
    UnlockListener listener;
    // The registry is given the address of a local object, so the listener has to be taken out
    // again before the test returns.
    Harlo::Quindle::Utils::ListenerUtils::Register(&listener);
    UnlockRuvanAccountTransaction unlock("Kappa", ReceivedResourcesOrigin::ShopOffer);
    unlock.Execute(Sample());
    // Both calls get a fresh sample without "kappa", so the second unlock is as new to its account
    // as the first and must be told again.
    unlock.Execute(Sample());
    // Done before the checks, because a failing ASSERT returns at once and would leave the
    // registry with a pointer to a dead object.
    Harlo::Quindle::Utils::ListenerUtils::Unregister(&listener);
    ASSERT_EQ(listener.unlocked.size(), 2u);
    // The listener gets the id as it was passed, capital included, and the origin given to the
    // constructor.
    EXPECT_EQ(listener.unlocked[0], std::make_pair(std::string("Kappa"), ReceivedResourcesOrigin::ShopOffer));
}

/*
 * Follows the coin pool of each match type from the login reply to the match results. A login
 * fills the resolver's static pools and sizes; a match result or a direct call then changes a
 * pool, and listeners registered through ListenerUtils hear the new value together with the
 * previous one. Match results reach the resolver only once the account core is installed.
 */
#include "meta/account/MatchTypeRuvoCoinPoolsResolver.h"

#include <gtest/gtest.h>

#include "backend/utils/ListenerUtils.h"
#include "contracts/account/MatchAccountHooks.h"
#include "engine/core/Log.h"
#include "match/core/data/CoinPoolsMatchResultListener.h"
#include "meta/account/AccountCoreInstall.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo::Account;
using Harlo::Quindle::Utils::ListenerUtils;

namespace {

struct PoolListener : IRuvoCoinPoolUpdateListener {
    std::vector<std::tuple<std::string, int, int>> heard;
    void OnPoolUpdate(const std::string& matchType, int pool, int previous) override {
        // The new pool is stored before the previous one, the order the expected list at the end
        // uses.
        heard.emplace_back(matchType, pool, previous);
    }
};

class CoinPoolsTest : public ::testing::Test {
protected:
    // InstallAccountCore replaces these static hooks, so stubs are put back for the tests that
    // follow.
    void TearDown() override {
        MatchAccountHooks::GetMatchTypeCoinPool = [](const std::string&) { return 0; };
        MatchAccountHooks::SetCoinPool = [](const std::string&, int) {};
    }
    static void Login(std::vector<AccountMatchRuvoCoinsPool> pools, std::vector<MatchRuvoCoinsPoolSize> sizes) {
        MatchTypeRuvoCoinPoolsResolver::Initialize(pools, sizes, std::chrono::system_clock::time_point{});
    }
    Engine::Testing::TestRuntime rt;
    Engine::ScopedLogCapture log;
};

}  // namespace

TEST_F(CoinPoolsTest, TheFirstRecordOfAMatchTypeCountsAndAnUnknownTypeReadsZero) {
    // Pools and sizes are separate lists, each with its own duplicate. The first entry wins in
    // both, so 99 and 7 are dropped, and practice has a pool but no size.
    Login({{"a", "coin_rush", 40}, {"a", "coin_rush", 99}, {"a", "practice", 5}},
          {{"coin_rush", 100}, {"coin_rush", 7}});
    EXPECT_EQ(MatchTypeRuvoCoinPoolsResolver::GetMatchTypeCoinPool("coin_rush"), 40);
    EXPECT_EQ(MatchTypeRuvoCoinPoolsResolver::GetMatchTypeCoinPoolSize("coin_rush"), 100);
    EXPECT_EQ(MatchTypeRuvoCoinPoolsResolver::GetMatchTypeCoinPool("battle_royale"), 0);
    EXPECT_EQ(MatchTypeRuvoCoinPoolsResolver::GetMatchTypeCoinPoolSize("practice"), 0);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info,
                             "Received duplicate entry for match type coin pool, for match type coin_rush. "
                             "Discarding duplicate entry"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info,
                             "Received duplicate entry for match type coin pool size, for match type coin_rush. "
                             "Discarding duplicate entry"));
}

TEST_F(CoinPoolsTest, EachLoginReplacesThePoolsOfTheLastOne) {
    Login({{"a", "coin_rush", 40}, {"a", "practice", 5}}, {{"coin_rush", 100}});
    // A value set between logins does not survive the next one: 10 gives way to 70.
    MatchTypeRuvoCoinPoolsResolver::SetCoinPool("coin_rush", 10);
    Login({{"b", "coin_rush", 70}}, {{"coin_rush", 120}});
    EXPECT_EQ(MatchTypeRuvoCoinPoolsResolver::GetMatchTypeCoinPool("coin_rush"), 70);
    EXPECT_EQ(MatchTypeRuvoCoinPoolsResolver::GetMatchTypeCoinPoolSize("coin_rush"), 120);
    EXPECT_EQ(MatchTypeRuvoCoinPoolsResolver::GetMatchTypeCoinPool("practice"), 0);  // not in this reply
    // Duplicates are looked for within one reply only; coin_rush coming again with the next login
    // is a replacement.
    EXPECT_FALSE(log.Contains("Received duplicate entry"));
}

TEST_F(CoinPoolsTest, MatchResultsLowerThePoolNeverBelowZero) {
    InstallAccountCore();
    PoolListener listener;
    ListenerUtils::Register(&listener);
    Login({{"a", "coin_rush", 30}}, {{"coin_rush", 100}});
    Login({{"a", "coin_rush", 30}}, {{"coin_rush", 100}});  // a second login: still one result listener
    // 30 - 12 leaves 18, then 50 is more than the pool holds and it stops at 0, where the last
    // match keeps it. With two result listeners the first match would already have left 6.
    const std::vector<std::pair<int, int>> matches = {{12, 18}, {50, 0}, {5, 0}};  // coins paid, pool after
    for (const auto& [coins, after] : matches) {
        Ruvo::Match::ClientMatchResultsGenericMessage message;
        message.match_type = "coin_rush";
        message.ruvo_coins = coins;
        // Hands the message to the registered handlers of its type, so the installed listener is
        // tested along with the resolver.
        ListenerUtils::ExecuteListener<
            Harlo::Quindle::Lobby::IQuindleMessageHandler<Ruvo::Match::ClientMatchResultsGenericMessage>>(
            [&](auto& handler) { handler.OnQuindleMessage(message); });
        EXPECT_EQ(MatchTypeRuvoCoinPoolsResolver::GetMatchTypeCoinPool("coin_rush"), after) << coins;
    }
    // The listener lives on the stack and was registered by address, so it has to be taken out
    // before the test returns.
    ListenerUtils::Unregister(&listener);
    using H = std::tuple<std::string, int, int>;
    // The last entry goes from 0 to 0: listeners are told of a result even when the pool stays the
    // same.
    EXPECT_EQ(listener.heard, (std::vector<H>{{"coin_rush", 18, 30}, {"coin_rush", 0, 18}, {"coin_rush", 0, 0}}));
}

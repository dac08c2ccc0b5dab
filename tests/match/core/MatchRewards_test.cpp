// The rewards rules and the speed multiplier of MatchUtils.
#include <gtest/gtest.h>

#include "match/core/MatchService.h"
#include "match/core/MatchUtils.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo::Match;

namespace {

class MatchRewardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        MatchUtils::ResetForTesting();
        MatchService::ResetForTesting();
    }
    void TearDown() override {
        MatchUtils::ResetForTesting();
        MatchService::ResetForTesting();
    }
    Engine::Testing::TestRuntime rt;
};

TEST_F(MatchRewardsTest, KillsAndRankTablesFallBackAsTheirRulesSay) {
    MatchRewardsConfigurationResponse c;
    c.solo_currency_by_kills = std::vector<CurrentByKills>{{1, 10}, {2, 20}, {5, 50}};
    c.solo_xp_by_kills = std::vector<XpByKills>{{0, 5}, {1, 10}, {4, 30}};
    c.solo_currency_by_rank = std::vector<CurrentByRank>{{1, 100}, {2, 50}};
    c.solo_box_token_by_ranks = std::vector<BoxTokensByRank>{{1, 3}};
    struct Case {
        int kills, coins, xp;
    };
    // Coins: 0 for 0 kills, else the exact entry or the one with the most kills. Experience:
    // the exact entry (0 kills included), else 0 for 0 kills or the largest experience.
    for (const Case& k : {Case{0, 0, 5}, Case{1, 10, 10}, Case{2, 20, 30}, Case{3, 50, 30}, Case{7, 50, 30}}) {
        EXPECT_EQ(MatchUtils::AuthorityGetSoloMatchCurrencyRewardByKills(c, k.kills), k.coins) << k.kills;
        EXPECT_EQ(MatchUtils::AuthorityGetSoloXpFromKills(c, k.kills), k.xp) << k.kills;
    }
    EXPECT_EQ(MatchUtils::AuthorityGetSoloMatchCurrencyRewardByRank(c, 2), 50);
    EXPECT_EQ(MatchUtils::AuthorityGetSoloMatchCurrencyRewardByRank(c, 6), 0);
    EXPECT_EQ(MatchUtils::AuthorityGetSoloMatchBoxTokensRewardByRank(c, 1), 3);
    EXPECT_EQ(MatchUtils::AuthorityGetSoloMatchBoxTokensRewardByRank(c, 6), 0);
    // Missing tables give 0.
    MatchRewardsConfigurationResponse empty;
    EXPECT_EQ(MatchUtils::AuthorityGetSoloMatchCurrencyRewardByKills(empty, 3), 0);
    EXPECT_EQ(MatchUtils::AuthorityGetSoloXpFromKills(empty, 3), 0);
}

TEST_F(MatchRewardsTest, TheCacheKeepsOneConfigurationPerTypeAndFlag) {
    EXPECT_THROW(
        {
            try {
                MatchUtils::GetMatchRewardsConfiguration("battle_royale", true);
            } catch (const std::exception& e) {
                EXPECT_STREQ(e.what(), "No configuration found for match type battle_royale ( is tournament : True )");
                throw;
            }
        },
        std::runtime_error);
    MatchRewardsConfigurationResponse c;
    c.team_winner_xp = 7;
    MatchUtils::CacheMatchRewardsConfiguration("battle_royale", false, c);
    EXPECT_THROW(MatchUtils::CacheMatchRewardsConfiguration("battle_royale", false, c), std::runtime_error);
    EXPECT_TRUE(MatchUtils::IsMatchConfigurationLoaded("battle_royale", false));
    EXPECT_FALSE(MatchUtils::IsMatchConfigurationLoaded("battle_royale", true));
    // Training asks nothing and is done at once.
    EXPECT_TRUE(MatchUtils::LoadMatchRewardsConfiguration("training", false).IsResolved());
}

TEST_F(MatchRewardsTest, TheSpeedMultiplierIsStoredOnTheAuthorityAndOneElsewhere) {
    std::vector<float> announced;
    MatchUtils::OnAuthorityMatchSpeedMultiplierChanged.Add([&](float v) { announced.push_back(v); });
    MatchService::SetEnvironment(MatchEnvironment::AuthorityOnly);
    MatchUtils::AuthoritySetMatchSpeedMultiplier(0.0f);
    MatchUtils::AuthoritySetMatchSpeedMultiplier(2.5f);
    EXPECT_EQ(announced, (std::vector<float>{1.0f, 2.5f}));
    EXPECT_EQ(MatchUtils::MatchSpeedMultiplier(), 2.5f);
    MatchService::SetEnvironment(MatchEnvironment::ClientOnly);
    EXPECT_EQ(MatchUtils::MatchSpeedMultiplier(), 1.0f);
}

}  // namespace

// The rewards rules and the speed multiplier of MatchUtils, and the rewards configuration
// asked for over a dedicated server's match until it comes.
#include <gtest/gtest.h>

#include "match/core/MatchService.h"
#include "match/core/MatchUtils.h"
#include "tests/match/core/AuthorityMatchFixture.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo::Match;

namespace {

// Resets both classes before and after each test because their state is static. A configuration
// left in the cache would make the next test's caching of the same type and flag throw.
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
    // The coin and experience tables list different kill counts, so one number can hit in one and
    // miss in the other. For 2 kills the coins match exactly (20), while the experience has no
    // such entry and takes the largest, 30. For 3 kills both miss and give 50 and 30.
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
    // Rank tables have no fallback to a nearby entry, unlike the kill tables: rank 6 is not listed
    // and pays 0 coins and 0 box tokens.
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
    // The inner catch compares the message and throws again, so that the outer check still sees
    // the exception and can test its type.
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
    // A second configuration for the same type and flag is refused even when its content is
    // identical, so callers have to check IsMatchConfigurationLoaded first. The flag is part of
    // the key: the tournament entry below is still absent.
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
    // A multiplier of 0 is replaced by 1 before it is announced, so the listener hears 1.0 and
    // then 2.5, not 0.
    MatchUtils::AuthoritySetMatchSpeedMultiplier(0.0f);
    MatchUtils::AuthoritySetMatchSpeedMultiplier(2.5f);
    EXPECT_EQ(announced, (std::vector<float>{1.0f, 2.5f}));
    EXPECT_EQ(MatchUtils::MatchSpeedMultiplier(), 2.5f);
    // The 2.5 was set under the authority's environment. A process that is only a client reads 1,
    // whatever has been stored.
    MatchService::SetEnvironment(MatchEnvironment::ClientOnly);
    EXPECT_EQ(MatchUtils::MatchSpeedMultiplier(), 1.0f);
}

// A dedicated server's match whose rewards configuration requests the test answers.
class RewardsRequestsTest : public Ruvo::Testing::AuthorityMatchFixture {
protected:
    using Reply = Engine::Promise<MatchRewardsConfigurationResponse>;
    void SetUp() override {
        AuthorityMatchFixture::SetUp();
        // Takes the place of the real request. The promise is stored before it is returned, and
        // the returned copy shares its state, so a test can resolve an element of `requests` later
        // and the waiting match receives the reply.
        MatchUtils::RewardsRequestRouteForTesting = [this](const std::string& endpoint,
                                                          const MatchRewardsConfigurationRequest& request) {
            endpoints.push_back(endpoint + " " + request.match_type);
            requests.emplace_back();
            // With no `answer` set the request stays pending until the test resolves it by hand.
            // With one set, the promise is already settled when the caller gets it.
            if (answer) answer(requests.back());
            return requests.back();
        };
    }
    // The 25 experience for taking part marks these results: a player who shows 25 was paid from
    // this configuration, and one who shows 0 was paid without it.
    static MatchRewardsConfigurationResponse Paying() {
        MatchRewardsConfigurationResponse c;
        c.solo_xp_for_participation = 25;
        c.solo_box_token_by_ranks = std::vector<BoxTokensByRank>{{1, 2}, {2, 1}};
        return c;
    }
    // Steps frames of 0.1 s, with 0.5 added so that the cast rounds instead of cutting off: 10.5 s
    // gives 105 frames.
    void Seconds(double s) { rt.StepFrames(static_cast<int>(s * 10.0 + 0.5), 0.1); }
    // The experience of every submitted player's result.
    std::vector<int> SubmittedXp() {
        // This really submits the results and does more than read them. A submission without a
        // configuration also ends the requests, which the last test relies on, so the place of
        // this call in a test matters.
        std::vector<int> xp;
        for (const auto& r : MatchUtils::SubmitPlayerMatchResults("battle_royale", Register().GetAll()).Results.PlayerResults)
            xp.push_back(r.XpFromParticipation);
        return xp;
    }
    // Each entry joins the endpoint and the match type with a space. The entries run parallel to
    // `requests`, because both grow by one in the same call.
    std::vector<std::string> endpoints;
    std::vector<Reply> requests;
    std::function<void(Reply&)> answer;
};

TEST_F(RewardsRequestsTest, AReplyAfterTheDeadlineIsStillUsedForTheResults) {
    StartMatch(Config("battle_royale", 1, 2));
    ASSERT_EQ(endpoints, std::vector<std::string>{"get_server_match_rewards_config battle_royale"});
    // Half a second past the 10 s wait for the configuration. The match has gone on with both
    // players registered, and a second request is out while the first is still unanswered.
    Seconds(10.5);
    // The match went on without it, and asked again.
    EXPECT_TRUE(log.Contains("the rewards configuration of battle_royale did not arrive within 10 s"));
    EXPECT_EQ(Register().GetAll().size(), 2u);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(MatchUtils::IsMatchConfigurationLoaded("battle_royale", false));
    requests[0].Resolve(Paying());  // the first request's answer, late
    EXPECT_TRUE(MatchUtils::IsMatchConfigurationLoaded("battle_royale", false));
    // This reply has no rewards. Had it replaced the cached one, the experience checked below
    // would be 0 instead of 25.
    requests[1].Resolve(MatchRewardsConfigurationResponse{});  // a second answer changes nothing
    // Once a configuration is loaded the asking stops: half a minute later there are still just
    // the two requests.
    Seconds(30);
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_EQ(SubmittedXp(), (std::vector<int>{25, 25}));
    EXPECT_FALSE(log.Contains("No configuration found"));
}

// The first request fails as `fail` does (logged as `why`): the match start goes on at once,
// the next request follows the pause and its reply pays the results.
class FailedRewardsRequestTest : public RewardsRequestsTest,
                                 public ::testing::WithParamInterface<std::pair<const char*, void (*)(Engine::Promise<MatchRewardsConfigurationResponse>&)>> {};

TEST_P(FailedRewardsRequestTest, IsFollowedByAnotherWhoseReplyIsUsed) {
    const auto& [why, fail] = GetParam();
    // Set before StartMatch because the first request goes out during that call and has to find
    // its failure ready.
    answer = fail;
    StartMatch(Config("battle_royale", 1, 2));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, std::string("the rewards configuration of battle_royale ") +
                                                          why + " (request 1); asking again"));
    ASSERT_TRUE(rt.StepUntil([&] { return Register().GetAll().size() == 2u; }, 20, 0.1));
    // From here on new requests stay pending instead of failing at once, so the test can answer
    // the last one itself.
    answer = nullptr;
    Seconds(1.0);
    // The test does not fix how many requests have gone out by now, so it counts from here and
    // expects exactly one more within a single pause.
    const size_t before = requests.size();
    Seconds(MatchUtils::RewardsConfigurationRetrySeconds + 0.1);
    ASSERT_EQ(requests.size(), before + 1);
    requests.back().Resolve(Paying());
    EXPECT_EQ(SubmittedXp(), (std::vector<int>{25, 25}));
}

// Each pair holds the expected log wording and the way the first request fails. The unary plus
// turns the lambda into the plain function pointer that the parameter type holds.
INSTANTIATE_TEST_SUITE_P(
    FailuresOfTheFirstRequest, FailedRewardsRequestTest,
    ::testing::Values(
        std::make_pair("failed: link closed",
                       +[](Engine::Promise<MatchRewardsConfigurationResponse>& r) { r.Reject("link closed"); }),
        std::make_pair("was refused (status 400)", +[](Engine::Promise<MatchRewardsConfigurationResponse>& r) {
            // Here the promise resolves normally and just the status inside the reply says no.
            // Such a reply has to count as a failure and be asked for again, not be cached as a
            // configuration.
            MatchRewardsConfigurationResponse refused;
            refused.status = Harlo::Quindle::Lobby::QuindleResponseStatus::STATUS_BAD_REQUEST;
            r.Resolve(refused);
        })));

TEST_F(RewardsRequestsTest, ResultsComputedWithoutAReplyLogOnceAndEndTheRequests) {
    answer = [](Reply& r) { r.Reject("no reply (timeout)"); };
    StartMatch(Config("battle_royale", 1, 2));
    Seconds(7);
    EXPECT_GE(requests.size(), 3u);
    // Results can be computed with no configuration at all: both players get 0 and nothing is
    // thrown. The message is logged once for the submission, not once for each player.
    EXPECT_EQ(SubmittedXp(), (std::vector<int>{0, 0}));
    EXPECT_EQ(log.Sink().CountContaining("No configuration found for match type battle_royale ( is tournament : "
                                         "False ) when the results were computed"),
              1u);
    // After the results are out a configuration would be of no use, so the count must stay the
    // same for the next 30 s although every request so far has failed.
    const size_t asked = requests.size();
    Seconds(30);
    EXPECT_EQ(requests.size(), asked);
}

}  // namespace

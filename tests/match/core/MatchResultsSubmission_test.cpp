// The results line the authority logs before it submits: the game's counters read as they are
// (the box tokens above all, whose names end like a credential's), and no slot secret.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "match/core/MatchUtils.h"
#include "tests/match/core/AuthorityMatchFixture.h"

using namespace Ruvo::Match;
using Ruvo::Testing::AuthorityMatchFixture;

namespace {

class MatchResultsSubmissionTest : public AuthorityMatchFixture {};

TEST_F(MatchResultsSubmissionTest, TheResultsLineShowsEveryPlayersBoxTokens) {
    MatchRewardsConfigurationResponse rewards;
    rewards.solo_box_token_by_ranks = std::vector<BoxTokensByRank>{{1, 7}, {2, 3}};
    MatchUtils::CacheMatchRewardsConfiguration("battle_royale", false, rewards);
    StartMatch(Config("battle_royale", 1, 2));
    std::vector<MatchPlayerData> ranked = Register().GetAll();
    ASSERT_EQ(ranked.size(), 2u);
    ranked[0].Rank = 2;
    ranked[1].Rank = 1;

    MatchUtils::SubmitPlayerMatchResults("battle_royale", ranked);

    const std::string head = "Going to submit match results: ";
    std::string line;
    for (const auto& l : log.Sink().Lines())
        if (l.text.find(head) != std::string::npos) line = l.text.substr(l.text.find(head) + head.size());
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.find("***"), std::string::npos) << line;
    EXPECT_EQ(line.find("secret0"), std::string::npos) << line;
    const nlohmann::json results = nlohmann::json::parse(line);
    ASSERT_EQ(results["PlayerResults"].size(), 2u) << line;
    EXPECT_EQ(results["PlayerResults"][0]["AccountId"], "account0");
    EXPECT_EQ(results["PlayerResults"][0]["BoxTokens"], 3);
    EXPECT_EQ(results["PlayerResults"][1]["BoxTokens"], 7);
}

}  // namespace

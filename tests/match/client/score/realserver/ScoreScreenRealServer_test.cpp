// After an online match against a real dedicated server (started by the dev backend's lobby on
// "matchmake"), the score screen scene is the real one: its results flow takes the results the
// backend pushed, or, with the push withheld, asks "/get_match_results" with the match's key
// once 5 s of game time have passed, and the screen shows them. Frames follow the wall clock
// once connected, as a phone's do.
#include "tests/match/client/score/realserver/ScoreScreenServerFixture.h"

namespace {

using Ruvo::Match::Score::MatchScoreScreenManager;

class ScoreScreenRealServerTest : public Ruvo::Testing::ScoreScreenServerFixture {};

}  // namespace

TEST_F(ScoreScreenRealServerTest, ThePushedResultsFillTheScreenWithoutARequest) {
    const auto seen = PlayToTheScoreScreen();
    ASSERT_TRUE(seen);
    ASSERT_TRUE(results.LastMatchResultsResponse);
    EXPECT_EQ(seen->resultsRank, results.LastMatchResultsResponse->rank);
    EXPECT_GE(seen->resultsRank, 1);
    EXPECT_EQ(seen->shownRank, seen->resultsRank);
    EXPECT_TRUE(backend->Get("/__test/http_bodies", {{"path", "/get_match_results"}}).empty());
    EXPECT_FALSE(log.Contains(Ruvo::Match::Score::EnterScoreScreenFlow::TimedOutWarning));
}

TEST_F(ScoreScreenRealServerTest, WithThePushWithheldTheFlowAsksOnceWithTheMatchKeyAfterFiveSeconds) {
    backend->Post("/__test/match_results_push", {{"mode", "withhold"}});
    const auto seen = PlayToTheScoreScreen();
    ASSERT_TRUE(seen);
    EXPECT_FALSE(results.LastMatchResultsResponse);
    const auto asked = backend->Get("/__test/http_bodies", {{"path", "/get_match_results"}});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["body"]["match_key"], matchKey);
    EXPECT_EQ(log.Sink().CountContaining(Ruvo::Match::Score::EnterScoreScreenFlow::TimedOutWarning), 1u);
    EXPECT_GE(seen->resultsRank, 1);
    EXPECT_FALSE(shownBeforeActivation);
}

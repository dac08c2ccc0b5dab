// The results flow against the dev backend: the push withheld, the flow asks "/get_match_results"
// with the match's key through the real authenticated endpoint and shows what it answers; a
// failed or garbled answer is a failed fetch. The auth key is in no log line.
#include <gtest/gtest.h>

#include "contracts/matchclient/ScoreScreenHooks.h"
#include "match/client/score/EnterScoreScreenFlow.h"
#include "match/core/MatchResultListener.h"
#include "match/core/MatchService.h"
#include "tests/backend/BackendFixture.h"

namespace {

using Ruvo::Match::Score::EnterScoreScreenFlow;
using Ruvo::Match::Score::ScoreScreenData;

// Runs EnterScoreScreenFlow with no results push coming, so that it has to fetch them over HTTP.
// SetUp registers an account, puts its id and key into the session, and stores a finished match
// under the key the listener holds. Outcomes become counts: a good fetch gives one entry in shown
// and one account update, while a failed one gives a single lobby load and neither of the others.
// RunFlow makes each run, and the request bodies recorded by the backend then tell what was asked
// and how often.
class ResultsFallbackTest : public Harlo::Quindle::Testing::BackendFixture {
protected:
    void SetUp() override {
        BackendFixture::SetUp();
        InitFacade();
        account = backend->Post("/register");
        // The results request is authenticated, so the session needs the registered account's id
        // and key before a flow runs.
        auto& session = Harlo::Quindle::Quindle::Client()->Session();
        session.AccountId = account["id"].get<std::string>();
        session.AuthKey = account["auth"].get<std::string>();
        savedListener = ScoreScreenHooks::MatchResultListener;
        savedUpdate = ScoreScreenHooks::UpdateWithMatchResults;
        savedMenu = EnterScoreScreenFlow::LoadMainMenu;
        ScoreScreenHooks::MatchResultListener = [this] { return &listener; };
        ScoreScreenHooks::UpdateWithMatchResults = [this](const ClientMatchResultsResponse&) { ++accountUpdates; };
        // Counts the load and returns a promise that is already resolved, so a flow that falls
        // back to the lobby still comes to its end in RunFlow.
        EnterScoreScreenFlow::LoadMainMenu = [this] {
            ++lobbyLoads;
            return Engine::Promise<void>::Resolved();
        };
        Ruvo::Match::MatchService::SetEnvironment(Ruvo::Match::MatchEnvironment::ClientOnly);
        // Must equal the match_key of the finished match posted below, since this is the key the
        // flow sends.
        listener.LastMatchKey = "match-41";
        backend->Post("/__test/match_results_push", {{"mode", "withhold"}});
        // Rank 4 and Kills 2 are the values the first test expects back in shown[0], so they have
        // to be changed together.
        backend->Post("/__test/finished_match",
                      {{"match_key", "match-41"},
                       {"match_type", "battle_royale"},
                       {"rows", nlohmann::json::array({{{"AccountId", account["id"]},
                                                        {"Currency", 25},
                                                        {"Rank", 4},
                                                        {"Kills", 2},
                                                        {"XpFromParticipation", 9}}})}});
    }
    void TearDown() override {
        ScoreScreenHooks::MatchResultListener = savedListener;
        ScoreScreenHooks::UpdateWithMatchResults = savedUpdate;
        EnterScoreScreenFlow::LoadMainMenu = savedMenu;
        Ruvo::Match::MatchService::SetEnvironment(Ruvo::Match::MatchEnvironment::AuthorityOnly);
    }
    // Runs the flow to its end; the answer comes after 5 s of game time without a push.
    void RunFlow() {
        // Each run gets a new flow, so nothing carries over from an earlier case. It is kept in a
        // member because GotResults is read after the run has ended.
        flow.emplace([this](const ScoreScreenData& d) { shown.push_back(d); });
        auto done = flow->Execute();
        ASSERT_TRUE(Settle(done));
    }

    nlohmann::json account;
    Ruvo::Match::MatchResultListener listener;
    std::optional<EnterScoreScreenFlow> flow;
    std::vector<ScoreScreenData> shown;
    int accountUpdates = 0;
    int lobbyLoads = 0;
    decltype(ScoreScreenHooks::MatchResultListener) savedListener;
    decltype(ScoreScreenHooks::UpdateWithMatchResults) savedUpdate;
    decltype(EnterScoreScreenFlow::LoadMainMenu) savedMenu;
};

TEST_F(ResultsFallbackTest, WithThePushWithheldTheFetchedResultsFillTheScreen) {
    Engine::ScopedLogCapture log;
    RunFlow();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].PlayerRank, 4);
    EXPECT_EQ(shown[0].Kills, 2);
    EXPECT_TRUE(shown[0].HadMatchPass);
    EXPECT_EQ(accountUpdates, 1);
    EXPECT_EQ(lobbyLoads, 0);
    const auto bodies = backend->Get("/__test/http_bodies", {{"path", "/get_match_results"}});
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["body"]["match_key"], "match-41");
    EXPECT_EQ(bodies[0]["body"]["id"], account["id"]);
    const std::string auth = account["auth"];
    for (const auto& line : log.Sink().Lines()) EXPECT_EQ(line.text.find(auth), std::string::npos) << line.text;
}

TEST_F(ResultsFallbackTest, AFailedOrGarbledAnswerIsAFailedFetch) {
    struct Case {
        const char* name;
        nlohmann::json control;
        const char* path;
        size_t attempts;  // the failed one is tried again 3 times
    };
    // The attempts add up over both cases, because the backend keeps the bodies it has recorded.
    // The first case fails 4 requests, one first try and 3 repeats, which gives 4. The garbled
    // answer is not asked for again, so it adds one request and gives 5. Changing the order of the
    // cases would change both numbers.
    for (const Case& c : {Case{"failed", {{"path", "/get_match_results"}, {"count", 4}}, "/__test/http_fail", 4},
                          Case{"garbled", {{"mode", "malformed"}}, "/__test/match_results_reply", 5}}) {
        SCOPED_TRACE(c.name);
        // Both cases share one fixture, so results and counts from the case before must be cleared
        // for the checks below to speak of this run alone.
        shown.clear();
        accountUpdates = lobbyLoads = 0;
        backend->Post(c.path, c.control);
        Engine::ScopedLogCapture log;
        RunFlow();
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(accountUpdates, 0);
        EXPECT_EQ(lobbyLoads, 1);
        EXPECT_FALSE(flow->GotResults());
        // Every attempt was answered: a failure left for the next case would hide it.
        EXPECT_EQ(backend->Get("/__test/http_bodies", {{"path", "/get_match_results"}}).size(), c.attempts);
        const std::string auth = account["auth"];
        for (const auto& line : log.Sink().Lines()) EXPECT_EQ(line.text.find(auth), std::string::npos) << line.text;
    }
}

}  // namespace

// The after-match results flow on a manual clock: where the results come from, what reaches
// the account, the tournament and the screen, and where the player ends up.
#include "match/client/score/EnterScoreScreenFlow.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "backend/utils/ListenerUtils.h"
#include "contracts/match/IRuvoMatchActionListener.h"
#include "contracts/matchclient/ScoreScreenHooks.h"
#include "contracts/tournaments/TournamentContext.h"
#include "engine/core/Scene.h"
#include "match/core/MatchResultListener.h"
#include "match/core/MatchService.h"
#include "shell/ui/GenericLoadingScreen.h"
#include "tests/support/LogLines.h"
#include "tests/support/TestRuntime.h"

namespace {

using Ruvo::Match::MatchEnvironment;
using Ruvo::Match::MatchService;
using Ruvo::Match::Score::EnterScoreScreenFlow;
using Ruvo::Match::Score::MatchResultsRequest;
using Ruvo::Match::Score::ScoreScreenData;
using Ruvo::UI::GenericLoadingScreen;
using ResultsPromise = Engine::Promise<ClientMatchResultsResponse>;

// Builds the server reply the tests feed in. Only rank and coins vary between callers; the rest is
// fixed so that expected values can be written down by hand: the three diamond fields add up to 3
// + 2 + 1 = 6 and kills is 2, which is where the "6:2" in the tournament test comes from.
ClientMatchResultsResponse Results(int rank, int coins = 30) {
    ClientMatchResultsResponse r;
    r.match_type = "battle_royale";
    r.rank = rank;
    r.ruvo_coins = coins;
    r.xp = 12;
    r.had_pass = true;
    r.match_passes_after = 4;
    r.seconds_to_next_pass = 600;
    r.diamonds_collected = 3;
    r.diamonds_for_kills = 2;
    r.diamonds_for_rank = 1;
    r.kills = 2;
    return r;
}

// Every outward call of the flow in the order it came, with the loading screen's state.
class FlowTest : public ::testing::Test, public IRuvoMatchActionListener {
protected:
    // Replaces every hook the flow calls outward with a lambda that records a short label, so a
    // test can compare the whole order of effects as one list of strings. All of these hooks are
    // static state shared by the process, hence the copy taken first and put back in TearDown.
    void SetUp() override {
        Engine::SceneManager::RegisterTemplate(GenericLoadingScreen::TEMPLATE_PATH, [](Engine::GameObject& o) {
            auto* screen = o.AddComponent<GenericLoadingScreen>();
            auto* container = Engine::GameObject::Create("Container", &o);
            container->SetActive(false);
            screen->_container = Engine::Handle<Engine::GameObject>(container);
        });
        // Positional aggregate initialisation: this list must follow the field order of Saved
        // exactly. Several hooks take the same arguments, so a swapped pair could compile and then
        // be restored into the wrong hook.
        saved = Saved{ScoreScreenHooks::MatchResultListener,     ScoreScreenHooks::UpdateWithMatchResults,
                      ScoreScreenHooks::LastSelectedTournamentId, ScoreScreenHooks::ApplyTournamentMatchResults,
                      ScoreScreenHooks::SetLocalPlayerRank,       ScoreScreenHooks::IncrementPlayedMatchType,
                      ScoreScreenHooks::SetLocalTournamentAsClosed, EnterScoreScreenFlow::Fetch,
                      EnterScoreScreenFlow::RequestLocalRewards,  EnterScoreScreenFlow::LoadMainMenu};
        // The flow reads pushed results from this fixture's own listener, so a test simulates a
        // push simply by assigning listener.LastMatchResultsResponse.
        ScoreScreenHooks::MatchResultListener = [this] { return &listener; };
        ScoreScreenHooks::UpdateWithMatchResults = [this](const ClientMatchResultsResponse& r) {
            Record("account");
            accountUpdates.push_back(r);
        };
        ScoreScreenHooks::LastSelectedTournamentId = [this] { return tournamentId; };
        // The label carries the id, diamonds and kills so that a test can check the totals passed
        // in. The returned localTournament flag decides whether the rank and played hooks follow,
        // and it is set by the test.
        ScoreScreenHooks::ApplyTournamentMatchResults = [this](const std::string& id, int diamonds, int kills) {
            Record("tournament:" + id + ":" + std::to_string(diamonds) + ":" + std::to_string(kills));
            return ScoreScreenTournament{true, id, localTournament, false};
        };
        ScoreScreenHooks::SetLocalPlayerRank = [this](const std::string&) { Record("rank"); };
        // allPlayed travels back in the last field of the result; when it is true the flow goes on
        // to close the tournament, which shows up as "closed" in the call list.
        ScoreScreenHooks::IncrementPlayedMatchType = [this](const std::string& id, const std::string&) {
            Record("played");
            return ScoreScreenTournament{true, id, true, allPlayed};
        };
        ScoreScreenHooks::SetLocalTournamentAsClosed = [this](const std::string&) { Record("closed"); };
        // Keeps the key of each request and hands out the promise member, so the test can resolve
        // or reject it later, after the flow has begun to wait on it.
        EnterScoreScreenFlow::Fetch = [this](std::shared_ptr<MatchResultsRequest> request) {
            Record("fetch");
            requests.push_back(request->match_key);
            return fetch;
        };
        // Resolves at once, so a flow that ends in the lobby can finish without a real scene load.
        EnterScoreScreenFlow::LoadMainMenu = [this] {
            Record("lobby");
            return Engine::Promise<void>::Resolved();
        };
        // The fixture has two base classes, so the cast picks the listener interface explicitly.
        // TearDown has to unregister through the same cast to name the same listener.
        Harlo::Quindle::Utils::ListenerUtils::Register(static_cast<IRuvoMatchActionListener*>(this));
        // ClientOnly is the online path, where results come from a push or a fetch. The local
        // match test switches to AuthorityAndClient for itself.
        MatchService::SetEnvironment(MatchEnvironment::ClientOnly);
        listener.LastMatchKey = "match-key-7";
    }
    // The installed lambdas capture this, so they must all be gone before the fixture is
    // destroyed. The tournament context, the environment and the local play state are static too
    // and would otherwise leak into the next test.
    void TearDown() override {
        Harlo::Quindle::Utils::ListenerUtils::Unregister(static_cast<IRuvoMatchActionListener*>(this));
        ScoreScreenHooks::MatchResultListener = saved.listener;
        ScoreScreenHooks::UpdateWithMatchResults = saved.update;
        ScoreScreenHooks::LastSelectedTournamentId = saved.tournamentId;
        ScoreScreenHooks::ApplyTournamentMatchResults = saved.apply;
        ScoreScreenHooks::SetLocalPlayerRank = saved.rank;
        ScoreScreenHooks::IncrementPlayedMatchType = saved.played;
        ScoreScreenHooks::SetLocalTournamentAsClosed = saved.closed;
        EnterScoreScreenFlow::Fetch = saved.fetch;
        // SetUp leaves this hook alone, but the local match test replaces it with a lambda that
        // captures its locals by reference, so it has to be put back as well.
        EnterScoreScreenFlow::RequestLocalRewards = saved.local;
        EnterScoreScreenFlow::LoadMainMenu = saved.menu;
        TournamentContext::SetTournamentContext(false);
        MatchService::SetEnvironment(MatchEnvironment::AuthorityOnly);
        Ruvo::Match::LocalPlayManager::ResetForTesting();
    }

    void OnMatchStartApproved(const std::string&, bool, bool) override {}
    void OnEnteredMatch() override {}
    // Reads the loading screen's state at the very moment the event arrives. The ":under-loading"
    // suffix is therefore what lets a plain comparison of strings prove whether the screen was
    // hidden before or after the event.
    void OnMatchEnded(const ClientMatchResultsResponse&, bool isLocalPlay, bool isTournament) override {
        Record(std::string(isLocalPlay ? "ended:local" : "ended:online") + (isTournament ? ":tournament" : "") +
               (GenericLoadingScreen::IsShown() ? ":under-loading" : ""));
    }

    void Record(const std::string& what) { calls.push_back(what); }
    bool Called(const std::string& what) const { return std::find(calls.begin(), calls.end(), what) != calls.end(); }
    size_t IndexOf(const std::string& what) const {
        return static_cast<size_t>(std::find(calls.begin(), calls.end(), what) - calls.begin());
    }

    // Builds a new flow for each run, destroying the one before, so cases in a loop do not share
    // flow state. The flow lives in a member rather than a local because it must survive while the
    // test steps frames, and because tests ask it GotResults() afterwards.
    Engine::Promise<void> Run() {
        flow.emplace([this](const ScoreScreenData& data) {
            Record("screen");
            shown.push_back(data);
        });
        return flow->Execute();
    }

    // Holds the hooks as they were before SetUp. decltype keeps each field's type in step with the
    // hook it stores.
    struct Saved {
        decltype(ScoreScreenHooks::MatchResultListener) listener;
        decltype(ScoreScreenHooks::UpdateWithMatchResults) update;
        decltype(ScoreScreenHooks::LastSelectedTournamentId) tournamentId;
        decltype(ScoreScreenHooks::ApplyTournamentMatchResults) apply;
        decltype(ScoreScreenHooks::SetLocalPlayerRank) rank;
        decltype(ScoreScreenHooks::IncrementPlayedMatchType) played;
        decltype(ScoreScreenHooks::SetLocalTournamentAsClosed) closed;
        decltype(EnterScoreScreenFlow::Fetch) fetch;
        decltype(EnterScoreScreenFlow::RequestLocalRewards) local;
        decltype(EnterScoreScreenFlow::LoadMainMenu) menu;
    } saved;

    Engine::Testing::TestRuntime rt;
    Ruvo::Match::MatchResultListener listener;
    // Stays pending until a test settles it, so time can be stepped while the request is in
    // flight.
    ResultsPromise fetch;
    std::optional<EnterScoreScreenFlow> flow;
    std::vector<std::string> calls;
    std::vector<std::string> requests;
    std::vector<ClientMatchResultsResponse> accountUpdates;
    std::vector<ScoreScreenData> shown;
    std::string tournamentId;
    bool localTournament = false;
    bool allPlayed = false;
};

// Covers both moments a push can arrive. Results already present are shown inside Execute itself,
// with no frame stepped; results that arrive during the wait are picked up on the next frame.
TEST_F(FlowTest, PushedResultsAreTakenWithoutARequest) {
    struct Case {
        const char* name;
        double pushAt;  // game seconds into the wait; < 0: during the match
        int framesToScreen;
    };
    for (const Case& c : {Case{"during the match", -1, 0}, Case{"at 3 s", 3.0, 1}}) {
        SCOPED_TRACE(c.name);
        calls.clear();
        shown.clear();
        requests.clear();
        // Without this the second case would find the first case's push and never wait.
        listener.LastMatchResultsResponse.reset();
        if (c.pushAt < 0) listener.LastMatchResultsResponse = Results(2);
        Engine::ScopedLogCapture log;
        auto done = Run();
        if (c.pushAt >= 0) {
            // Six steps of 0.5 s. The screen must still be empty here, which shows that the flow
            // was really waiting when the push came.
            for (int i = 0; i < 6; ++i) rt.Step(0.5);  // 3 s of game time
            EXPECT_TRUE(shown.empty());
            listener.LastMatchResultsResponse = Results(2);
        }
        // Steps zero frames in the first case and one in the second, so the exact count also
        // checks that the flow adds no delay of its own.
        rt.StepFrames(c.framesToScreen, 0.5);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].PlayerRank, 2);
        EXPECT_TRUE(done.IsResolved());
        EXPECT_TRUE(requests.empty());
        EXPECT_FALSE(log.Contains(EnterScoreScreenFlow::TimedOutWarning));
        EXPECT_FALSE(Called("lobby"));
        EXPECT_TRUE(flow->GotResults());
    }
}

// The fallback when nothing is pushed: the flow waits, warns once, then asks for the results
// itself.
TEST_F(FlowTest, WithoutAPushTheResultsAreFetchedOnceWithTheMatchKeyAndStayOnScreen) {
    Engine::ScopedLogCapture log;
    auto done = Run();
    rt.StepFrames(9, 0.5);  // 4.5 s: still waiting
    EXPECT_TRUE(requests.empty());
    // Goes from 4.5 s to 6.5 s, so the wait must run out somewhere in between.
    rt.StepFrames(4, 0.5);
    // Comparing the whole list checks two things at once: the key came from the listener, and
    // there was one request, not one per frame.
    ASSERT_EQ(requests, std::vector<std::string>{"match-key-7"});
    fetch.Resolve(Results(4, 55));
    rt.StepFrames(3, 0.5);
    ASSERT_TRUE(done.IsResolved());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].PlayerRuvoCoinsReward, 55);
    EXPECT_EQ(shown[0].PlayerRank, 4);
    ASSERT_EQ(accountUpdates.size(), 1u);
    EXPECT_EQ(accountUpdates[0].match_passes_after, 4);
    EXPECT_FALSE(Called("lobby"));
    int warnings = 0;
    // Adds the comparison as 0 or 1, which counts the lines equal to the warning. Contains alone
    // would not notice a repeated one.
    for (const auto& l : log.Sink().Lines()) warnings += l.text == EnterScoreScreenFlow::TimedOutWarning;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(Engine::Testing::HasLine(log.Sink(), Engine::LogLevel::Warning, EnterScoreScreenFlow::TimedOutWarning));
}

TEST_F(FlowTest, AFailedFetchLeavesTheAccountAndTheScreenAndLoadsTheLobby) {
    struct Case {
        const char* name;
        bool rejectLater;  // else the fetch throws at once
    };
    // The order matters: the second case replaces Fetch for the rest of the test, so the case that
    // relies on the fixture's recording Fetch has to run first.
    for (const Case& c : {Case{"rejected", true}, Case{"throws", false}}) {
        SCOPED_TRACE(c.name);
        calls.clear();
        // The promise from the case before may already be settled, so each case starts with a
        // pending one.
        fetch = ResultsPromise();
        // Throws before any promise exists. The flow has to treat this like a rejection, although
        // no promise is there to carry the error.
        if (!c.rejectLater) EnterScoreScreenFlow::Fetch = [](std::shared_ptr<MatchResultsRequest>) -> ResultsPromise {
            throw std::runtime_error("malformed");
        };
        auto done = Run();
        // 12 x 0.5 s = 6 s, past the 4.5 s at which the test above still saw the flow waiting.
        rt.StepFrames(12, 0.5);
        if (c.rejectLater) fetch.Reject(Engine::MakeError("Not authenticated"));
        rt.StepFrames(2, 0.5);
        ASSERT_TRUE(done.IsResolved());
        EXPECT_TRUE(accountUpdates.empty());
        EXPECT_TRUE(shown.empty());
        EXPECT_FALSE(flow->GotResults());
        // The lobby must come last, so the ended event checked below was sent before it.
        EXPECT_EQ(calls.back(), "lobby");
        EXPECT_TRUE(Called("ended:online"));  // the ended event still goes
        EXPECT_FALSE(GenericLoadingScreen::IsShown());
    }
}

// With the results already there the whole flow runs inside Run(), so no frames are stepped. The
// missing ":under-loading" suffix is the actual check that the loading screen was gone when the
// event was sent.
TEST_F(FlowTest, OnlineTheEndedEventComesAfterTheLoadingScreenHides) {
    listener.LastMatchResultsResponse = Results(1);
    Run();
    EXPECT_EQ(calls, (std::vector<std::string>{"account", "screen", "ended:online"}));
}

TEST_F(FlowTest, AnOnlineTournamentUpdatesTheTicketNotThePlayedCount) {
    struct Case {
        bool local;
        bool allPlayed;
        std::vector<std::string> expected;
    };
    // 6 is the sum of the three diamond fields in Results (3 + 2 + 1), 2 is its kills.
    const std::string apply = "tournament:t1:6:2";
    // The three cases add one step at a time. A tournament that is not local only gets the match
    // totals; a local one also gets its rank and played count; and once the played hook reports
    // that all matches are played, it is closed as well. All of this happens before the screen is
    // shown.
    for (const Case& c : {Case{false, false, {"account", apply, "screen", "ended:online:tournament"}},
                          Case{true, false, {"account", apply, "rank", "played", "screen", "ended:online:tournament"}},
                          Case{true, true,
                               {"account", apply, "rank", "played", "closed", "screen", "ended:online:tournament"}}}) {
        SCOPED_TRACE(c.local);
        calls.clear();
        TournamentContext::SetTournamentContext(true);
        tournamentId = "t1";
        localTournament = c.local;
        allPlayed = c.allPlayed;
        listener.LastMatchResultsResponse = Results(1);
        Run();
        EXPECT_EQ(calls, c.expected);
    }
}

// The order here is the reverse of the online one: the ended event goes out while the loading
// screen is still up, ahead of the tournament update. With no results the tournament is still
// updated, but with zero diamonds and kills, hence "t1:0:0", and neither the account nor the score
// screen is touched.
TEST_F(FlowTest, ALocalMatchWithoutRewardsEndsInTheLobbyWithTheLocalEventBeforeTheTournament) {
    // Fails both ways the rewards can be missing: a rejected request, and none pending.
    struct Case {
        const char* name;
        bool reject;
    };
    for (const Case& c : {Case{"request failed", true}, Case{"nothing pending", false}}) {
        SCOPED_TRACE(c.name);
        calls.clear();
        // One process is both authority and client here, so the flow asks for local rewards
        // through RequestLocalRewards and must never reach Fetch.
        MatchService::SetEnvironment(MatchEnvironment::AuthorityAndClient);
        TournamentContext::SetTournamentContext(true);
        tournamentId = "t1";
        // Resolving without having put any rewards in place is the "nothing pending" case: the
        // request succeeds, yet there is nothing to build results from.
        EnterScoreScreenFlow::RequestLocalRewards = [&](Engine::Promise<void> p) {
            if (c.reject)
                p.Reject(Engine::MakeError("Failed getting local play tutorial rewards"));
            else
                p.Resolve();
        };
        auto done = Run();
        rt.StepFrames(2);
        ASSERT_TRUE(done.IsResolved());
        EXPECT_EQ(calls, (std::vector<std::string>{"ended:local:under-loading", "tournament:t1:0:0", "lobby"}));
        EXPECT_TRUE(requests.empty());
        EXPECT_TRUE(accountUpdates.empty());
        EXPECT_FALSE(GenericLoadingScreen::IsShown());
    }
}

// An exception in the middle of the flow, unlike a failed fetch, skips the remaining steps:
// neither the screen nor the ended event appears in the list. The returned promise still resolves
// rather than rejects, so a caller waiting on it is not left with an error.
TEST_F(FlowTest, AStepThatThrowsIsLoggedHidesTheLoadingScreenAndLoadsTheLobby) {
    listener.LastMatchResultsResponse = Results(1);
    ScoreScreenHooks::UpdateWithMatchResults = [](const ClientMatchResultsResponse&) {
        throw std::runtime_error("account gone");
    };
    Engine::ScopedLogCapture log;
    auto done = Run();
    EXPECT_TRUE(done.IsResolved());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "account gone"));
    EXPECT_FALSE(GenericLoadingScreen::IsShown());
    EXPECT_EQ(calls, std::vector<std::string>{"lobby"});
}

// Checks the arithmetic alone, so it needs no fixture, clock or hooks.
TEST(LocalPlayResults, AreBuiltFromThePendingRewardsAndSaturate) {
    Ruvo::Match::LocalPlayTutotrialRewardsAndEndMatchData p;
    p.Xp = 10;
    p.XpFromKills = 5;
    p.RuvoCoins = 20;
    p.Rank = 3;
    p.Kills = 1;
    p.BoxTokens = 7;
    // Differs from BoxTokens on purpose: the expected tokens_after of 9 shows that the new total
    // is used and not the 7 gained.
    p.NewTokensAmount = 9;
    p.NewBoxesAmount = 2;
    p.Diamonds = 4;
    struct Case {
        int32_t xp, coins;
        int32_t xpAfter, highestCoins;
    };
    const int32_t max = std::numeric_limits<int32_t>::max();
    // First case: 100 + 10 + 5 = 115 xp and 50 + 20 = 70 coins. In the second, max - 3 + 15 and
    // max + 20 would both overflow int32_t, so the sums must stop at max instead of wrapping to a
    // negative number.
    for (const Case& c : {Case{100, 50, 115, 70}, Case{max - 3, max, max, max}}) {
        // In the braces, 8 comes back as highest_stars and 3 as match_passes_after; the final 120
        // becomes seconds_to_next_pass.
        const auto r = EnterScoreScreenFlow::BuildLocalPlayResults(p, {c.xp, c.coins, 8, 3}, "arena", 120);
        EXPECT_EQ(r.player_xp_after, c.xpAfter);
        EXPECT_EQ(r.highest_ruvo_coins, c.highestCoins);
        EXPECT_TRUE(r.had_pass);
        EXPECT_EQ(r.stars, 0);
        EXPECT_EQ(r.highest_stars, 8);
        EXPECT_EQ(r.match_passes_after, 3);
        EXPECT_EQ(r.seconds_to_next_pass, 120);
        EXPECT_EQ(r.tokens_after, 9);
        EXPECT_EQ(r.boxes_after, 2);
        EXPECT_EQ(r.match_type, "arena");
    }
    // The same saturation on the screen's side: max + 1 stays max.
    ScoreScreenData d;
    d.DiamondsCollected = max;
    d.DiamondsFromKills = 1;
    EXPECT_EQ(d.TotalDiamonds(), max);
}

}  // namespace

// A composed dedicated server whose server link goes down during the fight of a battle_royale
// with one human slot (played by its bot brain, so it is submitted as a human): when the link
// comes back (the backend disconnected it, or the backend process was restarted on the same
// ports) the results and the per-human calls reach the backend exactly once, after a new
// "auth", and the process quits with status 0; when the backend is gone for good the quit
// waits for the delivery window, logs the lost results with the match's id and exits with a
// failure status.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Base64.h"
#include "engine/core/Time.h"
#include "match/core/EndMatchFlows.h"
#include "match/core/MatchManager.h"
#include "tests/match/composition/ComposedServerFixture.h"

namespace Ruvo::Testing {
namespace {

using Ruvo::Match::MatchManager;
using nlohmann::json;

const char* kOneHumanConfig = R"({"seed":5,"match_type":"battle_royale","player_count":1,"max_players":4,
  "players":[{"id":"acc-1","secret":"LINK-DROP-SECRET-1","name":"Ann","team_id":0,"stars":120,"metadata":{"ruvan":"blaze"}}]})";

struct LinkDropCase {
    const char* Name;
    // A mode of the backend's disconnect control; null: the backend process is killed.
    const char* DisconnectMode;
    // Game seconds after the drop (or after the match's end) at which the killed backend is
    // started again on the same ports (negative: never).
    double RestartAfterSeconds;
    bool RestartCountsFromTheEnd = false;
};

class ResultsOverADroppedLinkTest : public ComposedServerFixture,
                                    public ::testing::WithParamInterface<LinkDropCase> {
protected:
    // One frame, giving the backend a moment (real time, ending as soon as I/O is ready).
    void Frame(double dt = 0.1) {
        rt.Step(dt);
        if (waitOn) waitOn->PollFor(0.005);
    }
    // Frames until `done`, bounded by real seconds.
    bool FramesUntil(const std::function<bool()>& done, double realSeconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Frame();
        }
        return true;
    }
    static json Decode(const json& arg) { return json::parse(*Engine::Base64::Decode(arg.get<std::string>())); }
};

TEST_P(ResultsOverADroppedLinkTest, ResultsAndCallsArriveOnceAfterANewAuthOrTheProcessFails) {
    const LinkDropCase c = GetParam();
    StartServer("link-drop");
    backend->Post("/__test/link/initialize_game", {{"config", kOneHumanConfig}});
    ASSERT_TRUE(PumpUntil([] { return MatchManager::Current() && MatchManager::Current()->DidAuthorityFlowStart; }));
    MatchManager* manager = MatchManager::Current();
    ASSERT_TRUE(FramesUntil([&] { return manager->MatchFightingEnabled; }, 30.0));

    // The drop, during the fight.
    if (c.DisconnectMode)
        ASSERT_EQ(backend->Post("/__test/disconnect", {{"server", "link"}, {"nsp", "/"}, {"mode", c.DisconnectMode}})["count"], 1);
    else
        backend->Kill();
    const double droppedAt = Engine::Time::GameTime();
    bool restarted = false;
    double endedAt = -1.0;
    ASSERT_TRUE(FramesUntil(
        [&] {
            if (endedAt < 0 && manager->MatchEnded()) endedAt = Engine::Time::GameTime();
            const double from = c.RestartCountsFromTheEnd ? endedAt : droppedAt;
            if (!c.DisconnectMode && !restarted && c.RestartAfterSeconds >= 0 && from >= 0 &&
                Engine::Time::GameTime() - from >= c.RestartAfterSeconds) {
                std::string error;
                EXPECT_TRUE(backend->Restart(&error)) << error;
                restarted = true;
            }
            return _quits > 0;
        },
        120.0));
    ASSERT_GE(endedAt, 0.0);
    EXPECT_GT(endedAt, droppedAt);
    // Every submission the match made ("Going to submit match results: ..." each).
    int submissions = 0;
    for (const auto& line : log.Sink().Lines())
        if (line.text.rfind("Going to submit match results: ", 0) == 0) ++submissions;
    ASSERT_GT(submissions, 0);

    if (c.DisconnectMode == nullptr && c.RestartAfterSeconds < 0) {
        // Gone for good: the quit waited for the window, the loss is an error naming the match.
        EXPECT_EQ(_quitExitCode, Ruvo::Match::BaseEndMatchFlow::RESULTS_NOT_DELIVERED_EXIT_CODE);
        EXPECT_GE(_quitAt - endedAt, Ruvo::Match::BaseEndMatchFlow::AUTHORITY_DELAY_BEFORE_SERVER_QUIT +
                                         Ruvo::Match::BaseEndMatchFlow::RESULTS_DELIVERY_WINDOW_SECONDS - 0.5);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "the results of match 1 (battle_royale) could not be sent"));
        EXPECT_TRUE(log.Contains("Ending process..."));
        return;
    }

    EXPECT_EQ(_quitExitCode, 0);
    EXPECT_NEAR(_quitAt - endedAt, Ruvo::Match::BaseEndMatchFlow::AUTHORITY_DELAY_BEFORE_SERVER_QUIT, 0.5);
    EXPECT_FALSE(log.Contains(Engine::LogLevel::Error, "could not be sent"));
    EXPECT_FALSE(log.Contains("Not connected to serverlink"));
    // Down at the end: the link kept the results until it was back.
    if (c.RestartCountsFromTheEnd)
        EXPECT_TRUE(log.Contains("keeping the results of match 1 (battle_royale) until it is back"));
    // What the backend (the restarted one: only what it received itself) got on the link, in order.
    const json events = backend->Get("/__test/received", {{"server", "link"}, {"kind", "event"}});
    int lastAuth = -1, firstResults = -1, auths = 0, results = 0;
    std::map<std::string, int> resultsByAccount, calls;
    for (int i = 0; i < static_cast<int>(events.size()); ++i) {
        const std::string name = events[i]["event"];
        if (name == "auth") {
            lastAuth = i;
            ++auths;
        } else if (name == "match_results") {
            if (firstResults < 0) firstResults = i;
            ++results;
            const json sent = Decode(events[i]["args"][0]);
            for (const auto& r : sent["PlayerResults"]) ++resultsByAccount[r["AccountId"].get<std::string>()];
        } else if (name == "call") {
            const json call = Decode(events[i]["args"][0]);
            if (call["ep"] == "apply_player_match_results" || call["ep"] == "modify_skill_points") {
                ++calls[call["ep"]];
                EXPECT_EQ(json::parse(call["body"].get<std::string>())["account_id"], "acc-1");
            }
        }
    }
    EXPECT_EQ(auths, c.DisconnectMode ? 2 : 1);
    ASSERT_GE(firstResults, 0);
    EXPECT_LT(lastAuth, firstResults) << "results went before the new auth";
    // Each submission exactly once, and each player in at most one of them (bots ranked when
    // they died are not submitted), the human in one.
    EXPECT_EQ(results, submissions);
    EXPECT_EQ(resultsByAccount["acc-1"], 1);
    for (const auto& [account, n] : resultsByAccount) EXPECT_EQ(n, 1) << account;
    EXPECT_EQ(calls["apply_player_match_results"], 1);
    EXPECT_EQ(calls["modify_skill_points"], 1);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, ResultsOverADroppedLinkTest,
    ::testing::Values(LinkDropCase{"BackendDisconnectsTheLink", "namespace", -1.0},
                      LinkDropCase{"BackendRestartedOnTheSameAddress", nullptr, 4.0},
                      LinkDropCase{"BackendBackOnlyAfterTheEnd", nullptr, 5.0, true},
                      LinkDropCase{"BackendGoneForGood", nullptr, -1.0}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace Ruvo::Testing

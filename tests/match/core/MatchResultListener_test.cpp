// The backend's match notifications on the phone, with and without a running match.
#include <gtest/gtest.h>

#include "backend/lobby/messages/MatchMessages.h"
#include "match/core/MatchResultListener.h"
#include "shell/reset/AppResetManager.h"
#include "tests/match/core/ClientMatchFixture.h"

using Ruvo::Helpers::AppResetManager;
using Ruvo::Match::ClientMatchResultsGenericMessage;
using Ruvo::Match::MatchResultListener;

namespace {

// Calls the listener's handlers directly with messages built here, so no connection is involved.
// The running match, the clock, the popup and the captured log come from the base fixture, and the
// tests judge the listener by what it leaves in them.
class MatchResultListenerTest : public Ruvo::Testing::ClientMatchFixture {
protected:
    void TearDown() override { AppResetManager::ResetProcessState(); }
    void Results(int coins = 10) {
        ClientMatchResultsGenericMessage m;
        m.match_type = "battle_royale";
        m.ruvo_coins = coins;
        listener.OnQuindleMessage(m);
    }
    void Finished(const std::string& reason) {
        Harlo::Quindle::Lobby::MatchFinishedEvent e;
        e.reason = reason;
        listener.OnQuindleMatchFinished(e);
    }
    // Counts log lines over the whole test so far, so a test that loops over several matches must
    // compare it with the count taken before its round.
    size_t Acted() { return log.Sink().CountContaining("MatchManager: Removing the match, reason 2"); }
    MatchResultListener listener;
};

}  // namespace

// The text of the reason alone decides: "No servers available" asks for an application reset and
// shows the popup even with no match running, while another reason outside a match is just logged.
TEST_F(MatchResultListenerTest, NoServersResetsTheApplicationInOrOutOfAMatchOtherReasonsOnlyLeaveAMatch) {
    MakePopup();
    Finished("backend restarted");
    EXPECT_FALSE(AppResetManager::ResetRequested());
    EXPECT_TRUE(log.Contains("Match finished, reason: backend restarted"));
    Finished("No servers available");
    EXPECT_TRUE(AppResetManager::ResetRequested());
    EXPECT_EQ(PopupTitle(), "No servers");
    EXPECT_EQ(PopupText(), "Please try again later");

    // The first half left the reset request set. Without clearing it, the last check could not
    // tell whether the in-match event had asked for a reset.
    AppResetManager::ResetProcessState();
    StartClientMatch("battle_royale");
    Finished("backend restarted");
    EXPECT_EQ(Leaves(), 1u);
    EXPECT_TRUE(log.Contains("MatchManager: Removing the match, reason 6"));  // QuindleQuit
    EXPECT_FALSE(AppResetManager::ResetRequested());
}

TEST_F(MatchResultListenerTest, ANewMatchClearsThePreviousResultsAndResultsOutsideAMatchAreOnlyKept) {
    Results(33);
    ASSERT_TRUE(listener.LastMatchResultsResponse);
    EXPECT_EQ(listener.LastMatchResultsResponse->ruvo_coins, 33);
    Harlo::Quindle::Lobby::MatchStartedEvent started;
    started.match_key = "match-9";
    listener.OnQuindleMatchStarted(started);
    EXPECT_FALSE(listener.LastMatchResultsResponse);
    EXPECT_EQ(listener.LastMatchKey, "match-9");
}

TEST_F(MatchResultListenerTest, LateResultsOfThePreviousMatchLeaveALivingPlayerInTheNewOne) {
    StartClientMatch("battle_royale");
    // The results arrive while the local player is alive, so they are stored but neither end the
    // match nor start spectating. The ten seconds that follow give a delayed exit time to show
    // itself.
    Results(5);
    EXPECT_TRUE(listener.LastMatchResultsResponse);
    Advance(10.0);
    EXPECT_EQ(Leaves(), 0u);
    EXPECT_FALSE(manager->IsSpectateMode);
    EXPECT_TRUE(log.Contains("arrived while the local player still plays"));
}

TEST_F(MatchResultListenerTest, ResultsAfterTheEndActNoEarlierThanTheExitDelayAndTheSceneLoadsOnce) {
    struct Case {
        double arriveAfterEnd;
        double actAfterArrival;
    };
    // The exit delay is 3.5 s after the end. Results arriving at 1.0 s wait the remaining 2.5 s,
    // and results arriving at 5.0 s are already past it and act within the same call.
    for (const Case& c : {Case{1.0, 2.5}, Case{5.0, 0.0}}) {
        SCOPED_TRACE(c.arriveAfterEnd);
        const size_t leavesBefore = Leaves();
        const size_t actedBefore = Acted();
        StartClientMatch("battle_royale");
        EndMatch(0);
        Advance(c.arriveAfterEnd, 0.05);
        Results();
        if (c.actAfterArrival > 0) {
            // For the first case this checks at 1.0 + 2.4 = 3.4 s, just before the delay ends, and
            // the next advance checks at 3.6 s. The 0.05 s steps keep the frame length well inside
            // that margin.
            Advance(c.actAfterArrival - 0.1, 0.05);
            EXPECT_EQ(Acted(), actedBefore) << "acted too early";
            Advance(0.2, 0.05);
        }
        EXPECT_EQ(Acted(), actedBefore + 1);
        Advance(6.0, 0.5);
        EXPECT_EQ(Leaves(), leavesBefore + 1);  // the 3.5 s exit and the results load one scene
        // The next round starts a match of its own, so this one's manager is destroyed and a frame
        // stepped before it.
        Engine::Destroy(&manager->GetGameObject());
        rt.Step();
    }
}

TEST_F(MatchResultListenerTest, ADeadPlayerSpectatesWhereTheMatchAllowsItAndLeavesWhereItDoesNot) {
    struct Case {
        std::string type;
        bool spectates;
    };
    for (const Case& c : {Case{"battle_royale", true}, Case{"practice", false}, Case{"base_busters", false}}) {
        SCOPED_TRACE(c.type);
        const size_t before = Leaves();
        StartClientMatch(c.type);
        // With the player dead the results act at once, with no time advanced: a battle royale
        // turns to spectating and stays, and the other two types leave, which adds one to the
        // count.
        local->alive = false;
        Results();
        EXPECT_EQ(manager->IsSpectateMode, c.spectates);
        EXPECT_EQ(Leaves(), before + (c.spectates ? 0 : 1));
        Engine::Destroy(&manager->GetGameObject());
        rt.Step();
    }
}

// The road from matchmaking to the match server, driven by the backend's match events as the
// listener registry delivers them.
#include <gtest/gtest.h>

#include "backend/listeners/IQuindleMatchHandler.h"
#include "backend/lobby/messages/MatchMessages.h"
#include "backend/utils/ListenerUtils.h"
#include "contracts/shell/ClientStartupHooks.h"
#include "match/core/MatchService.h"
#include "match/core/data/BackendAttacksDataStore.h"
#include "match/core/data/BackendRuvanDataStore.h"
#include "match/core/data/BackendTables.h"
#include "match/core/data/ConnectToRemoteServerFlow.h"
#include "match/core/data/MatchContext.h"
#include "shell/reset/AppResetManager.h"
#include "tests/match/core/ClientRoadFixture.h"

using Harlo::Quindle::Lobby::IQuindleMatchHandler;
using Harlo::Quindle::Lobby::MatchPendingData;
using Harlo::Quindle::Lobby::MatchStartedEvent;
using Harlo::Quindle::Utils::ListenerUtils;
using Ruvo::Helpers::AppResetManager;
using Ruvo::Infrastructure::Services::MatchContext;

namespace {

// Sends match events through the listener registry, as the backend would, so a flow receives them
// only while it is registered. The registered count therefore tells whether a flow is still
// waiting.
class ConnectFlowTest : public Ruvo::Testing::ClientRoadFixture {
protected:
    void TearDown() override { AppResetManager::ResetProcessState(); }

    static void Pending() {
        ListenerUtils::ExecuteListener<IQuindleMatchHandler>(
            [](IQuindleMatchHandler& h) { h.OnQuindleMatchStartRequested(MatchPendingData{false, "coin_rush"}); });
    }
    // Port and secret decide whether the address is accepted, and the seed tells one event from
    // another; the other values are the same for all tests.
    static void Started(int port, const std::string& secret, int seed = 12) {
        MatchStartedEvent e;
        e.match_key = "match-1";
        e.match_attrs.game_type = "coin_rush";
        e.match_attrs.layout_seed = seed;
        e.match_attrs.host = "127.0.0.1";
        e.match_attrs.port = port;
        e.match_attrs.secret = secret;
        ListenerUtils::ExecuteListener<IQuindleMatchHandler>([&](IQuindleMatchHandler& h) { h.OnQuindleMatchStarted(e); });
    }
};

}  // namespace

TEST_F(ConnectFlowTest, APendingStartAloneLeavesTheFlowWaitingAndRegistered) {
    auto flow = ConnectToRemoteServerFlow::Create(false);
    auto done = flow->Execute();
    EXPECT_TRUE(log.Contains("ConnectToRemoteServerFlow: Executing..."));
    Pending();
    // A pending start sets no deadline that falls within this time: the flow goes on waiting for
    // the real start.
    Advance(30.0, 0.5);
    EXPECT_TRUE(log.Contains("ConnectToRemoteServerFlow: Got pending start message"));
    EXPECT_FALSE(log.Contains("Got match starting message"));
    EXPECT_TRUE(done.IsPending());
    EXPECT_EQ(ListenerUtils::RegisteredCount<IQuindleMatchHandler>(), 1u);
    // The match type is recorded when the match starts; the pending event names a type too but
    // leaves the record alone.
    EXPECT_FALSE(MatchContext::IsLastStartedMatchTypeIdSet());
}

TEST_F(ConnectFlowTest, UnsupportedEventsAreLoggedByTheRegistryAndTheFlowWaitsOn) {
    auto flow = ConnectToRemoteServerFlow::Create(false);
    auto done = flow->Execute();
    // The flow answers this event with an error. The registry catches and logs it under the
    // listener's name, so the flow neither ends nor loses its registration.
    ListenerUtils::ExecuteListener<IQuindleMatchHandler>([](IQuindleMatchHandler& h) {
        h.OnMatchSearchFailed(Harlo::Quindle::Lobby::QuindleResponseStatus::STATUS_GENERAL_ERROR);
    });
    EXPECT_TRUE(log.Contains("Regular object Listener ConnectToRemoteServerFlow for IQuindleMatchHandler returned an error"));
    EXPECT_TRUE(done.IsPending());
    EXPECT_FALSE(flow->HasEnded());
}

TEST_F(ConnectFlowTest, ANewerFlowWithdrawsAnOlderOneStillWaitingSoOnlyOneTakesTheMatch) {
    auto stale = ConnectToRemoteServerFlow::Create(false);
    auto staleDone = stale->Execute();
    Pending();  // the old matchmaking got as far as a pending start and then nothing
    auto fresh = ConnectToRemoteServerFlow::Create(true);
    auto freshDone = fresh->Execute();
    // The withdrawn flow resolves its promise, so whoever waits on it is released instead of
    // hanging. It is also unregistered, or both flows would take the next start.
    EXPECT_TRUE(staleDone.IsResolved());
    EXPECT_TRUE(stale->HasEnded());
    EXPECT_EQ(ListenerUtils::RegisteredCount<IQuindleMatchHandler>(), 1u);
    EXPECT_EQ(ConnectToRemoteServerFlow::RunningFlowCount(), 1u);
    // Port 0 is no usable address, but that does not matter here: the flow notes the event before
    // the address is judged.
    Started(0, "S3CRET-VALUE");
    EXPECT_FALSE(stale->GotMatchStarted());
    EXPECT_TRUE(fresh->GotMatchStarted());
    // The tournament flag comes from Create(true) of the newer flow; the event itself carries no
    // such flag here.
    EXPECT_TRUE(MatchContext::LastStartedMatchIsTournament());
}

TEST_F(ConnectFlowTest, AMatchStartedWithoutPendingStartRecordsTheMatchAndRefusesABadAddressWithAReset) {
    struct Case {
        int port;
        std::string secret;
    };
    // Each case breaks one thing: port 0 is unusable, 70000 is above the highest port, 65535, and
    // the last has a good port but an empty secret.
    for (const Case& c : {Case{0, "S3CRET-VALUE"}, Case{70000, "S3CRET-VALUE"}, Case{7777, ""}}) {
        SCOPED_TRACE(std::to_string(c.port) + " '" + c.secret + "'");
        MakePopup();
        auto flow = ConnectToRemoteServerFlow::Create(false);
        auto done = flow->Execute();
        Started(c.port, c.secret);
        ASSERT_TRUE(done.IsResolved());
        // The type and the seed are recorded even though the address is then refused.
        EXPECT_EQ(MatchContext::LastStartedMatchTypeId(), "coin_rush");
        EXPECT_EQ(MatchContext::LastArenaLayoutSeed(), 12);
        EXPECT_TRUE(log.Contains("ConnectToRemoteServerFlow: Client is ready to connect"));
        // The loading screen was up: the player is told and the application starts again.
        EXPECT_TRUE(AppResetManager::ResetRequested());
        EXPECT_TRUE(PopupOpen());
        EXPECT_EQ(PopupText(), "Invalid match server address or secret");
        EXPECT_TRUE(flow->ConnectData().hostname.empty());  // nothing was handed on
        EXPECT_EQ(ListenerUtils::RegisteredCount<IQuindleMatchHandler>(), 0u);
        // The reset request is process-wide, so it is cleared before the next round, which would
        // otherwise find it already set.
        AppResetManager::ResetProcessState();
    }
    // The secret must stay out of the log, also when the address is refused.
    EXPECT_FALSE(log.Contains("S3CRET-VALUE"));
}

TEST_F(ConnectFlowTest, ADuplicateMatchStartedIsLoggedAndTheLatestEventIsKept) {
    // A promise that is never settled holds the flow after the first event; otherwise it would
    // have moved on before the second one could reach it.
    ClientStartupHooks::IsConnectingToMatchAllowedPromise = [] { return Engine::Promise<void>(); };  // held
    auto flow = ConnectToRemoteServerFlow::Create(false);
    flow->Execute();
    Started(7777, "FIRST-SECRET", 1);
    Started(7777, "SECOND-SECRET", 2);
    EXPECT_TRUE(log.Contains("ConnectToRemoteServerFlow: Duplicate MatchStartedEvent event in flow"));
    EXPECT_EQ(MatchContext::LastArenaLayoutSeed(), 1);  // recorded once, from the first
    // The duplicate is reported without its secret.
    EXPECT_FALSE(log.Contains("SECOND-SECRET"));
}

TEST_F(ConnectFlowTest, AFailingStartUpEndsTheFlowQuietlyBeforeAnythingIsShown) {
    // The failure comes before the loading screen, so the flow's promise resolves, no reset is
    // requested and the listener is withdrawn. A bad address, found later, does lead to a reset.
    ClientStartupHooks::IsConnectingToMatchAllowedPromise = [] {
        return Engine::Promise<void>::Rejected("start-up failed");
    };
    auto flow = ConnectToRemoteServerFlow::Create(false);
    auto done = flow->Execute();
    Started(7777, "S3CRET-VALUE");
    EXPECT_TRUE(done.IsResolved());
    EXPECT_FALSE(AppResetManager::ResetRequested());
    EXPECT_FALSE(log.Contains("Client is ready to connect"));
    EXPECT_EQ(ListenerUtils::RegisteredCount<IQuindleMatchHandler>(), 0u);
}

TEST_F(ConnectFlowTest, TheTablesAreQueriedOnlyWhenTheCharacterContentIsMissing) {
    std::vector<std::string> queries;
    // The route records the query and leaves it unanswered, so a flow that needs the tables stops
    // there and can be examined.
    Ruvo::Data::BackendTables::SetRouteForTesting([&](const std::string& query, Ruvo::Data::BackendFetch) {
        queries.push_back(query);
        return Engine::Promise<Ruvo::Data::BackendTableReply>();  // never answered
    });
    int economyLoads = 0;
    MatchAccountHooks::LoadRuvanLevelEconomy = [&] {
        ++economyLoads;
        return Engine::Promise<void>();
    };
    for (bool loaded : {true, false}) {
        SCOPED_TRACE(loaded);
        // The queries are cleared for each round, but `economyLoads` runs on: it is 0 after the
        // round with loaded content and 1 after the round without.
        queries.clear();
        ClientStartupHooks::IsRuvanAndWeaponContentLoaded = [loaded] { return loaded; };
        auto flow = ConnectToRemoteServerFlow::Create(false);
        flow->Execute();
        EXPECT_EQ(queries.empty(), loaded);
        EXPECT_EQ(economyLoads, loaded ? 0 : 1);
        EXPECT_FALSE(flow->HasEnded());
    }
    EXPECT_NE(std::find(queries.begin(), queries.end(), "from attacks_data"), queries.end());
    // The route refers to local variables, so it goes before they do. The unanswered loads would
    // stay pending in the stores and later calls would join them, so both stores are reset.
    Ruvo::Data::BackendTables::SetRouteForTesting(nullptr);
    Ruvo::Data::BackendRuvanDataStore::ResetForTesting();
    Ruvo::Data::BackendAttacksDataStore::ResetForTesting();
}

TEST_F(ConnectFlowTest, AServerThatNeverAnswersEndsInAResetWithTheReasonAndTheMatchIsKeptForAReconnect) {
    MakePopup();
    auto flow = ConnectToRemoteServerFlow::Create(false);
    auto done = flow->Execute();
    // Port 9 is a valid number, so the address passes the check and the flow really tries to
    // connect.
    Started(9, "S3CRET-VALUE");  // nothing listens there
    EXPECT_TRUE(Ruvo::Match::MatchService::EnvironmentIsClientOnly());
    // One frame is run before the network service is looked up.
    rt.Step();
    auto* service = Ruvo::Match::Networking::MatchNetworkService::Instance();
    ASSERT_NE(service, nullptr);
    ASSERT_TRUE(service->LastMatchStarted());
    // The service keeps the start event, which is what a later reconnect needs.
    EXPECT_EQ(service->LastMatchStarted()->port, 9);
    // Runs until the flow gives up, but for at most 900 frames of 1/30 s, or 30 s of game time, so
    // a missing timeout fails the test instead of hanging it.
    for (int i = 0; i < 900 && done.IsPending(); ++i) rt.Step(1.0 / 30.0);
    ASSERT_TRUE(done.IsResolved());
    EXPECT_TRUE(AppResetManager::ResetRequested());
    EXPECT_EQ(PopupTitle(), "Restart required!");
    EXPECT_EQ(PopupText(), "Timeout trying to connect");
    EXPECT_FALSE(log.Contains("S3CRET-VALUE"));
}

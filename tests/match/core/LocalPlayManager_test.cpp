// Local play's configuration, its start refusals and, against the dev backend's lobby, the
// tutorial data and the rewards of a local match.
#include <gtest/gtest.h>

#include "backend/listeners/IQuindleMatchHandler.h"
#include "engine/core/Handle.h"
#include "backend/utils/ListenerUtils.h"
#include "contracts/account/AccountHooks.h"
#include "contracts/account/MatchAccountHooks.h"
#include "match/core/LocalPlayManager.h"
#include "match/core/MatchSettingsStore.h"
#include "match/core/data/MatchContext.h"
#include "tests/backend/lobby/LobbyFixture.h"
#include "tests/match/core/ClientRoadFixture.h"

using Ruvo::Infrastructure::Services::MatchContext;
using Ruvo::Match::LocalPlayManager;

namespace {

// The account name hook is replaced because the local player's name in the configuration is taken
// from it; the first test expects "Tester" back.
class LocalPlayConfigTest : public Ruvo::Testing::ClientRoadFixture {
protected:
    void SetUp() override { AccountHooks::AccountName = [] { return std::string("Tester"); }; }
};

}  // namespace

TEST_F(LocalPlayConfigTest, TrainingKeepsTheBuiltInRowsAndTheOneSlotIsTheLocalPlayer) {
    LocalPlayManager::CreateMatchConfig("training", false, "kappa", "kappa_gold");
    const auto& config = LocalPlayManager::MatchConfig();
    EXPECT_EQ(config.match_type, "training");
    EXPECT_FALSE(config.match_metadata.is_tournament);
    EXPECT_EQ(config.match_attributes.layout_seed, 0);
    ASSERT_EQ(config.players.size(), 1u);
    EXPECT_EQ(config.players[0].id, "local_play_account_id_123");
    EXPECT_EQ(config.players[0].name, "Tester");
    EXPECT_EQ(config.players[0].metadata.ruvan, "kappa");
    EXPECT_EQ(config.players[0].metadata.skin_id, "kappa_gold");
    EXPECT_EQ(config.players[0].secret, LocalPlayManager::LocalPlaySecret);
    EXPECT_EQ(LocalPlayManager::LocalPlaySecret.size(), 17u);
    EXPECT_FLOAT_EQ(config.GetMatchSettings("training", false).respawn_cooldown, 3.0f);
}

TEST_F(LocalPlayConfigTest, AMatchTypeWithoutItsLocalPlayRowIsRefusedByNameAndNothingStaysStarting) {
    // Set by hand to the state a running start would leave, so the false expected after the
    // refusal proves that CreateMatchConfig itself clears the flag and not that it was never set.
    LocalPlayManager::IsMatchStartingOrActive = true;
    try {
        LocalPlayManager::CreateMatchConfig("battle_royale", true, "kappa", "");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("battle_royale"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(LocalPlayManager::IsMatchStartingOrActive);

    // Through the start: the promise rejects after the delay, the player stays where it was.
    int entered = 0;
    MatchAccountHooks::UserEnteredMatch = [&] { ++entered; };
    // The 0.5 is the delay in seconds before the configuration is attempted. Until it has passed
    // the start counts as under way: the flag is true and the entered hook has already run once,
    // although this match type will be refused. Advancing 0.6 s gets past the delay and brings the
    // rejection.
    auto p = LocalPlayManager::StartLocalPlay("battle_royale", false, "kappa", "", 0.5f, std::nullopt, false);
    EXPECT_TRUE(LocalPlayManager::IsMatchStartingOrActive);
    EXPECT_EQ(entered, 1);
    Advance(0.6);
    ASSERT_TRUE(p.IsRejected());
    EXPECT_FALSE(LocalPlayManager::IsMatchStartingOrActive);
    // A refused start must leave no waiting promise behind, or a later match end would find a
    // local play that never took place.
    EXPECT_FALSE(LocalPlayManager::HasPendingLocalPlay());
    // The log is searched for the secret after a failed start as well, since error paths tend to
    // print the configuration they failed on.
    EXPECT_FALSE(log.Contains(LocalPlayManager::LocalPlaySecret));
}

TEST_F(LocalPlayConfigTest, PendingRewardsAreTakenOnceAndTrainingLeavesToTheCharacterScreen) {
    // With no match played there is nothing to take, and the getter returns an empty value instead
    // of failing.
    EXPECT_FALSE(LocalPlayManager::GetPendingRewardsAndEndMatchData());
    // A shop training resolves without loading anything; leaving any other match by hand is refused.
    auto shop = LocalPlayManager::StartLocalPlay("training", false, "kappa", "", 1000.0f, std::nullopt, true);
    LocalPlayManager::HandleMatchEndedTransitionBackToLobby(true, {});
    EXPECT_TRUE(shop.IsResolved());
    auto tutorial = LocalPlayManager::StartLocalPlay("battle_royale", false, "kappa", "", 1000.0f, std::nullopt, false);
    // The refusal shows in two places: the caller gets a logic_error, and the promise of the
    // waiting start is rejected too, so whoever waits on it is not left hanging.
    EXPECT_THROW(LocalPlayManager::HandleMatchEndedTransitionBackToLobby(true, {}), std::logic_error);
    ASSERT_TRUE(tutorial.IsRejected());
    EXPECT_EQ(Engine::ErrorMessage(tutorial.GetError()), "Unhandled flow");
}

namespace {

// Runs the manager against the dev backend's lobby with scripted replies. The coin pool hooks are
// redirected to the pool field, whatever match type they are asked for, so a test can read what a
// reward took out of it. The completion listener is a member of the fixture and is registered by
// address, which is why TearDown must unregister it before the fixture is destroyed.
class LocalPlayLobbyTest : public Harlo::Quindle::Testing::LobbyFixture {
protected:
    void SetUp() override {
        LobbyFixture::SetUp();
        Ruvo::Match::InstallNetworkQueries();
        ConnectAndAuthenticate();
        // The hooks are static and outlive the test, so the current ones are kept before they are
        // overwritten and put back in TearDown.
        savedGet = MatchAccountHooks::GetMatchTypeCoinPool;
        savedSet = MatchAccountHooks::SetCoinPool;
        MatchAccountHooks::GetMatchTypeCoinPool = [this](const std::string&) { return pool; };
        MatchAccountHooks::SetCoinPool = [this](const std::string&, int coins) { pool = coins; };
        Harlo::Quindle::Utils::ListenerUtils::Register(&completed);
    }
    void TearDown() override {
        Harlo::Quindle::Utils::ListenerUtils::Unregister(&completed);
        MatchAccountHooks::GetMatchTypeCoinPool = savedGet;
        MatchAccountHooks::SetCoinPool = savedSet;
        // The manager's state is static as well; without this reset the tutorial counters and
        // stored rewards of one test would carry over into the next.
        LocalPlayManager::ResetForTesting();
    }
    // Scripts a single reply for the "call" endpoint, so it has to be set up right before the
    // request it is meant for; a later request gets the backend's plain answer.
    void NextCallReplies(const nlohmann::json& reply) { Script("call", nlohmann::json::array({{{"mode", "reply"}, {"reply", reply}}})); }
    // Hands a pending promise to the manager, which settles it when the lobby's reply arrives, and
    // steps until then. If that never happens the expectation fails and the promise comes back
    // still pending, so callers check its state before using it.
    Engine::Promise<void> Rewards() {
        Engine::Promise<void> p;
        LocalPlayManager::GetMatchRewards(p);
        EXPECT_TRUE(Until([&] { return !p.IsPending(); }));
        return p;
    }
    // Counts the announcements, since the test needs to tell one from two and not just whether one
    // came.
    struct Completed : Ruvo::Match::ILocalPlayAllMatchesCompletedListener {
        int count = 0;
        void OnLocalPlayAllMatchesCompleted() override { ++count; }
    } completed;
    int pool = 40;
    decltype(MatchAccountHooks::GetMatchTypeCoinPool) savedGet;
    decltype(MatchAccountHooks::SetCoinPool) savedSet;
};

}  // namespace

TEST_F(LocalPlayLobbyTest, TheRewardsRequestCarriesTheResultAndTheLastTutorialMatchIsAnnouncedOnce) {
    NextCallReplies({{"status", 0},
                     {"max_tutorial_matches", 3},
                     {"tutorial_matches_left", 1},
                     {"matches_left_to_force_loading_ruvans", 0},
                     {"tutorial_end_xp_level", 4},
                     {"did_complete_all_local_tournaments", true}});
    auto init = LocalPlayManager::Initialize();
    ASSERT_TRUE(Until([&] { return !init.IsPending(); }));
    ASSERT_TRUE(init.IsResolved()) << Engine::ErrorMessage(init.GetError());
    EXPECT_EQ(LocalPlayManager::TutorialMatchesLeft(), 1);
    // Completed matches are derived from the reply: 3 at most minus 1 left gives 2.
    EXPECT_EQ(LocalPlayManager::TutorialMatchesCompleted(), 2);

    // The rewards request takes its match type from the started match and its currency, rank and
    // kills from the last match data, in that order: 25, 2 and 4. Both must be set before
    // Rewards() builds the request.
    MatchContext::SetStartedMatchTypeData("battle_royale", false, 0);
    LocalPlayManager::SetLocalPlayerLastMatchData(25, 2, 4);
    NextCallReplies({{"status", 0}, {"ruvo_coins", 55}, {"xp", 9}, {"new_boxes_amount", 1}});
    auto first = Rewards();
    ASSERT_TRUE(first.IsResolved());
    // Taken after the reply has arrived; the tutorial data request is in this list too, so the
    // rewards request is the last entry.
    const auto calls = ReceivedPayloads("call");
    // The body travels as a JSON text inside the JSON payload and needs a second parse before its
    // fields can be read.
    const nlohmann::json body = nlohmann::json::parse(calls.back()["body"].get<std::string>());
    EXPECT_EQ(calls.back()["ep"], "get_local_play_tutorial_rewards");
    EXPECT_EQ(body["rank"], 2);
    EXPECT_EQ(body["kills"], 4);
    EXPECT_EQ(body["collected_currency"], 25);
    EXPECT_EQ(body["match_type"], "battle_royale");
    EXPECT_EQ(body["tournament_id"], "");
    // The successful reply lowers the count from 1 to 0, and reaching 0 is what triggers the
    // announcement checked next.
    EXPECT_EQ(LocalPlayManager::TutorialMatchesLeft(), 0);
    EXPECT_EQ(completed.count, 1);
    EXPECT_EQ(pool, 0);  // 40 - 55, not below 0
    // The stored result joins two sources: rank and kills come from the local match data, coins
    // and boxes from the reply. Taking it empties the store, so the second call below finds
    // nothing.
    auto rewards = LocalPlayManager::GetPendingRewardsAndEndMatchData();
    ASSERT_TRUE(rewards);
    EXPECT_EQ(rewards->Rank, 2);
    EXPECT_EQ(rewards->Kills, 4);
    EXPECT_EQ(rewards->RuvoCoins, 55);
    EXPECT_EQ(rewards->NewBoxesAmount, 1);
    EXPECT_FALSE(LocalPlayManager::GetPendingRewardsAndEndMatchData());

    auto second = Rewards();  // the dev backend's plain answer: no coins
    ASSERT_TRUE(second.IsResolved());
    // The count goes on below zero, from 0 to -1, and the listener stays at one call: the
    // announcement belongs to the step that reaches 0, not to every count that is no longer
    // positive.
    EXPECT_EQ(LocalPlayManager::TutorialMatchesLeft(), -1);
    EXPECT_EQ(completed.count, 1);
}

TEST_F(LocalPlayLobbyTest, AFailedRewardsReplyRejectsTheWaitingPromiseAndStoresNothing) {
    MatchContext::SetStartedMatchTypeData("battle_royale", false, 0);
    NextCallReplies({{"status", 500}, {"reason", "broken"}});
    auto p = Rewards();
    ASSERT_TRUE(p.IsRejected());
    // The promise carries the manager's own fixed message; the reason "broken" from the lobby does
    // not replace it.
    EXPECT_EQ(Engine::ErrorMessage(p.GetError()), "Failed getting local play tutorial rewards");
    EXPECT_FALSE(LocalPlayManager::GetPendingRewardsAndEndMatchData());
    // The tutorial data request treats a status other than 0 in the same way, here with 3 and with
    // no other field in the reply.
    NextCallReplies({{"status", 3}});
    auto init = LocalPlayManager::Initialize();
    ASSERT_TRUE(Until([&] { return !init.IsPending(); }));
    ASSERT_TRUE(init.IsRejected());
    EXPECT_EQ(Engine::ErrorMessage(init.GetError()), "Failed getting local play tutorial data");
}

// ---- a local match in this process ----

#include <unistd.h>

#include "engine/core/World.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/core/data/ConnectToRemoteServerFlow.h"
#include "match/core/MatchManager.h"
#include "match/net/connection/MatchNetworkService.h"
#include "shell/bootstrap/Bootstrap.h"
#include "tests/match/core/ClientMatchFixture.h"

namespace {

// Runs server and client of a local match in this one process. The port is derived from the
// process id, so test processes running side by side mostly get different ones: id 54321 leaves
// 14321 after the modulo and gives port 34321. The range is 20000 to 39999.
class LocalMatchTest : public Ruvo::Testing::ClientMatchFixture {
protected:
    void SetUp() override {
        AccountHooks::AccountName = [] { return std::string("Tester"); };
        ::Bootstrap::LocalPlayServerPort = 20000 + static_cast<int>(::getpid() % 20000);
    }
    void TearDown() override { ::Bootstrap::LocalPlayServerPort = 0; }
};

}  // namespace

TEST_F(LocalMatchTest, TrainingHostsOnLoopbackAndTheClientCountsSevenSecondsToTheStart) {
    auto* network = Ruvo::Match::Networking::MatchNetworkService::CreateNew();
    auto back = LocalPlayManager::StartLocalPlay("training", false, "kappa", "", 0.0f, std::nullopt, false);
    // At most 300 frames of a thirtieth of a second, so ten seconds of game time, are allowed for
    // loading the scene and starting the host.
    ASSERT_TRUE(rt.StepUntil([] { return Ruvo::Match::MatchService::IsInMatch(); }, 300, 1.0 / 30.0))
        << "the match scene never registered its manager";
    // The same process is both authority and client here, which is what sets local play apart from
    // joining a remote server.
    EXPECT_TRUE(Ruvo::Match::MatchService::EnvironmentIsAuthorityAndClient());
    auto* layer = network->Layer();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->IsServer());
    auto* m = Ruvo::Match::MatchManager::Current();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->ClientGameStartData);
    // The start time is compared on the server's clock as the client sees it. The tolerance of 0.2
    // s covers about six frames that may pass between receiving the start data and this check.
    EXPECT_NEAR(m->ClientGameStartData->GameStartTime - m->ClientServerTime(), 7.0, 0.2);
    EXPECT_EQ(MatchContext::LastStartedMatchTypeId(), "training");
    EXPECT_FALSE(log.Contains(LocalPlayManager::LocalPlaySecret));
    // Leaving a training match goes back to the character screen's bundle.
    m->RemoveMatchAndLoadNextSceneBundle(RemoveMatchReason::ManualQuit);
    EXPECT_FALSE(LocalPlayManager::IsMatchStartingOrActive);
    // The layer pointer was taken while the match ran and is read again here: leaving has to stop
    // the transport, not just clear the starting flag.
    EXPECT_FALSE(layer->IsRunning());
    (void)back;
}

// Guards against leaks across repeated matches. The first round sets the baseline for components
// and routines, because the match left last keeps its scene until another one loads; a count taken
// before any match would be too low. Later rounds may stay at or below that baseline but not rise
// above it.
TEST_F(LocalMatchTest, TenLocalMatchesInARowLeaveNoObjectOrListenerBehind) {
    auto* network = Ruvo::Match::Networking::MatchNetworkService::CreateNew();
    (void)network;
    size_t objectsAfterFirst = 0;
    size_t routinesAfterFirst = 0;
    // Unlike the other two counts this one is taken before the first match, as a match that was
    // left must have unregistered its handler even while its scene still exists.
    const size_t handlersBefore = Harlo::Quindle::Utils::ListenerUtils::RegisteredCount<Harlo::Quindle::Lobby::IQuindleMatchHandler>();
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        // The match left last stays the current one until the next match's scene replaces it.
        const Engine::Handle<Ruvo::Match::MatchManager> left(Ruvo::Match::MatchManager::Current());
        ASSERT_FALSE(LocalPlayManager::StartLocalPlay("training", false, "kappa", "", 0.0f, std::nullopt, false).IsRejected());
        ASSERT_TRUE(rt.StepUntil(
            [&] {
                // The handle turns null once the previous manager is destroyed. Without that
                // condition the wait could end at once on the old manager, which is still current
                // and still has its start data, and the round would leave the same match twice.
                auto* m = Ruvo::Match::MatchManager::Current();
                return !left.Get() && m && m->ClientGameStartData;
            },
            300, 1.0 / 30.0));
        Ruvo::Match::MatchManager::Current()->RemoveMatchAndLoadNextSceneBundle(RemoveMatchReason::ManualQuit);
        // Five seconds of game time (150 frames) let the work that ends after leaving finish
        // before anything is counted.
        rt.StepFrames(150, 1.0 / 30.0);
        // What runs now belongs to the match just left (its scene stays until the next loads);
        // the host's launch watch has ended by now.
        if (i == 0) {
            objectsAfterFirst = Engine::World::ComponentList().size();
            routinesAfterFirst = Engine::Routines::RunningCount();
        }
        // In round 0 this compares the count with itself; it starts to bite from the second match
        // on, and the trace above names the round that failed.
        EXPECT_LE(Engine::Routines::RunningCount(), routinesAfterFirst);
    }
    EXPECT_LE(Engine::World::ComponentList().size(), objectsAfterFirst);
    EXPECT_EQ(Harlo::Quindle::Utils::ListenerUtils::RegisteredCount<Harlo::Quindle::Lobby::IQuindleMatchHandler>(), handlersBefore);
    EXPECT_FALSE(LocalPlayManager::IsMatchStartingOrActive);
    EXPECT_EQ(ConnectToRemoteServerFlow::RunningFlowCount(), 0u);
}

// The hosting side of the match network service on the real network layer.
#include <gtest/gtest.h>

#include "backend/utils/ListenerUtils.h"
#include "contracts/matchnet/IPlayerConnectListener.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "foundation/game/ProcessRole.h"
#include "match/core/MatchService.h"
#include "match/core/NetworkQueries.h"
#include "match/net/connection/MatchNetworkService.h"
#include "engine/netcode/FrameLoopDriver.h"
#include "match/net/schema/NetworkSchema.h"
#include "match/net/schema/NetworkTokenRegistrer.h"
#include "match/net/schema/ProtocolTokens.h"
#include "shell/reset/AppResetManager.h"
#include "tests/match/core/LobbyDouble.h"
#include "tests/support/TestRuntime.h"

using Ruvo::Match::MatchService;
using Ruvo::Match::Networking::MatchNetworkService;
using Ruvo::Match::Networking::NetworkStateType;

namespace {

// Runs the match network service on real network layers: as the host here, and in the derived
// fixture further down as the client of a second layer in the same process. A test makes its
// service, launches or connects it, then steps the runtime's frames until the effect shows in the
// layer, the scene manager or the captured log. The process role and the MatchService settings are
// shared by the whole process, so SetUp sets them before the service exists and TearDown puts them
// back for the next test.
class MatchNetworkServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProcessRole::SetDedicatedServer(true);
        MatchService::ResetForTesting();
        Ruvo::Match::InstallNetworkQueries();
    }
    void TearDown() override {
        ProcessRole::SetDedicatedServer(false);
        MatchService::ResetForTesting();
    }
    Engine::Testing::TestRuntime rt;
    Engine::ScopedLogCapture log;
};

}  // namespace

TEST_F(MatchNetworkServiceTest, LaunchNetworkHostsAndASecondServiceDestroysItself) {
    auto* service = MatchNetworkService::CreateNew();
    // Port 0 lets the system pick a free port, so the test cannot collide with another process;
    // the non-zero LocalPort below shows that the pick was made. The host name plays no part in
    // hosting.
    ASSERT_TRUE(service->LaunchNetwork("ignored.example", 0));
    EXPECT_EQ(MatchNetworkService::Instance(), service);
    EXPECT_EQ(service->PackageState(), NetworkStateType::Started);
    ASSERT_NE(service->Layer(), nullptr);
    EXPECT_TRUE(service->Layer()->IsServer());
    EXPECT_EQ(service->Layer()->SceneName(), "Match");
    EXPECT_NE(service->Layer()->LocalPort(), 0);
    EXPECT_TRUE(log.Contains(" : Starting server with scene Match"));

    // Added straight to an object instead of through CreateNew. The duplicate is dealt with during
    // the frames stepped next, so its pointer is not read after them.
    auto* second = Engine::GameObject::Create("Another")->AddComponent<MatchNetworkService>();
    rt.StepFrames(2);
    EXPECT_TRUE(log.Contains(" : Duplicate instance for MatchNetworkService"));
    EXPECT_EQ(MatchNetworkService::Instance(), service);
    (void)second;
}

TEST_F(MatchNetworkServiceTest, APortTakenByAnotherHostFailsTheLaunch) {
    auto* first = MatchNetworkService::CreateNew();
    ASSERT_TRUE(first->LaunchNetwork("", 0));
    const int port = first->Layer()->LocalPort();
    Engine::Net::NetworkLayer other(Ruvo::Match::Net::NetworkSchema::Shared());
    // The first service still holds this port, so a second layer cannot bind it.
    EXPECT_FALSE(other.StartServer(static_cast<uint16_t>(port), "Match"));
    auto* service = first;
    // 70000 is above 65535, the largest UDP port; cut to 16 bits it would turn into 4464 and could
    // bind. The launch has to fail instead, and the service's state goes back to None although its
    // earlier launch had succeeded.
    EXPECT_FALSE(service->LaunchNetwork("", 70000));
    EXPECT_EQ(service->PackageState(), NetworkStateType::None);
    EXPECT_TRUE(log.Contains("Network system failed to start"));
}

TEST_F(MatchNetworkServiceTest, TheServerStartLoadsTheMatchSceneOrSaysTheMatchFlowIsMissing) {
    Ruvo::Testing::LobbyDouble noLink;  // a backend facade without a server link
    auto* service = MatchNetworkService::CreateNew();
    ASSERT_TRUE(service->LaunchNetwork("", 0));
    // Set by hand because there is no server link that could deliver a configuration. The server
    // start reads it, so it has to be in place before the call.
    MatchService::SetMatchConfigurationString(
        R"({"match_type":"battle_royale","player_count":1,"max_players":4,"players":[{"id":"a","secret":"S-1"}]})");

    // No scene is registered under "Match" yet: the configuration is accepted, the missing flow is
    // logged and the host keeps running.
    service->StartQuindleServer();
    rt.StepFrames(3);
    EXPECT_TRUE(log.Contains(" : Got match config!"));
    EXPECT_TRUE(log.Contains("The authority match flow is not built"));
    EXPECT_TRUE(service->Layer()->IsRunning());

    bool built = false;
    Engine::SceneManager::RegisterScene("Match", [&built](Engine::Scene&) { built = true; });
    // The first attempt found no scene and so does not count as a started match; this second call
    // is accepted and builds the scene registered just above.
    service->StartQuindleServer();
    rt.StepFrames(3);
    EXPECT_TRUE(built);
    EXPECT_TRUE(Engine::SceneManager::IsSceneLoaded("Match"));
}

// The dedicated server starts its match scene with the host, before the configuration: the
// server start then takes that scene as the match's, and neither a second scene nor a second
// match server starts. Local play starts a scene with each of its matches.
TEST_F(MatchNetworkServiceTest, AMatchSceneStartedAheadIsTheMatchsAndTheServerStartsNoOther) {
    Ruvo::Testing::LobbyDouble noLink;
    int builds = 0;
    Engine::SceneManager::RegisterScene("Match", [&builds](Engine::Scene&) { ++builds; });
    // The environment has to be set before the launch and the early scene start, as this test is
    // about the dedicated server's way of starting.
    MatchService::SetEnvironment(Ruvo::Match::MatchEnvironment::AuthorityOnly);
    auto* service = MatchNetworkService::CreateNew();
    ASSERT_TRUE(service->LaunchNetwork("", 0));
    EXPECT_TRUE(service->StartMatchSceneAhead());
    rt.StepFrames(3);
    EXPECT_EQ(builds, 1);
    // Scene and match server are tracked apart: after the early start the scene counts as started
    // and the match server does not. A second early start is then refused.
    EXPECT_TRUE(service->MatchSceneStarted());
    EXPECT_FALSE(service->MatchServerStarted());
    EXPECT_FALSE(service->StartMatchSceneAhead());

    MatchService::SetMatchConfigurationString(
        R"({"match_type":"battle_royale","player_count":1,"max_players":4,"players":[{"id":"a","secret":"S-1"}]})");
    // Returns true although it builds nothing: the scene made ahead is adopted, so the build count
    // stays at 1 while the match server now counts as started.
    EXPECT_TRUE(service->StartQuindleServer());
    rt.StepFrames(3);
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(service->MatchServerStarted());
    // From here a match server exists, so another start returns false and logs the refusal text.
    EXPECT_FALSE(service->StartQuindleServer());
    EXPECT_TRUE(log.Contains(MatchNetworkService::SecondMatchRefusedText));
    EXPECT_EQ(builds, 1);
}

TEST_F(MatchNetworkServiceTest, WithoutALinkOrAConfigurationNoMatchStarts) {
    Ruvo::Testing::LobbyDouble noLink;
    auto* service = MatchNetworkService::CreateNew();
    ASSERT_TRUE(service->LaunchNetwork("", 0));
    service->StartQuindleServer();
    rt.StepFrames(2);
    EXPECT_TRUE(log.Contains("No server link and no match configuration"));
    // The start stops before it gets to the configuration, so the line that reports one must be
    // absent.
    EXPECT_FALSE(log.Contains("Got match config!"));
}

TEST_F(MatchNetworkServiceTest, ADedicatedServerHostsOnEveryAddressAndLocalPlayOnLoopbackOnly) {
    const std::pair<Ruvo::Match::MatchEnvironment, const char*> cases[] = {
        {Ruvo::Match::MatchEnvironment::AuthorityOnly, "0.0.0.0"},
        {Ruvo::Match::MatchEnvironment::AuthorityAndClient, "127.0.0.1"},
    };
    for (const auto& [environment, address] : cases) {
        MatchService::SetEnvironment(environment);
        EXPECT_EQ(MatchNetworkService::HostBindAddress(), address);
    }
    // The loop leaves the environment at its last case, local play, so this launch hosts with the
    // loopback address.
    auto* service = MatchNetworkService::CreateNew();
    ASSERT_TRUE(service->LaunchNetwork("", 0));
    EXPECT_TRUE(service->Layer()->IsRunning());
}

// The client side: the connect routine, its deadline and the reconnect.
class MatchClientConnectTest : public MatchNetworkServiceTest {
protected:
    // The base SetUp comes first because it marks the process as a dedicated server and resets
    // MatchService; the client role and environment set after it would otherwise be overwritten.
    // The server is a bare network layer, which leaves the service under test as the only
    // MatchNetworkService.
    void SetUp() override {
        MatchNetworkServiceTest::SetUp();
        ProcessRole::SetDedicatedServer(false);
        MatchService::SetEnvironment(Ruvo::Match::MatchEnvironment::ClientOnly);
        server = std::make_unique<Engine::Net::NetworkLayer>(Ruvo::Match::Net::NetworkSchema::Shared());
        // The token listener and the accepted secrets are in place before the server starts, so
        // that the first connect request already meets both.
        server->AddListener(&serverTokens);
        server->SetAcceptedSecrets({"SLOT-SECRET"});
        ASSERT_TRUE(server->StartServer(0, "Match", "127.0.0.1"));
        serverDriver = std::make_unique<Engine::Net::FrameLoopDriver>(*server);
        // The scene the server names; its builder counts the loads (a later test's builder
        // replaces it under the same name).
        Engine::SceneManager::RegisterScene("Match", [this](Engine::Scene&) { ++sceneBuilds; });
    }
    // Undone from the outside in: the driver goes before the layer it refers to, and the base
    // TearDown comes last. The process state is reset because the timeout test leaves an app reset
    // requested.
    void TearDown() override {
        Ruvo::Helpers::AppResetManager::ResetProcessState();
        serverDriver.reset();
        server->ShutdownImmediate();
        MatchNetworkServiceTest::TearDown();
    }
    // The secret as the server received it, taken from the first connection that carries a player
    // token; empty when there is none. It shows what really crossed the network, not what the
    // client meant to send.
    std::string ServerSideSecret() const {
        for (auto* c : server->Connections())
            if (auto t = std::dynamic_pointer_cast<PlayerConnectionToken>(c->ConnectToken())) return t->MatchSecret;
        return {};
    }
    // Declared before the server, and so destroyed after it, because the server keeps a pointer to
    // this listener.
    Ruvo::Match::Net::NetworkTokenRegistrer serverTokens;
    std::unique_ptr<Engine::Net::NetworkLayer> server;
    std::unique_ptr<Engine::Net::FrameLoopDriver> serverDriver;
    int sceneBuilds = 0;
};

TEST_F(MatchClientConnectTest, ReconnectToLastMatchConnectsToTheRecordedMatchWithItsSecret) {
    auto* service = MatchNetworkService::CreateNew();
    rt.Step();
    // With no match recorded the promise is rejected at once, with no frame stepped in between.
    auto none = service->ReconnectToLastMatch();
    ASSERT_TRUE(none.IsRejected());
    EXPECT_EQ(Engine::ErrorMessage(none.GetError()), "No last match defined, cannot reconnect");

    service->SetLastMatchStarted({"127.0.0.1", server->LocalPort(), "SLOT-SECRET"});
    auto connect = service->ReconnectToLastMatch();
    // The server's scene is built inside the accept: the entities that follow it in the same
    // packet are made in the match scene.
    ASSERT_TRUE(rt.StepUntil([&] { return service->Layer()->IsConnected(); }, 600));
    EXPECT_EQ(sceneBuilds, 1);
    EXPECT_TRUE(Engine::SceneManager::IsSceneLoaded("Match"));
    EXPECT_TRUE(log.Contains("Loading the match server's scene Match"));
    EXPECT_EQ(ServerSideSecret(), "SLOT-SECRET");
    EXPECT_TRUE(connect.IsPending()) << "no match manager in the scene: the connect waits for one";
    // The first connect attempt replaced no earlier one: nothing was rejected.
    EXPECT_FALSE(log.Contains("Unhandled promise rejection"));
    EXPECT_FALSE(log.Contains("A newer connect attempt replaced this one"));
    EXPECT_TRUE(log.Contains(" : Reconnecting to match..."));
    // The secret travels to the server but must not turn up in the log.
    EXPECT_FALSE(log.Contains("SLOT-SECRET"));
}

TEST_F(MatchClientConnectTest, AServiceMadeThisFrameOutlivesTheServersSceneLoad) {
    // A loopback connect can be accepted in the frame after the service was made, before the
    // component's first frame; the server's scene then replaces the shown one.
    Engine::Handle<MatchNetworkService> service(MatchNetworkService::CreateNew());
    // No frame is stepped between the creation and this load, so the service has to be protected
    // from the scene change by the time CreateNew returns. The handle lets the next check ask
    // whether it still exists without touching a destroyed object.
    Engine::SceneManager::LoadScene("Match", Engine::LoadSceneMode::Single);
    ASSERT_NE(service.Get(), nullptr);
    rt.Step();
    EXPECT_EQ(MatchNetworkService::Instance(), service.Get());
}

TEST_F(MatchClientConnectTest, AConnectThatDoesNotCompleteInTimeTakesTheLostServerPath) {
    auto* service = MatchNetworkService::CreateNew();
    rt.Step();
    EXPECT_FLOAT_EQ(MatchNetworkService::MatchConnectionAbortTimeout(), 20.0f);
    // A secret the server does not accept: the connection never completes.
    auto connect = service->ConnectToRemoteServerInternal({"127.0.0.1", server->LocalPort(), "WRONG"});
    // 190 frames of 0.1 s make 19 s, just short of the 20 s limit, so the connect must still be
    // pending. The 15 frames after them bring the total to 20.5 s, past the limit.
    rt.StepFrames(19 * 10, 0.1);
    EXPECT_TRUE(connect.IsPending());
    EXPECT_FALSE(Ruvo::Helpers::AppResetManager::ResetRequested());
    rt.StepFrames(15, 0.1);
    ASSERT_TRUE(connect.IsRejected());
    EXPECT_EQ(Engine::ErrorMessage(connect.GetError()), "Timeout trying to connect");
    EXPECT_TRUE(Ruvo::Helpers::AppResetManager::ResetRequested());
    // -1 means that no deadline is running: the timeout also clears it.
    EXPECT_EQ(service->NextAbortTime(), -1.0);
}

namespace {

// A player-connect listener outside any scene, as the registry serves plain objects.
class ConnectRecorder : public IPlayerConnectListener {
public:
    void LocalClientConnectionAck(int teamId) override { calls.push_back("team " + std::to_string(teamId)); }
    void PlayerRuvanInfoReceived(int playerId, int ruvanIndex, int teamId, const std::string& playerName,
                                 const std::string& skinId) override {
        // Fields are joined by single spaces, so an empty name and skin still leave their
        // separators: player 3 below becomes "3 0 0" followed by two spaces.
        calls.push_back(std::to_string(playerId) + " " + std::to_string(ruvanIndex) + " " + std::to_string(teamId) +
                        " " + playerName + " " + skinId);
    }
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(MatchClientConnectTest, TheServersWelcomeAndEachAnnouncedPlayerReachThePlayerConnectListeners) {
    ConnectRecorder recorder;
    // Registered before the connect, so that no announcement can arrive unheard.
    Harlo::Quindle::Utils::ListenerUtils::Register(&recorder);
    auto* service = MatchNetworkService::CreateNew();
    rt.Step();
    service->ConnectToRemoteServerInternal({"127.0.0.1", server->LocalPort(), "SLOT-SECRET"});
    // Both ends are awaited, because the next line takes the server's first connection and that
    // list must not be empty.
    ASSERT_TRUE(rt.StepUntil([&] { return service->Layer()->IsConnected() && !server->Connections().empty(); }, 600));
    Engine::Net::Connection& client = *server->Connections().front();
    auto welcome = Ruvo::Match::Net::LocalClientConnectionReceivedEvent::Create(*server, client);
    welcome->SetTeamId(1);
    welcome.Send(*server);
    using Announced = MatchNetworkService::AnnouncedPlayer;
    // Player 2 is announced twice, with index 4 and then 5, to tell the listeners' calls from the
    // stored list. The listeners hear all three announcements in order; the list holds player 2
    // once, with index 5 and skin "x".
    const std::vector<Announced> players = {{2, 4, 1, "Friend", "blaze_gold"}, {3, 0, 0, "", ""}, {2, 5, 1, "Friend", "x"}};
    for (const Announced& p : players) {
        auto info = Ruvo::Match::Net::PlayerRuvanInfoEvent::Create(*server, client);
        info->SetPlayerId(p.playerId);
        info->SetRuvanIndex(p.ruvanIndex);
        info->SetTeamId(p.teamId);
        info->SetPlayerName(p.playerName);
        info->SetSkinId(p.skinId);
        info.Send(*server);
    }
    // One welcome and three announcements make four calls.
    ASSERT_TRUE(rt.StepUntil([&] { return recorder.calls.size() == 4; }, 300));
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"team 1", "2 4 1 Friend blaze_gold", "3 0 0  ", "2 5 1 Friend x"}));
    // What the match's screens read: the local team and each player once, as last announced.
    EXPECT_EQ(service->LocalTeamId(), 1);
    EXPECT_EQ(service->AnnouncedPlayers(), (std::vector<Announced>{players[2], players[1]}));
    // The recorder is a local object, so the registry must let go of its pointer before the test
    // returns.
    Harlo::Quindle::Utils::ListenerUtils::Unregister(&recorder);
}

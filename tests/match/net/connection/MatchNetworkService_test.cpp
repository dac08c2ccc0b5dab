// The hosting side of the match network service on the real network layer.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "foundation/game/ProcessRole.h"
#include "match/core/MatchService.h"
#include "match/net/connection/MatchNetworkService.h"
#include "match/net/schema/NetworkSchema.h"
#include "tests/match/core/LobbyDouble.h"
#include "tests/support/TestRuntime.h"

using Ruvo::Match::MatchService;
using Ruvo::Match::Networking::MatchNetworkService;
using Ruvo::Match::Networking::NetworkStateType;

namespace {

class MatchNetworkServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProcessRole::SetDedicatedServer(true);
        MatchService::ResetForTesting();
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
    ASSERT_TRUE(service->LaunchNetwork("ignored.example", 0));
    EXPECT_EQ(MatchNetworkService::Instance(), service);
    EXPECT_EQ(service->PackageState(), NetworkStateType::Started);
    ASSERT_NE(service->Layer(), nullptr);
    EXPECT_TRUE(service->Layer()->IsServer());
    EXPECT_EQ(service->Layer()->SceneName(), "Match");
    EXPECT_NE(service->Layer()->LocalPort(), 0);
    EXPECT_TRUE(log.Contains(" : Starting server with scene Match"));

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
    EXPECT_FALSE(other.StartServer(static_cast<uint16_t>(port), "Match"));
    auto* service = first;
    EXPECT_FALSE(service->LaunchNetwork("", 70000));
    EXPECT_EQ(service->PackageState(), NetworkStateType::None);
    EXPECT_TRUE(log.Contains("Network system failed to start"));
}

TEST_F(MatchNetworkServiceTest, TheServerStartLoadsTheMatchSceneOrSaysTheMatchFlowIsMissing) {
    Ruvo::Testing::LobbyDouble noLink;  // a backend facade without a server link
    auto* service = MatchNetworkService::CreateNew();
    ASSERT_TRUE(service->LaunchNetwork("", 0));
    MatchService::SetMatchConfigurationString(
        R"({"match_type":"battle_royale","player_count":1,"max_players":4,"players":[{"id":"a","secret":"S-1"}]})");

    service->StartQuindleServer();
    rt.StepFrames(3);
    EXPECT_TRUE(log.Contains(" : Got match config!"));
    EXPECT_TRUE(log.Contains("The authority match flow is not built"));
    EXPECT_TRUE(service->Layer()->IsRunning());

    bool built = false;
    Engine::SceneManager::RegisterScene("Match", [&built](Engine::Scene&) { built = true; });
    service->StartQuindleServer();
    rt.StepFrames(3);
    EXPECT_TRUE(built);
    EXPECT_TRUE(Engine::SceneManager::IsSceneLoaded("Match"));
}

TEST_F(MatchNetworkServiceTest, WithoutALinkOrAConfigurationNoMatchStarts) {
    Ruvo::Testing::LobbyDouble noLink;
    auto* service = MatchNetworkService::CreateNew();
    ASSERT_TRUE(service->LaunchNetwork("", 0));
    service->StartQuindleServer();
    rt.StepFrames(2);
    EXPECT_TRUE(log.Contains("No server link and no match configuration"));
    EXPECT_FALSE(log.Contains("Got match config!"));
}

// Play now from the lobby into a real dedicated server: the dev backend's lobby answers
// "matchmake" by starting a ruvo server process through its orchestrator and sends "match
// started" with the server's address and this player's slot secret; the client half in this
// process connects to it over loopback UDP.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "contracts/account/AccountHooks.h"
#include "engine/content/Resources.h"
#include "match/composition/MatchComposition.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchScene.h"
#include "match/core/MatchService.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "match/core/ShellHooks.h"
#include "match/core/data/ConnectToRemoteServerFlow.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchContext.h"
#include "match/core/data/MatchTypeContent.h"
#include "match/core/data/MatchingUtils.h"
#include "match/net/connection/MatchNetworkService.h"
#include "shell/reset/AppResetManager.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "tests/backend/lobby/LobbyFixture.h"
#include "tests/support/TempDir.h"

namespace {

using Ruvo::Infrastructure::Services::MatchContext;
using Ruvo::Infrastructure::Utils::MatchingUtils;
using Ruvo::Match::MatchManager;
using Ruvo::Match::MatchService;
using Ruvo::Match::Networking::MatchNetworkService;

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class PlayNowRealServerTest : public Harlo::Quindle::Testing::LobbyFixture {
protected:
    PlayNowRealServerTest() {
        moreBackendArgs = {"--game-tables", "--matchmake-servers", "--ruvo", RUVO_BINARY, "--match-dir", matchDir.Str()};
    }
    void SetUp() override {
        LobbyFixture::SetUp();
        ConnectAndAuthenticate();
        Engine::Resources::SetRoot(std::string(RUVO_SOURCE_DIR) + "/content");
        Engine::GameObject::Create("GameData")->AddComponent<Ruvo::Data::GameData>();
        Ruvo::Data::MatchTypeContent::BuildLoaders(false);
        Ruvo::Match::MatchComposition::Install();
        Ruvo::Match::InstallShellHooks();
        Ruvo::Match::MatchScene::Register();
        MatchService::ResetForTesting();
        MatchService::Initialize(&masks);
        Engine::GameObject::Create("RuvoScenesManager")->AddComponent<Ruvo::Helpers::RuvoScenesManager>();
        savedRuvan = AccountHooks::CurrentRuvanId;
        savedSkin = AccountHooks::GetRuvanCurrentSkinId;
        AccountHooks::CurrentRuvanId = [] { return std::string("blaze"); };
        AccountHooks::GetRuvanCurrentSkinId = [](const std::string&) { return std::string("blaze_gold"); };
        MatchContext::SetLobbySelectedMatchType("battle_royale");
        // A short match with two bots, so the whole of it fits the test.
        backend->Post("/__test/lobby/matchmake_options",
                      {{"max_players", 3},
                       {"models", {{"match_settings_v1", {{{"match_type", "battle_royale"}, {"max_match_time", 20}}}}}}});
        rt.Step();
    }
    void TearDown() override {
        AccountHooks::CurrentRuvanId = savedRuvan;
        AccountHooks::GetRuvanCurrentSkinId = savedSkin;
        if (auto* service = MatchNetworkService::Instance()) Engine::Destroy(&service->GetGameObject());
        rt.Step();
        MatchContext::ResetForTesting();
        MatchService::ResetForTesting();
        Ruvo::Helpers::AppResetManager::ResetProcessState();
        Engine::Resources::SetRoot("");
    }
    nlohmann::json TheMatch() {
        auto list = backend->Get("/__test/orchestrator/matches");
        return list.empty() ? nlohmann::json() : list[0];
    }

    Engine::Testing::TempDir matchDir{"ruvo-playnow-matches"};
    Ruvo::Match::Core::RuvoLayerMaskSettings masks;
    decltype(AccountHooks::CurrentRuvanId) savedRuvan;
    decltype(AccountHooks::GetRuvanCurrentSkinId) savedSkin;
};

}  // namespace

TEST_F(PlayNowRealServerTest, PlayNowJoinsTheServerTheLobbyStartedWithThisPlayersSlot) {
    auto result = MatchingUtils::PlayNowFromLobby();
    ASSERT_TRUE(Until([&] { return !result.IsPending(); }));
    EXPECT_EQ(result.Value(), MatchingUtils::PlayNowResponseType::Success);
    const auto sent = ReceivedPayloads("matchmake");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["data"], (nlohmann::json{{"ruvan", "blaze"}, {"skin_id", "blaze_gold"}}));

    // "match started" names the real server; the flow records it and connects.
    ASSERT_TRUE(Until([] {
        auto* service = MatchNetworkService::Instance();
        return service && service->LastMatchStarted().has_value();
    }, 0.01, 40.0)) << backend->Output();
    const auto match = TheMatch();
    ASSERT_TRUE(match.is_object());
    const auto& started = *MatchNetworkService::Instance()->LastMatchStarted();
    EXPECT_EQ(started.hostname, "127.0.0.1");
    EXPECT_EQ(started.port, match["port"].get<int>());
    EXPECT_EQ(started.secret.size(), 24u);
    EXPECT_TRUE(MatchService::EnvironmentIsClientOnly());
    EXPECT_EQ(MatchContext::LastStartedMatchTypeId(), "battle_royale");

    // Connected over loopback UDP, the match manager of the server's scene runs here.
    ASSERT_TRUE(Until([] {
        auto* service = MatchNetworkService::Instance();
        return service && service->Layer() && service->Layer()->IsConnected() && MatchService::HasManager();
    }, 0.01, 30.0)) << ReadText(match["log"].get<std::string>());
    EXPECT_EQ(ConnectToRemoteServerFlow::RunningFlowCount(), 0u);
    const std::string serverLog = ReadText(match["log"].get<std::string>());
    EXPECT_EQ(serverLog.find(started.secret), std::string::npos);
    EXPECT_EQ(log.Sink().CountContaining(started.secret), 0u);

    // The client reports connected, then ready once its arena is there; the server starts the
    // fight and the client has its start time.
    ASSERT_TRUE(Until([] {
        auto* m = MatchManager::Current();
        return m && m->ClientGameStartData.has_value();
    }, 0.01, 40.0)) << ReadText(match["log"].get<std::string>());
    const std::string afterStart = ReadText(match["log"].get<std::string>());
    const auto connectedAt = afterStart.find("MatchManager: Player connected event received by server");
    const auto readyAt = afterStart.find("MatchManager: Player ready event received by server");
    ASSERT_NE(connectedAt, std::string::npos) << afterStart;
    ASSERT_NE(readyAt, std::string::npos) << afterStart;
    EXPECT_LT(connectedAt, readyAt);
}

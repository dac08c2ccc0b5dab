// What the client's start-up install puts behind the seams: the loader's chain, the match
// permission, the connect token's character and name, one device identifier.
#include <gtest/gtest.h>

#include "backend/Quindle.h"
#include "contracts/shell/ClientStartupHooks.h"
#include "engine/core/Application.h"
#include "engine/core/DeviceIdentifierProvider.h"
#include "engine/prefs/DeviceIdentifier.h"
#include "engine/prefs/PlayerPrefs.h"
#include "match/net/connection/MatchNetworkService.h"
#include "meta/account/PlayerData.h"
#include "shell/bootstrap/ClientLoader.h"
#include "shell/bootstrap/ClientStartupState.h"
#include "startup/ClientStartupInstall.h"
#include "startup/StartUpClientFlow.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestRuntime.h"

namespace {

using Ruvo::Match::Networking::MatchNetworkService;

class ClientStartupInstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::PlayerPrefs::Open(dir.Str() + "/prefs.sqlite3");
        StartUpClientFlow::ResetProcessState();
    }
    void TearDown() override {
        ClientStartupHooks::IsConnectingToMatchAllowedPromise = savedPermission;
        MatchNetworkService::ConnectTokenRuvanIndex = savedIndex;
        MatchNetworkService::ConnectTokenPlayerName = savedName;
        ClientLoader::SetFlowFactory(nullptr);
        Engine::SetDeviceIdentifierProvider(nullptr);
        StartUpClientFlow::ResetProcessState();
        Engine::PlayerPrefs::Close();
    }

    Engine::Testing::TestRuntime runtime;
    Engine::Testing::TempDir dir{"ruvo-client-install"};
    decltype(ClientStartupHooks::IsConnectingToMatchAllowedPromise) savedPermission =
        ClientStartupHooks::IsConnectingToMatchAllowedPromise;
    decltype(MatchNetworkService::ConnectTokenRuvanIndex) savedIndex = MatchNetworkService::ConnectTokenRuvanIndex;
    decltype(MatchNetworkService::ConnectTokenPlayerName) savedName = MatchNetworkService::ConnectTokenPlayerName;
};

TEST_F(ClientStartupInstallTest, FillsTheSeamsTheClientsStartupOwns) {
    Ruvo::Startup::InstallClientStartup();
    Ruvo::Startup::InstallClientStartup();  // idempotent
    EXPECT_TRUE(ClientLoader::HasFlowFactory());

    // Outside any chain a match may connect (the chain's own permission is its unit tests').
    EXPECT_TRUE(ClientStartupHooks::IsConnectingToMatchAllowedPromise().IsResolved());

    EXPECT_EQ(Engine::Application::DeviceUniqueIdentifier(), Engine::DeviceIdentifier::Get());

    Engine::PlayerPrefs::SetInt(PlayerData::CurrentRuvanIndexKey, 3);
    EXPECT_EQ(MatchNetworkService::ConnectTokenRuvanIndex(), 3) << "the player's current character";
    Harlo::Quindle::Quindle::Init("http://127.0.0.1:9");
    Harlo::Quindle::Quindle::Client()->Session().Name = "Ann";
    EXPECT_EQ(MatchNetworkService::ConnectTokenPlayerName(), "Ann");
}

}  // namespace

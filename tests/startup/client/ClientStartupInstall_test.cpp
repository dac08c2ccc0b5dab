// What the client's start-up install puts behind the seams: the loader's chain, the match
// permission, the connect token's character and name, one device identifier.
#include <gtest/gtest.h>

#include "backend/Quindle.h"
#include "contracts/shell/ClientStartupHooks.h"
#include "engine/core/Application.h"
#include "engine/core/DeviceIdentifierProvider.h"
#include "engine/core/Scene.h"
#include "engine/prefs/DeviceIdentifier.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/GraphicRaycaster.h"
#include "match/net/connection/MatchNetworkService.h"
#include "meta/account/PlayerData.h"
#include "shell/bootstrap/ClientLoader.h"
#include "shell/bootstrap/ClientStartupState.h"
#include "shell/scenes/LobbyUIBlocker.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "startup/ClientScenes.h"
#include "startup/ClientStartupInstall.h"
#include "startup/StartUpClientFlow.h"
#include "tests/support/LogLines.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestRuntime.h"

namespace {

using Ruvo::Match::Networking::MatchNetworkService;

// Installs the client's start-up and then calls what it put into the process-wide seams. The hooks
// are statics, so the fixture copies the three it can read before the install and puts them back
// afterwards; otherwise they would leak into later tests in the same process. Each test has its
// own runtime and its own preferences file in a temporary directory. The first test calls the
// installed functions directly, while the second loads, unloads and reloads the lobby bundle
// through RuvoScenesManager, stepping the runtime until each promise settles.
class ClientStartupInstallTest : public ::testing::Test {
protected:
    // The preferences open on a file in this test's own directory, so no stored index carries over
    // from another test. The flow's flags are static and are cleared here as well as in TearDown.
    void SetUp() override {
        Engine::PlayerPrefs::Open(dir.Str() + "/prefs.sqlite3");
        StartUpClientFlow::ResetProcessState();
    }
    // The flow factory and the device identifier provider are set to null rather than restored, so
    // none is left installed whatever was there before. Members are destroyed after TearDown, so
    // the preferences close while their directory still exists.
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
    // These initialisers run when the fixture is constructed, before the test body installs
    // anything, so they hold the hooks as they were.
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

    // The index is written after the install, so reading 3 back shows that the hook looks it up
    // when called and keeps no value from the time of the install.
    Engine::PlayerPrefs::SetInt(PlayerData::CurrentRuvanIndexKey, 3);
    EXPECT_EQ(MatchNetworkService::ConnectTokenRuvanIndex(), 3) << "the player's current character";
    Harlo::Quindle::Quindle::Init("http://127.0.0.1:9");
    Harlo::Quindle::Quindle::Client()->Session().Name = "Ann";
    EXPECT_EQ(MatchNetworkService::ConnectTokenPlayerName(), "Ann");
}

TEST_F(ClientStartupInstallTest, TheLobbyBundleLoadsWithStandInsForTheScreensNotBuiltAndActivatesMenu) {
    using Ruvo::Helpers::RuvoScenesManager;
    using Ruvo::Helpers::ScenesBundle;
    // A screen built before the install keeps its own scene.
    bool ownShopBuilt = false;
    // Registered before the install on purpose: the flag turns true only if this builder runs, so
    // an install that replaced the scene with its own would leave it false.
    Engine::SceneManager::RegisterScene("Shop", [&](Engine::Scene&) {
        ownShopBuilt = true;
        auto* screen = Engine::GameObject::Create("Shop")->AddComponent<Ruvo::Startup::StandInScreen>();
        screen->_sceneName = "Shop";
    });
    Ruvo::Startup::InstallClientStartup();
    auto log = std::make_shared<Engine::CaptureLogSink>();
    Engine::Log::AddSink(log);
    Engine::GameObject::Create("RuvoScenesManager")->AddComponent<RuvoScenesManager>();
    std::vector<float> progress;
    auto lobby = RuvoScenesManager::LoadSceneBundle(ScenesBundle::LobbyMenu, 2, [&](float p) { progress.push_back(p); });
    // The wait ends on a rejection as well as on success, so IsResolved is checked separately
    // below.
    EXPECT_TRUE(runtime.StepUntil([&] { return !lobby.IsPending(); }, 600));
    Engine::Log::RemoveSink(log);
    EXPECT_TRUE(lobby.IsResolved());
    EXPECT_EQ(RuvoScenesManager::CurrentOpenedSceneName(), "Menu");
    EXPECT_TRUE(ownShopBuilt);
    EXPECT_EQ(RuvoScenesManager::LoadedScreenNames().size(), RuvoScenesManager::BundleScenes(ScenesBundle::LobbyMenu).size());
    // Must stop the test here, because back() on an empty vector is undefined.
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(Engine::Testing::HasLine(*log, Engine::LogLevel::Info, "Screen active: Menu"));
    EXPECT_FALSE(log->Contains(Engine::LogLevel::Error, "scene"));

    // The root scene brings the lobby's input blocker: off soon after the screen is active,
    // and once on it takes the clicks everywhere on the screen.
    auto* blocker = RuvoScenesManager::LobbyBlocker();
    ASSERT_NE(blocker, nullptr);
    // The blocker has to switch itself off first; otherwise the check after BlockLobbyUI could
    // pass on a blocker that was still on from the load.
    EXPECT_TRUE(runtime.StepUntil([&] { return !blocker->GetGameObject().ActiveSelf(); }, 600));
    const glm::vec2 anywhere[] = {{5.0f, 5.0f}, {640.0f, 360.0f}, {1270.0f, 700.0f}};
    RuvoScenesManager::BlockLobbyUI();
    for (const glm::vec2& at : anywhere) {
        const auto hits = Engine::UI::GraphicRaycaster::RaycastAll(at);
        ASSERT_FALSE(hits.empty()) << at.x << "," << at.y;
        // What the raycast hits is a child of the blocker's object, so the parent is compared and
        // not the hit object itself.
        EXPECT_EQ(hits.front().gameObject->Parent(), &blocker->GetGameObject()) << hits.front().gameObject->Name();
    }
    RuvoScenesManager::UnblockLobbyUI(0.0f);
    // The runtime is not stepped after the call, so unblocking has to take effect within it. Hits
    // on other lobby objects, or none, are fine here.
    for (const glm::vec2& at : anywhere)
        for (const auto& hit : Engine::UI::GraphicRaycaster::RaycastAll(at))
            EXPECT_NE(hit.gameObject->Parent(), &blocker->GetGameObject());

    // A reset unloads the bundle and the next chain loads it again.
    RuvoScenesManager::UnloadBundle();
    auto again = RuvoScenesManager::LoadSceneBundle(ScenesBundle::LobbyMenu, 2);
    EXPECT_TRUE(runtime.StepUntil([&] { return !again.IsPending(); }, 600));
    EXPECT_TRUE(again.IsResolved());
    EXPECT_EQ(RuvoScenesManager::CurrentOpenedSceneName(), "Menu");
    // After the unload the count has to come out equal to the bundle's scene list again, neither
    // short nor doubled.
    EXPECT_EQ(RuvoScenesManager::LoadedScreenNames().size(), RuvoScenesManager::BundleScenes(ScenesBundle::LobbyMenu).size());
    EXPECT_NE(Engine::SceneManager::GetSceneByName("Shop"), nullptr);

    // The character and weapon resources load, empty.
    auto resources = RuvoScenesManager::LoadResourceScenes(ScenesBundle::ClientResourcesRuvansAndWeapons);
    EXPECT_TRUE(runtime.StepUntil([&] { return !resources.IsPending(); }, 600));
    EXPECT_TRUE(resources.IsResolved());
}

}  // namespace

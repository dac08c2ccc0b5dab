// The server's composition: its scenes where nobody registered them, and the chain's settings.
#include <gtest/gtest.h>

#include "engine/content/Resources.h"
#include "engine/core/Scene.h"
#include "match/core/data/GameData.h"
#include "shell/scenes/RuvoSingleSceneManager.h"
#include "startup/ServerComposition.h"
#include "startup/StartupServerSettings.h"
#include "tests/support/TestRuntime.h"

namespace {

class ServerCompositionTest : public ::testing::Test {
protected:
    // The content root belongs to the whole process, so TearDown clears it to keep it from
    // reaching later tests.
    void SetUp() override { Engine::Resources::SetRoot(std::string(RUVO_SOURCE_DIR) + "/content"); }
    void TearDown() override { Engine::Resources::SetRoot(""); }
    Engine::Testing::TestRuntime rt;
};

}  // namespace

TEST_F(ServerCompositionTest, TheServerScenesHoldTheirScreensAndTheGameDataAndKeepEarlierRegistrations) {
    bool ownRoot = false;
    // Registered before the server's own scenes, because the point is that an existing entry
    // survives. The flag is set only if this loader, and not a replacement, runs on loading
    // "Root".
    Engine::SceneManager::RegisterScene("Root", [&ownRoot](Engine::Scene&) { ownRoot = true; });
    Ruvo::Startup::ServerComposition::RegisterServerScenes();

    Engine::SceneManager::LoadScene("AuthorityResourcesMatchTypes", Engine::LoadSceneMode::Additive);
    // Gives the objects of the loaded scene frames to start in before the game data is asked for.
    rt.StepFrames(2);
    auto* gameData = Ruvo::Data::GameData::Instance();
    ASSERT_NE(gameData, nullptr);
    EXPECT_NE(gameData->FindMatchType("battle_royale"), nullptr);

    Engine::SceneManager::LoadScene("Root", Engine::LoadSceneMode::Additive);
    EXPECT_TRUE(ownRoot);
    Engine::Scene* lobby = Engine::SceneManager::LoadScene("MultiplayerLobby", Engine::LoadSceneMode::Additive);
    ASSERT_NE(lobby, nullptr);
    // Ends the test on an empty scene, where front() below would be undefined.
    ASSERT_FALSE(lobby->RootObjects().empty());
    EXPECT_NE(lobby->RootObjects().front()->GetComponent<Ruvo::Helpers::RuvoSingleSceneManager>(), nullptr);
}

TEST_F(ServerCompositionTest, TheChainSettingsComeFromContentWithTheirDefaults) {
    const auto settings = StartupServerSettings::LoadFromContent();
    EXPECT_FLOAT_EQ(settings.serverlinkAuthTimeoutSeconds, 10.0f);
    EXPECT_EQ(settings.failureExitCode, 1);
    // A root without content must not make the load fail. The timeout of 10 s is the same in the
    // content and in the defaults, so it cannot show which of the two was used.
    Engine::Resources::SetRoot("/nonexistent");
    const auto defaults = StartupServerSettings::LoadFromContent();
    EXPECT_FLOAT_EQ(defaults.serverlinkAuthTimeoutSeconds, 10.0f);
    EXPECT_FLOAT_EQ(defaults.storeLoadTimeoutSeconds, 30.0f);
}

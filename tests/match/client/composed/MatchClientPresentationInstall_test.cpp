// What the install puts on the objects a process builds: a display on each player where a
// client runs, nothing on the dedicated server's side; the overlay template on the match
// scene's manager only with a client.
#include "match/client/MatchClientPresentationInstall.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "match/client/hud/PlayerHudDisplay.h"
#include "match/client/ui/MatchUITemplates.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchScene.h"
#include "tests/match/players/PlayersFixture.h"

using namespace Ruvo::Match;

namespace {

// Each test below runs once per environment listed at the bottom, so the expectations are worked
// out from GetParam() instead of assuming a client.
class InstallTest : public Testing::PlayersFixture, public ::testing::WithParamInterface<MatchEnvironment> {
protected:
    void SetUp() override {
        // Set ahead of the base SetUp, so the chosen environment is already in place when that
        // runs.
        environment = GetParam();
        PlayersFixture::SetUp();
        InstallMatchClientUI();
        AddCharacter({});
    }
};

}  // namespace

TEST_P(InstallTest, ClientsGetTheDisplaysAndTheOverlayTheServerNone) {
    const bool client = GetParam() != MatchEnvironment::AuthorityOnly;
    Player& player = Spawn(0, 0);
    EXPECT_EQ(player.GetGameObject().GetComponentInChildren<PlayerHudDisplay>(true) != nullptr, client);

    Engine::GameObject* root = Engine::GameObject::Create("MatchManager");
    auto* manager = root->AddComponent<MatchManager>();
    MatchScene::AddSceneComponents(*root);
    EXPECT_EQ(manager->MatchUITemplate, client ? std::string(MatchUITemplateName) : std::string());
    // The template is registered in all three environments; on AuthorityOnly just the manager's
    // field stays empty.
    EXPECT_TRUE(Engine::SceneManager::HasTemplate(MatchUITemplateName));
}

TEST_P(InstallTest, ASecondInstallAfterAnotherOwnerWrapsOnceMore) {
    const auto saved = MatchScene::AddSceneComponents;
    int composed = 0;
    MatchScene::AddSceneComponents = [&composed](Engine::GameObject&) { ++composed; };
    InstallMatchClientUI();
    InstallMatchClientUI();
    Engine::GameObject* root = Engine::GameObject::Create("MatchManager");
    auto* manager = root->AddComponent<MatchManager>();
    MatchScene::AddSceneComponents(*root);
    // One call must reach the counting lambda exactly once, even after two installs: 0 would mean
    // an install dropped the hook it found, 2 that the hook ran twice.
    EXPECT_EQ(composed, 1);
    EXPECT_EQ(manager->MatchUITemplate.empty(), GetParam() == MatchEnvironment::AuthorityOnly);
    // The hook outlives the test while the lambda refers to the local counter, so it must not stay
    // in place. The checks above are EXPECTs, so a failed one still gets here.
    MatchScene::AddSceneComponents = saved;
}

INSTANTIATE_TEST_SUITE_P(Environments, InstallTest,
                         ::testing::Values(MatchEnvironment::AuthorityOnly, MatchEnvironment::AuthorityAndClient,
                                           MatchEnvironment::ClientOnly));

/*
 * Wires the server start-up together: it installs the match, answers the role question for
 * GQLModelsHelper, registers scenes built in code and hands the authority loader a factory for its
 * flow. The scene objects and the flow are made inside the callbacks passed on here, not by
 * Install itself.
 */
#include "shell/startup/ServerComposition.h"

#include "backend/query/GQLModelsHelper.h"
#include "backend/simple/QuindleCanvas.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "foundation/game/ProcessRole.h"
#include "match/composition/MatchComposition.h"
#include "match/core/data/MatchTypeContent.h"
#include "shell/bootstrap/AuthorityLoader.h"
#include "shell/scenes/RuvoSingleSceneManager.h"
#include "shell/startup/StartupServerFlow.h"

namespace Ruvo::Startup {

namespace {

// The screen of the lobby console scene as the scenes manager knows screens.
class LobbyConsoleScreen : public Ruvo::Helpers::RuvoSingleSceneManager {
public:
    // The same string is used to register the scene in RegisterServerScenes; change both together.
    std::string SceneName() const override { return "MultiplayerLobby"; }
    void OnSceneActivated() override {}
    void OnSceneDeactivatedOrUnloaded() override {}
};

}  // namespace

void ServerComposition::Install() {
    // The match itself (players, arena and bots joined to the match core), for both roles.
    Ruvo::Match::MatchComposition::Install();
    // A callback rather than a stored value, so the role is asked for at each call.
    Ruvo::InMatch::Managers::GQLModelsHelper::IsDedicatedServer = [] { return ProcessRole::IsDedicatedServer(); };
    RegisterServerScenes();
    AuthorityLoader::SetFlowFactory(
        [](const CommandLineArguments& args, std::shared_ptr<const RuvoLayerMaskSettings> layerMasks) {
            // The settings are loaded when the factory runs, so each flow gets its own load.
            return std::make_shared<StartupServerFlow>(args, std::move(layerMasks),
                                                       StartupServerSettings::LoadFromContent());
        });
}

void ServerComposition::RegisterServerScenes() {
    using Engine::SceneManager;
    Ruvo::Data::MatchTypeContent::RegisterResourceScenes();
    // A scene already registered under this name is kept, which also lets this method run more
    // than once.
    if (!SceneManager::HasScene("Root"))
        SceneManager::RegisterScene("Root", [](Engine::Scene&) {
            Engine::GameObject::Create("Root")->AddComponent<Ruvo::Helpers::RootSceneManager>();
        });
    if (!SceneManager::HasScene("MultiplayerLobby"))
        SceneManager::RegisterScene("MultiplayerLobby", [](Engine::Scene&) {
            Engine::GameObject* root = Engine::GameObject::Create("MultiplayerLobby");
            root->AddComponent<LobbyConsoleScreen>();
            Harlo::Quindle::Simple::QuindleConsoleScene::Build(root);
        });
}

}  // namespace Ruvo::Startup

#include "shell/startup/ServerComposition.h"

#include "backend/query/GQLModelsHelper.h"
#include "backend/simple/QuindleCanvas.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "foundation/game/ProcessRole.h"
#include "match/core/MatchService.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeContent.h"
#include "shell/bootstrap/AuthorityLoader.h"
#include "shell/scenes/RuvoSingleSceneManager.h"
#include "shell/startup/StartupServerFlow.h"

namespace Ruvo::Startup {

namespace {

// The screen of the lobby console scene as the scenes manager knows screens.
class LobbyConsoleScreen : public Ruvo::Helpers::RuvoSingleSceneManager {
public:
    std::string SceneName() const override { return "MultiplayerLobby"; }
    void OnSceneActivated() override {}
    void OnSceneDeactivatedOrUnloaded() override {}
};

// The match core's settings stay alive as long as the match service holds their address.
std::shared_ptr<const RuvoLayerMaskSettings>& KeptLayerMasks() {
    static std::shared_ptr<const RuvoLayerMaskSettings> kept;
    return kept;
}

}  // namespace

void ServerComposition::Install() {
    InstallMatchServiceHooks();
    Ruvo::InMatch::Managers::GQLModelsHelper::IsDedicatedServer = [] { return ProcessRole::IsDedicatedServer(); };
    RegisterServerScenes();
    AuthorityLoader::SetFlowFactory(
        [](const CommandLineArguments& args, std::shared_ptr<const RuvoLayerMaskSettings> layerMasks) {
            // The loader scene cannot name the match's settings type; the content's masks are
            // the server's when the loader carries none.
            if (!layerMasks) layerMasks = LayerMaskSettingsFromContent();
            return std::make_shared<StartupServerFlow>(args, std::move(layerMasks),
                                                       StartupServerSettings::LoadFromContent());
        });
}

std::shared_ptr<const RuvoLayerMaskSettings> ServerComposition::LayerMaskSettingsFromContent() {
    auto document = Engine::Resources::Load("Settings/LayerMasks");
    if (!document || !document->is_object()) {
        Engine::Log::Error("ServerComposition: no layer-mask settings in content (Settings/LayerMasks)");
        return nullptr;
    }
    auto settings = std::make_shared<Ruvo::Match::Core::RuvoLayerMaskSettings>();
    Harlo::Quindle::Utils::JsonRecord::FromJson(*document, *settings, Harlo::Quindle::Utils::JsonMode::Http);
    return settings;
}

void ServerComposition::InstallMatchServiceHooks() {
    using Ruvo::Match::MatchService;
    MatchServiceHooks::Initialize = [](std::shared_ptr<const RuvoLayerMaskSettings> settings) {
        if (!settings) throw std::invalid_argument("MatchService.Initialize: Layer mask settings cannot be null");
        if (!MatchService::IsInitialize()) KeptLayerMasks() = settings;
        MatchService::Initialize(settings.get());
    };
    MatchServiceHooks::SetEnvironment = [](::MatchEnvironment environment) {
        MatchService::SetEnvironment(static_cast<Ruvo::Match::MatchEnvironment>(environment));
    };
    MatchServiceHooks::IsInMatch = [] { return MatchService::IsInMatch(); };
    MatchServiceHooks::EnvironmentIsAuthorityOnly = [] { return MatchService::EnvironmentIsAuthorityOnly(); };
    MatchServiceHooks::ProcessorReady = [] { return MatchService::ProcessorReady(); };
    static bool bridged = false;
    if (!bridged) {
        bridged = true;
        MatchService::ManagerAdded.Add([] { MatchServiceHooks::ManagerAdded.Raise(); });
        MatchService::ManagerRemoved.Add([] { MatchServiceHooks::ManagerRemoved.Raise(); });
    }
}

void ServerComposition::RegisterServerScenes() {
    using Engine::SceneManager;
    if (!SceneManager::HasScene("AuthorityResourcesMatchTypes"))
        SceneManager::RegisterScene("AuthorityResourcesMatchTypes", [](Engine::Scene&) {
            // The game data store comes with the process's first scenes; on the server this
            // resource scene is the first that needs it.
            if (!Ruvo::Data::GameData::Instance())
                Engine::GameObject::Create("GameData")->AddComponent<Ruvo::Data::GameData>();
            Ruvo::Data::MatchTypeContent::BuildLoaders(true);
        });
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

/*
 * Connects the match code to the level economy, the process role, the scenes and the server's
 * start-up flow by filling static hooks and registries. Install is the entry point and does little
 * work itself: the hooks, scene builders and flow factory run later. The economy store may
 * therefore be loaded after Install, and the economy rows are looked up at the time of each
 * request.
 */
#include "startup/ServerComposition.h"

#include "backend/query/GQLModelsHelper.h"
#include "backend/simple/QuindleCanvas.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "foundation/game/ProcessRole.h"
#include "match/composition/MatchComposition.h"
#include "contracts/match/IMatchManagerForBots.h"
#include "match/players/Player.h"
#include "meta/account/RuvanLevelEconomyStore.h"
#include "match/core/data/MatchTypeContent.h"
#include "shell/bootstrap/AuthorityLoader.h"
#include "shell/scenes/RuvoSingleSceneManager.h"
#include "startup/StartupServerFlow.h"

namespace Ruvo::Startup {

namespace {

// The account's level economy behind the player entities and the bots. Before the store's
// load a level gets its all-zero row (logged), never an exception inside a match.
void InstallLevelEconomy() {
    using Ruvo::Account::RuvanLevelEconomyStore;
    Ruvo::Match::Player::LevelEconomyOfLevel = [](int level) {
        if (!RuvanLevelEconomyStore::IsInitialized()) {
            Engine::Log::Warning("Startup: the level economy is not loaded; level " + std::to_string(level) +
                                 " gets the all-zero row");
            Ruvo::Match::RuvanLevelEconomy row;
            // The requested level is kept even in the placeholder: asking for level 7 before the
            // load gives a row with level 7.
            row.level = level;
            return row;
        }
        return RuvanLevelEconomyStore::GetRuvanLevelEconomy(level);
    };
    // Uses the same guard as the player hook but falls back without logging.
    Ruvo::Match::MatchComposition::NPCLevelEconomy = [] {
        if (!RuvanLevelEconomyStore::IsInitialized()) return Ruvo::Match::RuvanLevelEconomy{};
        return RuvanLevelEconomyStore::GetNPCLevelEconomy();
    };
    Ruvo::Match::MatchForBotsHooks::MaxRuvanLevel = [] { return RuvanLevelEconomyStore::MaxRuvanLevel(); };
}

// The screen of the lobby console scene as the scenes manager knows screens.
class LobbyConsoleScreen : public Ruvo::Helpers::RuvoSingleSceneManager {
public:
    // Must stay equal to the scene name used in RegisterServerScenes.
    std::string SceneName() const override { return "MultiplayerLobby"; }
    void OnSceneActivated() override {}
    void OnSceneDeactivatedOrUnloaded() override {}
};

}  // namespace

void ServerComposition::Install() {
    // The match itself (players, arena and bots joined to the match core), for both roles.
    Ruvo::Match::MatchComposition::Install();
    // Comes after MatchComposition::Install, so the economy hooks set here are the ones that
    // remain.
    InstallLevelEconomy();
    Ruvo::InMatch::Managers::GQLModelsHelper::IsDedicatedServer = [] { return ProcessRole::IsDedicatedServer(); };
    RegisterServerScenes();
    // Each flow the loader asks for reads its settings from the content anew.
    AuthorityLoader::SetFlowFactory(
        [](const CommandLineArguments& args, std::shared_ptr<const RuvoLayerMaskSettings> layerMasks) {
            return std::make_shared<StartupServerFlow>(args, std::move(layerMasks),
                                                       StartupServerSettings::LoadFromContent());
        });
}

// The HasScene checks keep an existing registration, so a repeated Install does not register these
// two scenes twice. The builders run when a scene is loaded, not here.
void ServerComposition::RegisterServerScenes() {
    using Engine::SceneManager;
    Ruvo::Data::MatchTypeContent::RegisterResourceScenes();
    if (!SceneManager::HasScene("Root"))
        SceneManager::RegisterScene("Root", [](Engine::Scene&) {
            Engine::GameObject::Create("Root")->AddComponent<Ruvo::Helpers::RootSceneManager>();
        });
    if (!SceneManager::HasScene("MultiplayerLobby"))
        SceneManager::RegisterScene("MultiplayerLobby", [](Engine::Scene&) {
            Engine::GameObject* root = Engine::GameObject::Create("MultiplayerLobby");
            // The screen shares its root object with the console built next, so both belong to the
            // same scene object.
            root->AddComponent<LobbyConsoleScreen>();
            Harlo::Quindle::Simple::QuindleConsoleScene::Build(root);
        });
}

}  // namespace Ruvo::Startup

/*
 * Fills gaps in the scene list so that the bundles can load before their screens exist. Lobby
 * scenes get a logging placeholder, except "Root", which gets its real manager; resource scenes
 * get an empty builder.
 */
#include "startup/ClientScenes.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "shell/scenes/LobbyUIBlocker.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/scenes/ScenesBundle.h"

namespace Ruvo::Startup {

void StandInScreen::OnSceneActivated() { Engine::Log::Info(ClientScenes::ActiveLinePrefix + _sceneName); }

void ClientScenes::RegisterStandIns() {
    using Engine::SceneManager;
    using Helpers::RuvoScenesManager;
    using Helpers::ScenesBundle;
    for (const std::string& name : RuvoScenesManager::BundleScenes(ScenesBundle::LobbyMenu)) {
        // A scene that is already registered wins, which also makes a second call harmless.
        if (SceneManager::HasScene(name)) continue;
        if (name == "Root") {
            SceneManager::RegisterScene(name, [](Engine::Scene&) {
                Engine::GameObject::Create("Root")->AddComponent<Helpers::RootSceneManager>();
                // What keeps the lobby's buttons from taking a second press while a match starts
                // (the scenes manager keeps the first one across loads).
                UI::LobbyUIBlocker::Create();
            });
            continue;
        }
        // Captures the name by value, since the builder runs after the loop's reference is gone.
        SceneManager::RegisterScene(name, [name](Engine::Scene&) {
            Engine::Log::Info("Screen " + name + " is not built yet: an empty screen stands in");
            auto* screen = Engine::GameObject::Create(name)->AddComponent<StandInScreen>();
            // Set after the component is added; until then SceneName returns an empty string.
            screen->_sceneName = name;
        });
    }
    for (const std::string& name : RuvoScenesManager::BundleScenes(ScenesBundle::ClientResourcesRuvansAndWeapons)) {
        if (SceneManager::HasScene(name)) continue;
        SceneManager::RegisterScene(name, [](Engine::Scene&) {});
    }
}

}  // namespace Ruvo::Startup

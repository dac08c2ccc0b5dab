#pragma once
// The lobby's scenes for screen tests, as a client's bundle has them: "Root" with its camera and
// the lobby's input blocker, and every other scene of a bundle that the test does not build itself
// as an empty screen.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "shell/scenes/LobbyUIBlocker.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/scenes/RuvoSingleSceneManager.h"
#include "shell/scenes/ScenesBundle.h"

namespace Ruvo::Testing {

class EmptyLobbyScreen : public Helpers::RuvoSingleSceneManager {
public:
    std::string name;
    std::string SceneName() const override { return name; }
    void OnSceneActivated() override {}
    void OnSceneDeactivatedOrUnloaded() override {}
};

inline void RegisterLobbyScenes(Helpers::ScenesBundle bundle = Helpers::ScenesBundle::LobbyMenu,
                                const std::vector<std::string>& builtByTheTest = {}) {
    for (const auto& n : Helpers::RuvoScenesManager::BundleScenes(bundle)) {
        if (n == "Root" || std::find(builtByTheTest.begin(), builtByTheTest.end(), n) != builtByTheTest.end()) continue;
        Engine::SceneManager::RegisterScene(n, [n](Engine::Scene&) {
            Engine::GameObject::Create(n + " Screen")->AddComponent<EmptyLobbyScreen>()->name = n;
        });
    }
    Engine::SceneManager::RegisterScene("Root", [](Engine::Scene&) {
        auto* root = Engine::GameObject::Create("Root");
        root->AddComponent<Helpers::RootSceneManager>();
        Engine::GameObject::Create("RootCamera", root)->AddComponent<Engine::Camera>();
        auto* blocker = Engine::GameObject::Create("Blocker");
        blocker->AddComponent<Engine::UI::Canvas>();
        blocker->AddComponent<UI::LobbyUIBlocker>();
    });
}

}  // namespace Ruvo::Testing

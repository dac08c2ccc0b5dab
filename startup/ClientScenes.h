#pragma once
// The client's screen and resource scenes that no subsystem has registered yet. Every scene of
// the lobby bundle is a screen that its owner registers with the engine under the bundle's
// name for it (Engine::SceneManager::RegisterScene, before or after this install: a later
// registration replaces the stand-in). Until then a stand-in screen with nothing on it takes
// the name, so the lobby bundle loads and activates "Menu" with whatever screens exist; the
// character and weapon resource scenes likewise start empty.
#include <string>

#include "shell/scenes/RuvoSingleSceneManager.h"

namespace Ruvo::Startup {

// A screen of the lobby bundle whose owner has not registered it yet.
class StandInScreen : public Helpers::RuvoSingleSceneManager {
public:
    std::string _sceneName;
    std::string SceneName() const override { return _sceneName; }
    // Logs "Screen active: <name>" (each activation).
    void OnSceneActivated() override;
    void OnSceneDeactivatedOrUnloaded() override {}
};

class ClientScenes {
public:
    static constexpr const char* ActiveLinePrefix = "Screen active: ";
    // Registers a stand-in for every scene of the lobby bundle and of the character and weapon
    // resources that has no builder yet; idempotent.
    static void RegisterStandIns();
};

}  // namespace Ruvo::Startup

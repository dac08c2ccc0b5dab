#include "shell/bootstrap/ShellScenes.h"

#include <cstdlib>

#include "backend/simple/QuindleConnector.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "shell/bootstrap/AuthorityLoader.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/bootstrap/ClientLoader.h"
#include "shell/reset/AppResetManager.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/splash/SplashScreenManager.h"
#include "shell/ui/templates/PersistentShellUI.h"

namespace Ruvo::Shell {

namespace {

// Development and Custom runs may skip the splash (RUVO_SKIP_SPLASH set and not empty), so
// tests and measurements start without waiting for it.
bool SkipSplashForThisRun(const BootstrapSettings& settings) {
    const ReleaseType type = settings.CurrentReleaseType();
    if (type != ReleaseType::Development && type != ReleaseType::Custom) return false;
    const char* skip = std::getenv("RUVO_SKIP_SPLASH");
    return skip && *skip;
}

}  // namespace

void ShellScenes::Register(std::shared_ptr<BootstrapSettings> settings) {
    Engine::SceneManager::RegisterScene("Startup", [settings](Engine::Scene&) {
        Engine::GameObject::Create("RuvoScenesManager")->AddComponent<Ruvo::Helpers::RuvoScenesManager>();
        Engine::GameObject::Create("AppResetManager")->AddComponent<Ruvo::Helpers::AppResetManager>();
        Engine::GameObject::Create("Bootstrap")->AddComponent<Bootstrap>()->_bootstrapSettings = settings;
        // The splash and the main backend connector stay for the process: a reset reloads this
        // scene without making them again. The client start-up chain gives the connector its
        // address and logs in through it.
        if (!SplashScreenManager::Main()) {
            auto* splash = Engine::GameObject::Create("SplashScreenManager")->AddComponent<SplashScreenManager>();
            if (SkipSplashForThisRun(*settings)) splash->_timeToSplash = 0.0f;
        }
        if (!Harlo::Quindle::Simple::QuindleConnector::Main()) {
            auto* connector =
                Engine::GameObject::Create("QuindleConnector")->AddComponent<Harlo::Quindle::Simple::QuindleConnector>();
            connector->_connectOnStart = false;
            connector->_isMain = true;
        }
        // The pop-ups and the main loading screen, the same way: made once, kept by themselves.
        Ruvo::UI::PersistentShellUI::Create();
    });
    Engine::SceneManager::RegisterScene("ClientLoader", [settings](Engine::Scene&) {
        auto* loader = Engine::GameObject::Create("ClientLoader")->AddComponent<ClientLoader>();
        loader->_bootstrapSettings = settings;
    });
    Engine::SceneManager::RegisterScene("AuthorityLoader", [](Engine::Scene&) {
        Engine::GameObject::Create("AuthorityLoader")->AddComponent<AuthorityLoader>();
    });
}

bool ShellScenes::StartApplication() {
    std::shared_ptr<BootstrapSettings> settings;
    try {
        settings = BootstrapSettings::LoadFromContent();
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("Bootstrap: cannot read the settings: ") + e.what());
        return false;
    }
    Engine::Log::Info("Bootstrap: version " + settings->VersionString + ", release " +
                      ReleaseTypeName(settings->CurrentReleaseType()));
    Register(settings);
    Engine::SceneManager::LoadScene("Startup");
    return true;
}

}  // namespace Ruvo::Shell

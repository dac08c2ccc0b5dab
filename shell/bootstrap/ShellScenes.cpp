#include "shell/bootstrap/ShellScenes.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "shell/bootstrap/AuthorityLoader.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/bootstrap/ClientLoader.h"
#include "shell/reset/AppResetManager.h"
#include "shell/scenes/RuvoScenesManager.h"

namespace Ruvo::Shell {

void ShellScenes::Register(std::shared_ptr<BootstrapSettings> settings) {
    Engine::SceneManager::RegisterScene("Startup", [settings](Engine::Scene&) {
        Engine::GameObject::Create("RuvoScenesManager")->AddComponent<Ruvo::Helpers::RuvoScenesManager>();
        Engine::GameObject::Create("AppResetManager")->AddComponent<Ruvo::Helpers::AppResetManager>();
        Engine::GameObject::Create("Bootstrap")->AddComponent<Bootstrap>()->_bootstrapSettings = settings;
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

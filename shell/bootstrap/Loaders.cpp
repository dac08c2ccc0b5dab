/*
 * Runs the client or server start-up chain from a loader object in the scene. Start lets a single
 * loader survive, keeps it across scene loads and calls ExecuteStartupFlow, which builds the flow
 * with the installed factory. Success sets StartupFlowComplete and destroys the loader; failure is
 * logged and leaves the loader in place. A factory must be installed before Start runs, or nothing
 * is started.
 */
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "shell/bootstrap/AuthorityLoader.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/bootstrap/ClientLoader.h"

ClientLoader::FlowFactory& ClientLoader::Factory() {
    // Created on first use and returned by reference, so a factory can be installed by assignment,
    // whatever the order of static initialisation.
    static FlowFactory factory;
    return factory;
}

void ClientLoader::Start() {
    // A second loader removes its own object and returns before it can start another chain.
    if (Instance() && Instance() != this) {
        Engine::Log::Info("There is already an instance of ClientLoader. Destroying...");
        Engine::Destroy(&GetGameObject());
        return;
    }
    _instance = Engine::Handle<ClientLoader>(this);
    Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
    ExecuteStartupFlow();
}

void ClientLoader::ExecuteStartupFlow() {
    StartupFlowComplete = false;
    if (!Factory()) {
        Engine::Log::Error("ClientLoader: no client start-up chain is installed");
        return;
    }
    // Held in a member so that the flow is not dropped when this function returns while the
    // promise is still pending.
    _flow = Factory()(*this);
    Engine::Handle<ClientLoader> self(this);
    _flow->Execute().Then(
        [self] {
            // The flag does not belong to one loader, so it is set even if the loader has already
            // been destroyed.
            StartupFlowComplete = true;
            if (auto* loader = self.Get()) Engine::Destroy(&loader->GetGameObject());
        },
        [](const Engine::Error& error) {
            // The chain reports its own failures; this one did not reach it (the match service
            // could not be initialised), so the loader stays incomplete.
            Engine::Log::Error("ClientLoader: start-up failed: " + Engine::ErrorMessage(error));
        });
}

AuthorityLoader::FlowFactory& AuthorityLoader::Factory() {
    static FlowFactory factory;
    return factory;
}

void AuthorityLoader::Start() {
    if (Instance() && Instance() != this) {
        Engine::Log::Info("There is already an instance of AuthorityLoader. Destroying...");
        Engine::Destroy(&GetGameObject());
        return;
    }
    _instance = Engine::Handle<AuthorityLoader>(this);
    // Set before the flow is created, so the whole server chain runs with the authority-only
    // environment.
    MatchServiceHooks::SetEnvironment(MatchEnvironment::AuthorityOnly);
    Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
    ExecuteStartupFlow();
}

void AuthorityLoader::ExecuteStartupFlow() {
    StartupFlowComplete = false;
    if (!Factory()) {
        Engine::Log::Error("AuthorityLoader: no server start-up chain is installed");
        return;
    }
    // The hook's asset is a fallback; settings already assigned to the loader win.
    if (!_layerMaskSettings) _layerMaskSettings = MatchServiceHooks::LayerMaskSettingsAsset();
    _flow = Factory()(Bootstrap::CommandLineArgs(), _layerMaskSettings);
    Engine::Handle<AuthorityLoader> self(this);
    _flow->Execute().Then(
        [self] {
            StartupFlowComplete = true;
            if (auto* loader = self.Get()) Engine::Destroy(&loader->GetGameObject());
        },
        [](const Engine::Error& error) {
            // A rejected server chain leaves the flag false and the loader in place.
            Engine::Log::Error("AuthorityLoader: start-up failed: " + Engine::ErrorMessage(error));
        });
}

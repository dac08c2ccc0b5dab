/*
 * Decides whether the process runs as dedicated server or client and hands over to the matching
 * loader. Start publishes the scene's settings, points the process's one lobby handler at this
 * component and, a frame later, lets ChooseRole read the role. The role comes from the command
 * line, which the first read from anywhere parses and stores in static state. A parse error is
 * kept there too, so ChooseRole can stop the start-up even when another caller met the error
 * first.
 */
#include "shell/bootstrap/Bootstrap.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "backend/lobby/QuindleLobbyClient.h"
#include "backend/listeners/IQuindleLobbyAuthenticationHandler.h"
#include "backend/query/GQLModelsHelper.h"
#include "backend/utils/ListenerUtils.h"
#include "backend/utils/QuindleUtils.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "foundation/game/ProcessRole.h"
#include "foundation/pemrik/PromiseUtils.h"
#include "shell/bootstrap/AuthorityLoader.h"
#include "shell/bootstrap/ClientLoader.h"
#include "shell/bootstrap/ClientStartupState.h"
#include "shell/bootstrap/CommandLineParser.h"
#include "shell/scenes/RuvoScenesManager.h"

// Only the read that parses can throw. After a failure, later reads return the empty record
// without an error, so a caller that must know checks CommandLineErrorMessage.
CommandLineArguments Bootstrap::CommandLineArgs() {
    if (!_commandLineArgsSet) {
        // Counted as parsed before parsing: after an error later reads give the empty record.
        _commandLineArgsSet = true;
        try {
            _commandLineArgs = CommandLineParser::Parse();
        } catch (const CommandLineError& e) {
            _commandLineError = e.what();
            throw;
        }
        // Reached only after a successful parse; a failed one leaves the process role as it was.
        ProcessRole::SetDedicatedServer(_commandLineArgs.isServer);
        // The query carrier routes by the same role.
        Ruvo::InMatch::Managers::GQLModelsHelper::IsDedicatedServer = [] { return ProcessRole::IsDedicatedServer(); };
    }
    return _commandLineArgs;
}

// Asks for the role first, so this can be the call that parses the command line, and it throws if
// that parse fails.
bool Bootstrap::StartupFlowComplete() {
    return IsDedicatedServer() ? AuthorityLoader::StartupFlowComplete : ClientLoader::StartupFlowComplete;
}

std::string Bootstrap::ADDRESSABLES_LOAD_PATH() {
    // The properties stay empty until the client chain fetches them, so an earlier call gets the
    // release's path. With no settings either, the result is an empty string; settings without an
    // entry for the selected release type raise an error.
    const auto& properties = ClientStartupState::CdnProperties;
    if (properties && !properties->addressables_url.empty()) {
        Engine::Log::Info("Addressables load path from the client properties: " + properties->addressables_url);
        return properties->addressables_url;
    }
    const std::string path = Settings ? Settings->GetCurrentReleaseSettings().AddressablesLoadPath : std::string();
    Engine::Log::Info("Addressables load path from the release settings: " + path);
    return path;
}

namespace {

// Hands the lobby's authentications to the start scene's bootstrap while it exists.
class BootstrapAuthenticationHandler : public Harlo::Quindle::IQuindleLobbyAuthenticationHandler {
public:
    // A handle, because the handler lives as long as the process while the bootstrap goes away
    // with its scene.
    Engine::Handle<Bootstrap> bootstrap;
    void OnQuindleLobbyAuthenticated(const Harlo::Quindle::Lobby::BaseQuindleLobbyResponse&) override {
        auto* target = bootstrap.Get();
        // The match fields come from the lobby client's stored reply, not from the parameter.
        // Missing metadata becomes an empty string, which the bootstrap ignores because it does
        // not parse as JSON.
        const auto& reply = Harlo::Quindle::Lobby::QuindleLobbyClient::LastAuthResponse;
        if (!target || !reply) return;
        target->OnQuindleLobbyAuthenticated(reply->match_in_progress, reply->metadata_json.value_or(""));
    }
    void OnQuindleLobbyAuthenticationFailed(Harlo::Quindle::Lobby::QuindleResponseStatus status) override {
        if (auto* target = bootstrap.Get()) target->OnQuindleLobbyAuthenticationFailed(static_cast<int>(status));
    }
    void OnQuindleReloginRequested() override {
        if (auto* target = bootstrap.Get()) target->OnQuindleReloginRequested();
    }
};

BootstrapAuthenticationHandler& AuthenticationHandler() {
    // Created on first use and kept at one address, which registering and unregistering both rely
    // on.
    static BootstrapAuthenticationHandler handler;
    return handler;
}

}  // namespace

void Bootstrap::Start() {
    Settings = _bootstrapSettings;
    // One handler for the process; it follows the bootstrap of the latest start scene.
    Harlo::Quindle::Utils::ListenerUtils::Unregister(&AuthenticationHandler());
    // Removed first so that a second start scene does not leave the handler registered twice.
    Harlo::Quindle::Utils::ListenerUtils::Register(&AuthenticationHandler());
    AuthenticationHandler().bootstrap = Engine::Handle<Bootstrap>(this);
    Engine::Handle<Bootstrap> self(this);
    // The handle covers a bootstrap destroyed during the wait; no role is chosen then.
    Pemrik::Utils::PromiseUtils::WaitFrames(1, this).Then([self] {
        if (auto* bootstrap = self.Get()) bootstrap->ChooseRole();
    });
}

void Bootstrap::ChooseRole() {
    Harlo::Quindle::QuindleUtils::LogDebug = true;
    if (!Settings) {
        Engine::Log::Error("Bootstrap: no bootstrap settings in the start scene");
        return;
    }
    // Copied before the role is read, so both loaders find the ports in place.
    DebugNetworkPort = Settings->DebugServerPort;
    LocalPlayServerPort = Settings->LocalPlayServerPort;
    bool isServer = false;
    // The exception can be dropped because CommandLineArgs has already stored its message. A
    // failure met here and one met earlier, where this read returns normally, thus both end in the
    // check below.
    try {
        isServer = IsDedicatedServer();
    } catch (const CommandLineError&) {
    }
    // The error counts wherever the first read happened (a component of the start scene may
    // have read the role before): no role is started, since a dedicated server with a broken
    // command line must not come up as a client. Report it and end with the usage status.
    if (!_commandLineError.empty()) {
        Engine::Log::Error("Bootstrap: " + _commandLineError);
        std::fprintf(stderr, "ruvo: %s\n%s", _commandLineError.c_str(), CommandLineParser::Usage().c_str());
        std::fflush(stderr);
        Engine::Application::Quit(2);
        return;
    }
    if (isServer)
        StartAuthority();
    else
        StartClient();
}

void Bootstrap::StartAuthority() {
    // A loader already marked for destruction can still be found through Instance, so it counts as
    // absent and its scene is loaded again. A live one just runs its chain once more.
    if (auto* loader = AuthorityLoader::Instance(); loader && !loader->IsDestroyRequested())
        loader->ExecuteStartupFlow();
    else
        Ruvo::Helpers::RuvoScenesManager::LoadAuthorityLoader();
}

void Bootstrap::StartClient() {
    // Same rule as for the server: reuse a live loader, otherwise load its scene.
    if (auto* loader = ClientLoader::Instance(); loader && !loader->IsDestroyRequested())
        loader->ExecuteStartupFlow();
    else
        Ruvo::Helpers::RuvoScenesManager::LoadClientLoader();
}

// Only logs the tournament and starts no rejoin. For example, a match in progress with
// {"tournament_id":"t1"} logs t1, while a missing, empty or non-text id logs nothing.
void Bootstrap::OnQuindleLobbyAuthenticated(bool matchInProgress, const std::string& metadataJson) {
    if (!matchInProgress) return;
    // With exceptions turned off, malformed text gives a discarded value, which the object test
    // rejects.
    auto metadata = nlohmann::json::parse(metadataJson, nullptr, false);
    if (!metadata.is_object()) return;
    auto it = metadata.find("tournament_id");
    if (it != metadata.end() && it->is_string() && !it->get<std::string>().empty())
        Engine::Log::Info("Want to rejoin tournament id: " + it->get<std::string>());
}

void Bootstrap::ResetProcessState() {
    _commandLineArgsSet = false;
    _commandLineError.clear();
    _commandLineArgs = CommandLineArguments{};
    // Repeats the static initializer's value, so a reset record equals the one a fresh process
    // starts with.
    _commandLineArgs.fpsLimit = 0;
    Settings.reset();
    LocalPlayServerPort = 0;
    DebugNetworkPort = 0;
    ProcessRole::SetDedicatedServer(false);
}

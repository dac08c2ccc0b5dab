#pragma once
// The dedicated server's start-up chain: connect the server link, cap the frame rate, load the
// server's scenes and the backend tables its matches need, start the match network host with
// its match scene (whose manager gets ready for the match meanwhile) and report "available".
// The backend's "initialize_game" hands the match configuration to the match service, never
// before the chain has reported "available"; the match scene's manager takes it and starts the
// match at once, and the server launch routine that watches it follows 0.1 s later. A failed chain is logged, reported on the link's status line when the link is
// up, and ends the process with a failure status; so does a link that is refused, or closes
// before a match configuration was taken. Once per process; main thread only.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Promise.h"
#include "shell/bootstrap/CommandLineArguments.h"
#include "shell/bootstrap/StartupCommonFlow.h"
#include "startup/StartupServerSettings.h"

namespace Harlo::Quindle::ServerLink {
class QuindleServerLink;
}

class StartupServerFlow : public StartupCommonFlow, public std::enable_shared_from_this<StartupServerFlow> {
public:
    static constexpr float StartGameDelaySeconds = 0.1f;
    static constexpr const char* StartupCompleteStatus = "Process startup complete";
    static constexpr const char* StartupFailedStatus = "Process startup failed: ";
    // Why a configuration that follows an accepted one is refused (the status line carries it).
    static constexpr const char* SecondConfigurationRefusal = "this server has its match already";

    StartupServerFlow(CommandLineArguments commandLineArguments,
                      std::shared_ptr<const RuvoLayerMaskSettings> layerMaskSettings,
                      StartupServerSettings settings = StartupServerSettings{});

    // The server link's initialize-game request with the match configuration text. Only the
    // first accepted configuration starts a match; any later one, whether the match is still
    // starting, runs or has ended, is refused on the log and the status line and changes nothing.
    void ServerLinkOnInitializeGameRequested(const std::string& data);
    // Unloads the scene bundle (unless the match scene was started ahead, which replaced it) and
    // has the match network service start the match server.
    void StartGameServerImmediately();

    // Step 13 has run.
    bool ReportedAvailable() const { return _reportedAvailable; }
    // What the process does once the chain has failed (default: exit with the settings' status
    // after the exit delay). Tests replace it.
    std::function<void(int exitCode)> ExitProcess;

protected:
    Engine::Promise<void> InternalExecute() override;

private:
    Engine::Promise<void> InitServerlinkIfNeeded();
    void LimitServerFPS();
    Engine::Promise<void> LoadAssetScenes();
    Engine::Promise<void> LoadServerScene();
    Engine::Promise<void> LaunchNetwork();
    void StartMatchSceneAhead();
    // Hands an initialize-game request's configuration to the match service (the chain has
    // reported "available").
    void TakeConfiguration(const std::string& data);
    Engine::Promise<void> StartServer();
    void NotifyServerAvailableToQuindle();
    void HandleFailure(const Engine::Error& error);
    void WatchLinkUntilConfigured(Harlo::Quindle::ServerLink::QuindleServerLink& link, Engine::Promise<void> connected);
    // Asks ExitProcess once, whichever failure comes first.
    void RequestExit(int exitCode);

    CommandLineArguments _commandLineArguments;
    StartupServerSettings _settings;
    bool _reportedAvailable = false;
    // A configuration was accepted: the process plays that match and no other.
    bool _configurationAccepted = false;
    bool _exitRequested = false;
    // Resolved by step 13; a requested match start waits for it.
    Engine::Promise<void> _available;
};

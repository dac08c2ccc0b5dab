#pragma once
// The start scene's component: chooses the process's role one frame after it starts and
// hands over to the client or the server loader. Keeps the process-wide state every
// subsystem consults (the role, the settings, two debug ports, the content load path).
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "shell/bootstrap/BootstrapSettings.h"
#include "shell/bootstrap/CommandLineArguments.h"

class Bootstrap : public Engine::Component {
public:
    std::shared_ptr<BootstrapSettings> _bootstrapSettings;

    static inline std::shared_ptr<BootstrapSettings> Settings;
    static inline int LocalPlayServerPort = 0;
    static inline int DebugNetworkPort = 0;

    // The command line, parsed on the first read (at most once per process); a copy.
    static CommandLineArguments CommandLineArgs();
    // The one test by which all code tells the dedicated server from the client.
    static bool IsDedicatedServer() { return CommandLineArgs().isServer; }
    static bool StartupFlowComplete();
    // The remote load path of the downloadable content: the client properties' addressables_url
    // when set, else the current release's AddressablesLoadPath.
    static std::string ADDRESSABLES_LOAD_PATH();

    void Start() override;

    // IQuindleLobbyAuthenticationHandler.OnQuindleLobbyAuthenticated, with the reply's
    // match_in_progress and metadata_json.
    void OnQuindleLobbyAuthenticated(bool matchInProgress, const std::string& metadataJson);
    void OnQuindleLobbyAuthenticationFailed(int /*status*/) {}
    void OnQuindleReloginRequested() {}

    // The message of a failed command-line parse ("" when it parsed, or was not read yet).
    static const std::string& CommandLineErrorMessage() { return _commandLineError; }
    // Forgets the parsed command line and the settings (a fresh process, for tests).
    static void ResetProcessState();

private:
    void ChooseRole();
    static void StartAuthority();
    static void StartClient();
    static inline CommandLineArguments _commandLineArgs = [] {
        CommandLineArguments empty;
        empty.fpsLimit = 0;  // read after a failed parse: an empty record
        return empty;
    }();
    static inline bool _commandLineArgsSet = false;
    // The error of a failed parse, whichever read raised it.
    static inline std::string _commandLineError;
};

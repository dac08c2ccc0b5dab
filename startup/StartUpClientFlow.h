#pragma once
// The client's start-up chain: from a bare process (or one just reset) to the lobby, one step
// after the other: the client properties, the login, the backend data, the permission to
// download content and the content loads, the name prompt when the account has none, and the
// lobby screens. Any failed step skips the rest and reaches HandleFailure, which shows "ERROR"
// and resets the application when it is closed; the reset runs the chain again in the same
// process, so the chain first cleans up what a previous run left and keeps process-wide flags
// for what runs once (the splash, the platform sign-in, the analytics handler, the debugging
// console, the resource scenes). Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/codec/JsonRecord.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"
#include "shell/bootstrap/BootstrapSettings.h"
#include "shell/bootstrap/ClientCDNProperties.h"
#include "shell/bootstrap/IGeoBlockListener.h"
#include "shell/bootstrap/RuvoLoginResponse.h"
#include "shell/bootstrap/StartupCommonFlow.h"
#include "startup/ClientStartupOperations.h"
#include "shell/bootstrap/IRuvoLoginListener.h"

class StartUpClientFlow : public StartupCommonFlow, public std::enable_shared_from_this<StartUpClientFlow> {
public:
    using IGeoBlockListener = ::IGeoBlockListener;
    using IRuvoLoginListener = ::IRuvoLoginListener;

    // A row of "from client_special_privileges".
    struct ClientSpecialPrivilegesData {
        bool debugger_enabled = false;
        QUINDLE_FIELDS(ClientSpecialPrivilegesData, debugger_enabled)
    };

    static constexpr float LOGIN_START_LOADING_PROGRESS_01 = 0.05f;
    static constexpr float LOGIN_END_LOADING_PROGRESS_01 = 0.1f;
    static constexpr float POST_LOGIN_LOADING_PROGRESS_01 = 0.2f;
    static constexpr float POST_ASSET_SCENES_LOADING_PROGRESS_01 = 0.25f;
    static constexpr float ECONOMY_LOAD_TIMEOUT_SECONDS = 10.0f;
    static constexpr float UPDATE_REQUIRED_FAIL_DELAY_SECONDS = 3.0f;
    static constexpr const char* TermsOfUsePreferenceKey = "terms_and_conditions_check";
    static constexpr const char* UnknownStartupError = "Unknown startup error";
    // Logged when the chain allows a match connection (every loading text is logged as
    // "Startup: <text>").
    static constexpr const char* MatchConnectionAllowedLine = "Startup: connecting to a match is allowed";
    // Logged once the chain's promise has resolved (no chain runs any more).
    static constexpr const char* CompleteLine = "Startup: complete, no chain runs";
    static constexpr const char* UserCancelledDownload = "User cancelled download of content";
    static constexpr int LOBBY_MAX_PARALLEL_SCENE_LOADS = 2;

    StartUpClientFlow(std::shared_ptr<BootstrapSettings> bootstrapSettings, Engine::Handle<Engine::Component> enterNamePanel,
                      std::shared_ptr<const RuvoLayerMaskSettings> layerMaskSettings,
                      ClientStartupOperations operations = ClientStartupOperations::Real());

    // The chain's process-wide state (the promise, properties and loading text live in
    // ClientStartupState, which the layers below read).
    static bool IsExecuting();
    static std::optional<Engine::Promise<void>> CurrentStartupPromise();
    // Pending while a chain runs up to its post-login initialisation; resolved after it,
    // rejected when the chain fails first. Resolved outside any chain of this process.
    static Engine::Promise<void> IsConnectingToMatchAllowedPromise();
    static const ClientCDNProperties& CdnProperties();
    static const std::string& CurrentLoadingText();
    static bool DidPlaySlashAnimationOnce() { return _didPlaySlashAnimationOnce; }
    static const std::string& CurrentRuvanIdBeforeAddressablesLoaded() { return _currentRuvanIdBeforeAddressablesLoaded; }
    static double LastStartupTimeRealtimeSecondsSinceEngineStartup() { return _lastStartupTime; }

    // The lobby asked for a relogin: a step that waits on the lobby (the client configuration,
    // the mailbox status, the models) fails now instead of waiting for a reply that will not
    // come; the failure handler and the reset follow.
    static void FailStepsWaitingOnLobby();

    // The chain's failure handler: the "ERROR" pop-up (a reset when it closes), the connection
    // permission and the chain's promise rejected. `error` may be empty.
    void HandleFailure(const Engine::Error& error);

    // The reply of this chain's login (none before it).
    const std::shared_ptr<RuvoLoginResponse>& LoginResponse() const { return _loginResponse; }

    // A fresh process for tests: every flag and the chain's state.
    static void ResetProcessState();

protected:
    Engine::Promise<void> InternalExecute() override;

private:
    // Steps 1 to 21.
    Engine::Promise<void> DownloadVersionProperties();
    void CleanUpPreviousRun();
    Engine::Promise<void> ShowSplashIntroIfNeeded();
    Engine::Promise<void> DisplayTermsOfUseIfNeeded();
    Engine::Promise<void> GooglePlayGameServicesLogin();
    void CreateAnalyticsHandler();
    void InitializeBackendConnectivity();
    Engine::Promise<void> ShowServerDowntimeMessageIfNeeded();
    Engine::Promise<void> LoadMatchTypeResourcesScenes();
    // Steps 22 to 37.
    void RegisterLoginHandler();
    Engine::Promise<void> Login();
    Engine::Promise<void> HandleLoginResponse(std::shared_ptr<RuvoLoginResponse> reply);
    void InitSRDebuggerIfNeeded();
    Engine::Promise<void> LoadEconomyBatch(const std::string& name, std::vector<ClientStartupOperations::Load> loads);
    void LoadMatchTypeDataIntoSettings();
    void PostLoginInit();
    void AllowMatchConnection();
    // Steps 38 to 52.
    Engine::Promise<void> LoadRuvanAndWeaponResourcesScenes();
    Engine::Promise<void> GetAddressablesDownloadPermissionIfNeeded();
    Engine::Promise<void> LoadAddressables(const std::string& contentType, bool commitWhenLoadedInBackground);
    void CommitRuvanTransactionsIfNeeded();
    void SetCurrentRuvan();
    Engine::Promise<void> RequestNameInputIfNoNameEntered();
    Engine::Promise<void> LoadLobbyScreensScenesIfNotInMatch();
    void HideLoadingScreenIfNotConnectingToMatch();
    void ResolveFinalPromiseAsSuccess();
    // The loading bar while scenes load: 0.2 to 0.25 for the character and weapon resources,
    // 0.25 to 1 for the lobby.
    void OnSceneLoadProgressUpdated(float sceneLoadProgress01);

    void SetLoadingText(const std::string& text);
    // The step's promise, failed by a relogin request while it waits.
    static Engine::Promise<void> FailOnRelogin(const std::string& step, Engine::Promise<void> promise);

    std::shared_ptr<BootstrapSettings> _bootstrapSettings;
    Engine::Handle<Engine::Component> _enterNamePanel;
    ClientStartupOperations _ops;
    std::shared_ptr<RuvoLoginResponse> _loginResponse;

    static inline bool _didPlaySlashAnimationOnce = false;
    static inline std::string _currentRuvanIdBeforeAddressablesLoaded;
    static inline double _lastStartupTime = 0.0;
    static inline int _flowsStarted = 0;
    static inline bool _isFirstLogin = true;
    static inline bool _analyticsHandlerCreated = false;
    static inline bool _matchTypeResourceScenesLoaded = false;
    static inline bool _ruvanAndWeaponResourceScenesLoaded = false;
    static inline std::optional<Engine::Promise<void>> _isConnectingToMatchAllowedPromise;
    // The relogin-sensitive waits under way: their step's name and their promise.
    static inline std::vector<std::pair<std::string, Engine::Promise<void>>> _lobbyWaits;
};

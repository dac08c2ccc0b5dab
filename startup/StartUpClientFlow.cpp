/*
 * Runs the client's start-up as one chain of promise steps, begun by InternalExecute and ended by
 * ResolveFinalPromiseAsSuccess or HandleFailure. The steps do their outside work through `_ops`,
 * while this code keeps the order, the conditions and the progress values. What one step learns
 * reaches later ones through shared state: the properties and the loading text in
 * ClientStartupState, the login reply in `_loginResponse`, and static flags that outlive a single
 * flow object. A step holds the chain by returning a pending promise, and some refusals leave that
 * promise pending for good, so that neither ending is reached.
 */
#include "startup/StartUpClientFlow.h"

#include <stdexcept>

#include "backend/http/QuindleResponses.h"
#include "engine/core/Log.h"
#include "shell/bootstrap/ClientStartupState.h"

using Engine::Log;
using Engine::Promise;
using Harlo::Quindle::Responses::QuindleLoginStatus;

namespace {

// The empty value is a function-local static, so the reference handed out by CdnProperties stays
// valid after the call.
const ClientCDNProperties& EmptyProperties() {
    static const ClientCDNProperties empty;
    return empty;
}

}  // namespace

StartUpClientFlow::StartUpClientFlow(std::shared_ptr<BootstrapSettings> bootstrapSettings,
                                     Engine::Handle<Engine::Component> enterNamePanel,
                                     std::shared_ptr<const RuvoLayerMaskSettings> layerMaskSettings,
                                     ClientStartupOperations operations)
    : StartupCommonFlow(std::move(layerMaskSettings)),
      _bootstrapSettings(std::move(bootstrapSettings)),
      _enterNamePanel(enterNamePanel),
      _ops(std::move(operations)) {}

bool StartUpClientFlow::IsExecuting() { return ClientStartupState::IsExecuting(); }

std::optional<Promise<void>> StartUpClientFlow::CurrentStartupPromise() { return ClientStartupState::CurrentStartupPromise; }

// The optional is empty until the first chain starts. After that it keeps the last chain's
// promise, settled or not, until the next InternalExecute replaces it, so a caller who wants the
// permission of a new run must ask again.
Promise<void> StartUpClientFlow::IsConnectingToMatchAllowedPromise() {
    return _isConnectingToMatchAllowedPromise ? *_isConnectingToMatchAllowedPromise : Promise<void>::Resolved();
}

// Callers need no null test: before the first download they get the shared empty properties.
// Otherwise the reference points into ClientStartupState, whose value the next run's download
// replaces.
const ClientCDNProperties& StartUpClientFlow::CdnProperties() {
    return ClientStartupState::CdnProperties ? *ClientStartupState::CdnProperties : EmptyProperties();
}

const std::string& StartUpClientFlow::CurrentLoadingText() { return ClientStartupState::CurrentLoadingText; }

// Only the recorded state is cleared. The waits in `_lobbyWaits` are dropped without being
// rejected here, and steps of a chain already under way still hold their flow object.
void StartUpClientFlow::ResetProcessState() {
    ClientStartupState::Reset();
    _didPlaySlashAnimationOnce = false;
    _currentRuvanIdBeforeAddressablesLoaded.clear();
    _lastStartupTime = 0.0;
    _flowsStarted = 0;
    _isFirstLogin = true;
    _analyticsHandlerCreated = false;
    _matchTypeResourceScenesLoaded = false;
    _ruvanAndWeaponResourceScenesLoaded = false;
    _isConnectingToMatchAllowedPromise.reset();
    _lobbyWaits.clear();
}

void StartUpClientFlow::SetLoadingText(const std::string& text) {
    // Stored before the display is told, because HandleFailure uses this text to say where the
    // chain stopped. A step that sets no text of its own is therefore reported under the text of
    // an earlier step.
    ClientStartupState::CurrentLoadingText = text;
    Log::Info("Startup: " + text);
    if (_ops.SetLoadingText) _ops.SetLoadingText(text);
}

// A call during a running chain starts nothing and hands back that chain's promise. This relies on
// IsExecuting being true only while CurrentStartupPromise holds a value.
Promise<void> StartUpClientFlow::InternalExecute() {
    if (IsExecuting()) return *ClientStartupState::CurrentStartupPromise;
    _lastStartupTime = _ops.RealtimeSinceStartup();
    Promise<void> startup;
    // Its failure is reported by HandleFailure; those who wait on it handle it themselves.
    startup.OnSettled([](const Promise<void>&) {});
    // Published before the first step is queued, so a second call made from any step finds the
    // running chain instead of starting another.
    ClientStartupState::CurrentStartupPromise = startup;
    // Counts runs begun, not runs completed. The platform sign-in and the debugging console test
    // it for more than 1, so they are left out from the second run on, even if the first one
    // failed early.
    ++_flowsStarted;
    Log::Info("Client version " + _ops.VersionString());
    _ops.CreatePlayerData();
    // Each run gets a fresh pending promise, since the one from an earlier run may already be
    // resolved or rejected and cannot be used again.
    _isConnectingToMatchAllowedPromise = Promise<void>();
    _isConnectingToMatchAllowedPromise->OnSettled([](const Promise<void>&) {});

    // Each step captures this pointer, which keeps the flow alive until the chain ends. The object
    // must already be owned by a shared_ptr, or shared_from_this throws.
    auto self = shared_from_this();
    // A step that throws or rejects skips the rest; the handler runs once, for the first.
    return Promise<void>::Resolved()
        .Then([self] { return self->DownloadVersionProperties(); })
        .Then([self] { self->CleanUpPreviousRun(); })
        .Then([self] { return self->_ops.WaitForSplash(); })
        .Then([self] { return self->ShowSplashIntroIfNeeded(); })
        .Then([self] {
            self->SetLoadingText("Transition to loading screen...");
            self->_ops.ShowLoadingScreen();
            self->_ops.SetLoadingProgress(0.0f);
        })
        .Then([self] { return self->DisplayTermsOfUseIfNeeded(); })
        .Then([self] { return self->GooglePlayGameServicesLogin(); })
        .Then([self] { self->CreateAnalyticsHandler(); })
        .Then([self] { self->_ops.DestroyStartupAudioListener(); })
        .Then([self] {
            self->SetLoadingText("Initializing client services...");
            self->_ops.InitializeClientServices(CdnProperties());
        })
        .Then([self] { self->InitializeBackendConnectivity(); })
        .Then([self] { return self->ShowServerDowntimeMessageIfNeeded(); })
        .Then([self] { return self->LoadMatchTypeResourcesScenes(); })
        .Then([self] { self->RegisterLoginHandler(); })
        .Then([self] { return self->Login(); })
        .Then([self] { self->_ops.SetupReconnectionToMatchIfNeeded(); })
        .Then([self] { self->InitSRDebuggerIfNeeded(); })
        .Then([self] {
            self->SetLoadingText("Fetching client configuration...");
            return FailOnRelogin("client configuration", self->_ops.FetchClientConfiguration());
        })
        .Then([self] {
            self->SetLoadingText("Clean up stale cache images...");
            self->_ops.CleanupOldDownloadedImages();
        })
        .Then([self] {
            self->SetLoadingText("Loading economy part 1...");
            self->_ops.LoadDynamicShopOffers();
            // The second batch starts only when every load of the first has succeeded. Each batch
            // has its own limit of 10 seconds, so the two steps together can take up to about 20.
            return self->LoadEconomyBatch("Economy load part 1", self->_ops.EconomyLoadsPart1());
        })
        .Then([self] {
            self->SetLoadingText("Loading economy part 2...");
            return self->LoadEconomyBatch("Economy load part 2", self->_ops.EconomyLoadsPart2());
        })
        .Then([self] { self->_ops.AddAttacksDataToRuvans(); })
        .Then([self] {
            self->SetLoadingText("Initializing login models...");
            // The reply can be dereferenced from here on, because the login step resolves only for
            // a non-null reply with status SUCCESS.
            self->_ops.InitializeRemoteModels(*self->_loginResponse);
        })
        .Then([self] { return FailOnRelogin("mailbox status", self->_ops.InitializeMailboxStatus()); })
        .Then([self] { self->LoadMatchTypeDataIntoSettings(); })
        .Then([self] { self->_ops.BeginRequestingFriends(); })
        .Then([self] { return FailOnRelogin("models", self->_ops.LoadModels()); })
        .Then([self] { self->PostLoginInit(); })
        .Then([self] { self->AllowMatchConnection(); })
        .Then([self] { return self->LoadRuvanAndWeaponResourcesScenes(); })
        .Then([self] {
            self->SetLoadingText("Initializing video ads...");
            self->_ops.InitIronSource();
        })
        .Then([self] { self->_ops.InitializeLimitedShopOffers(); })
        .Then([self] {
            self->SetLoadingText("Getting news...");
            self->_ops.RequestNews();
        })
        .Then([self] { return self->GetAddressablesDownloadPermissionIfNeeded(); })
        .Then([self] {
            self->SetLoadingText("Loading Ruvans...");
            // Of the two content loads only this one commits the transactions when it runs in the
            // background. With true on both, a background run would commit twice.
            return self->LoadAddressables("Ruvan", /*commitWhenLoadedInBackground=*/true);
        })
        .Then([self] {
            self->SetLoadingText("Loading Weapons...");
            return self->LoadAddressables("Weapon", /*commitWhenLoadedInBackground=*/false);
        })
        .Then([self] { self->CommitRuvanTransactionsIfNeeded(); })
        .Then([self] {
            self->SetLoadingText("Loading skins...");
            self->_ops.LoadSkins();
        })
        .Then([self] {
            self->SetLoadingText("Loading Promo Popups...");
            self->_ops.LoadPromoPopups();
        })
        .Then([self] { self->SetCurrentRuvan(); })
        .Then([self] { return self->RequestNameInputIfNoNameEntered(); })
        .Then([self] { return self->LoadLobbyScreensScenesIfNotInMatch(); })
        .Then([self] { self->HideLoadingScreenIfNotConnectingToMatch(); })
        .Then([self] { self->ResolveFinalPromiseAsSuccess(); },
              [self](const Engine::Error& error) { self->HandleFailure(error); });
}

// ---- steps 1 to 21 ----

Promise<void> StartUpClientFlow::DownloadVersionProperties() {
    // A failed download does not fail the chain: the rejection handler turns it into a success
    // with default properties, and later steps take their fallbacks, such as the release backend
    // address when quindle_url is empty.
    SetLoadingText("Downloading properties file...");
    return _ops.DownloadProperties().Then(
        [](const ClientCDNProperties& properties) { ClientStartupState::CdnProperties = properties; },
        [](const Engine::Error& error) {
            Log::Warning("Client properties could not be downloaded, going on without them: " +
                         Engine::ErrorMessage(error));
            // Assigned explicitly, as otherwise the properties of an earlier run in the same
            // process would still be in force.
            ClientStartupState::CdnProperties = ClientCDNProperties{};
        });
}

// This also runs on the first start, when no earlier run has left anything, so each operation
// called here has to cope with having nothing to clear.
void StartUpClientFlow::CleanUpPreviousRun() {
    _ops.UnloadLastSceneBundle();
    SetLoadingText("Cleaning up shop cache...");
    _ops.CleanupShopCache();
    _ops.ClearMailboxCache();
    SetLoadingText("Cleaning up animations...");
    _ops.KillAllTweens();
    _ops.ClearLobbyFirstTimeFlag();
    _ops.ResetPendingLoginMessages();
    _ops.ReturnAllEffects();
    SetLoadingText("Cleaning up loading screens...");
    _ops.HideGenericLoadingScreen();
    SetLoadingText("Initializing facebook...");
    _ops.InitializeFacebookManager();
}

Promise<void> StartUpClientFlow::ShowSplashIntroIfNeeded() {
    if (_didPlaySlashAnimationOnce) return Promise<void>::Resolved();
    SetLoadingText("Showing splash intro...");
    // Set before the splash plays, so a splash that fails is not tried again by the run after the
    // reset.
    _didPlaySlashAnimationOnce = true;
    return _ops.PlaySplash();
}

// Repeats itself until the terms are accepted. Button 0 accepts, 1 opens the terms and any other
// value opens the privacy policy; after a link the pop-up is shown again. Pressing 1, then 2, then
// 0 gives three pop-ups, two opened links and one stored acceptance, and only then does the chain
// go on.
Promise<void> StartUpClientFlow::DisplayTermsOfUseIfNeeded() {
    SetLoadingText("Checking for terms of use...");
    if (_ops.DidSeeTermsOfUse()) return Promise<void>::Resolved();
    auto self = shared_from_this();
    return _ops.OpenTermsPopup().Then([self](int button) -> Promise<void> {
        if (button == 0) {
            self->_ops.SetDidSeeTermsOfUse();
            return Promise<void>::Resolved();
        }
        const std::string link = button == 1 ? self->_ops.TermsOfUseLink() : self->_ops.PrivacyPolicyLink();
        self->_ops.OpenUrl(link);
        return self->DisplayTermsOfUseIfNeeded();
    });
}

Promise<void> StartUpClientFlow::GooglePlayGameServicesLogin() {
    SetLoadingText("Initializing Google-Play...");
    if (_flowsStarted > 1) return Promise<void>::Resolved();
    return _ops.PlatformSignIn();
}

void StartUpClientFlow::CreateAnalyticsHandler() {
    SetLoadingText("Initializing analytics...");
    // Once per process: a chain that failed before the account initialisation must not add a
    // second handler, which would send every analytics event twice.
    if (_analyticsHandlerCreated) return;
    _analyticsHandlerCreated = true;
    _ops.CreateAnalyticsHandler();
}

void StartUpClientFlow::InitializeBackendConnectivity() {
    const ClientCDNProperties& properties = CdnProperties();
    // During a downtime the backend is not touched at all. The next step tests the same flag and
    // stops the chain before anything needs a connection.
    if (properties.server_downtime_active) return;
    SetLoadingText("Initializing backend connectivity...");
    // `_isFirstLogin` turns false in PostLoginInit, so runs after a completed login do not
    // register the messages again, whereas a run that follows an earlier failure does.
    if (_isFirstLogin) _ops.RegisterLobbyMessages();
    const std::string url = !properties.quindle_url.empty() ? properties.quindle_url : _ops.ReleaseBackendUrl();
    _ops.InitializeBackend(url);
}

Promise<void> StartUpClientFlow::ShowServerDowntimeMessageIfNeeded() {
    const ClientCDNProperties& properties = CdnProperties();
    if (!properties.server_downtime_active) return Promise<void>::Resolved();
    auto self = shared_from_this();
    // The promise returned below stays pending rather than rejected, because a rejection would
    // bring HandleFailure's "ERROR" pop-up and a reset on top of this message.
    _ops.OpenPopup(properties.server_downtime_title, properties.server_downtime_description, "OK").Then([self] {
        self->_ops.Quit();
    });
    // The chain goes no further.
    return Promise<void>();
}

Promise<void> StartUpClientFlow::LoadMatchTypeResourcesScenes() {
    SetLoadingText("Loading match type resources...");
    if (_matchTypeResourceScenesLoaded) return Promise<void>::Resolved();
    // The flag is set only after the load succeeds, so a failed load is tried again by the next
    // run.
    return _ops.LoadMatchTypeResourceScenes().Then([] { _matchTypeResourceScenesLoaded = true; });
}

// ---- steps 22 to 37 ----

void StartUpClientFlow::RegisterLoginHandler() {
    SetLoadingText("Registering login handler...");
    if (_isFirstLogin) _ops.RegisterReloginHandler();
}

Promise<void> StartUpClientFlow::Login() {
    SetLoadingText("Logging in...");
    _ops.SetLoadingProgress(LOGIN_START_LOADING_PROGRESS_01);
    auto self = shared_from_this();
    return _ops.Login().Then(
        [self](const std::shared_ptr<RuvoLoginResponse>& reply) { return self->HandleLoginResponse(reply); });
}

// Decides how the chain continues. SUCCESS resolves; INVALID_GEO_REGION and 1001 return a promise
// that never settles, so quitting is the only way on; 1002 and every other status reject once
// their pop-ups are closed, which leads to HandleFailure and a reset. A null reply is rejected
// before anything reads it.
Promise<void> StartUpClientFlow::HandleLoginResponse(std::shared_ptr<RuvoLoginResponse> reply) {
    SetLoadingText("Processing login response...");
    if (!reply) return Promise<void>::Rejected("Error logging in: no reply");
    // Stored before the status is examined, so LoginResponse() also returns the reply of a refused
    // login.
    _loginResponse = reply;
    _ops.SetLoadingProgress(LOGIN_END_LOADING_PROGRESS_01);
    // The switch works on an int because two of its cases are plain numbers rather than
    // enumerators.
    const int status = static_cast<int>(reply->status);
    const std::string statusText = Harlo::Quindle::Responses::QuindleLoginStatusText(reply->status);
    auto self = shared_from_this();
    switch (status) {
        case static_cast<int>(QuindleLoginStatus::SUCCESS):
            SetLoadingText("Login success...");
            return Promise<void>::Resolved();
        case static_cast<int>(QuindleLoginStatus::INVALID_GEO_REGION):
            // The listeners are told before the pop-up opens, so they hear of the block whether or
            // not the player ever closes it.
            _ops.TellGeoBlockListeners();
            Log::Error("Login failed with status " + statusText + ": " + reply->reason);
            _ops.OpenPopup("Not available",
                           "This app is not available for playing in your region yet, please check back later.",
                           "CLOSE")
                .Then([self] { self->_ops.Quit(); });
            return Promise<void>();
        case 1001:
            Log::Error("Login failed with status " + statusText + ": " + reply->reason);
            _ops.OpenPopup("Cannot open", reply->message, "CLOSE").Then([self] { self->_ops.Quit(); });
            return Promise<void>();
        case 1002: {
            Log::Error("Login failed with status " + statusText + ": " + reply->reason);
            const std::string link = reply->link;
            // Copies of a promise share one state: the callbacks below settle their copy, and the
            // chain sees it through the one returned here.
            Promise<void> failed;
            _ops.OpenPopup("Update required", reply->message, link.empty() ? "CLOSE" : "UPDATE")
                .Then([self, link] {
                    // The link is opened only if the reply had one, but the second pop-up follows
                    // in both cases. The step fails 3 seconds after that one closes, which leaves
                    // its text as the message shown by HandleFailure.
                    if (!link.empty()) self->_ops.OpenUrl(link);
                    return self->_ops.OpenPopup("Update required", "Close the app and update it from the store.", "OK");
                })
                .Then([self, failed]() mutable {
                    self->_ops.AfterRealSeconds(UPDATE_REQUIRED_FAIL_DELAY_SECONDS, [failed]() mutable {
                        if (failed.IsPending()) failed.Reject("Close the app and update it from the store.");
                    });
                });
            return failed;
        }
        default: {
            Log::Error("Login failed with status " + statusText);
            Promise<void> failed;
            // The status text is shown twice: here alone, and after closing again as "Error
            // logging in: ..." in HandleFailure's pop-up.
            _ops.OpenPopup("Login failed", statusText, "OK").Then([failed, statusText]() mutable {
                if (failed.IsPending()) failed.Reject("Error logging in: " + statusText);
            });
            return failed;
        }
    }
}

// Builds that are not production releases, and those whose properties enable it, get the console
// at once. Otherwise the backend is asked, and the chain does not wait for the answer; an error
// there is ignored, since the console is not needed for start-up.
void StartUpClientFlow::InitSRDebuggerIfNeeded() {
    if (_flowsStarted > 1) return;
    if (!_ops.IsProductionRelease() || CdnProperties().enable_srdebugger) {
        _ops.EnableBotLogTracking();
        _ops.StartDebugConsole();
        return;
    }
    auto self = shared_from_this();
    _ops.QuerySpecialPrivileges().Then(
        [self](const std::vector<bool>& debuggerEnabled) {
            // No row means no privileges. Any row turns on the bot log tracking, but only the
            // value of the first one decides about the console.
            if (debuggerEnabled.empty()) return;
            self->_ops.EnableBotLogTracking();
            if (debuggerEnabled.front()) self->_ops.StartDebugConsole();
        },
        [](const Engine::Error&) {});
}

// Starts all loads at once and resolves when the last one has succeeded. With three loads the
// counter goes 3, 2, 1, 0 and the batch resolves at 0. If one fails, the counter stops at 1 and
// the batch is rejected after 10 seconds with "Timeout: " and its name; the log line of the failed
// load tells the actual cause.
Promise<void> StartUpClientFlow::LoadEconomyBatch(const std::string& name,
                                                  std::vector<ClientStartupOperations::Load> loads) {
    Promise<void> batch;
    // Shared by the callbacks, which can run after this function has returned.
    auto remaining = std::make_shared<size_t>(loads.size());
    // Without loads no callback would ever lower the counter, and the step would wait for its time
    // limit and fail.
    if (loads.empty()) batch.Resolve();
    for (auto& [loadName, start] : loads) {
        Promise<void> load;
        try {
            // A load that throws while starting is turned into a rejected promise, so it is logged
            // like any other failure and the remaining loads still start.
            load = start();
        } catch (...) {
            load = Promise<void>::Rejected(std::current_exception());
        }
        // A failed load leaves the batch incomplete: the step fails by its time limit.
        load.Then(
            [batch, remaining]() mutable {
                // The counter is lowered before the test, so it stays right even for loads that
                // finish after the time limit; IsPending then keeps a late finish from settling
                // the batch again.
                if (--*remaining == 0 && batch.IsPending()) batch.Resolve();
            },
            [loadName = loadName](const Engine::Error& error) {
                Log::Error("Startup load failed: " + loadName + ": " + Engine::ErrorMessage(error));
            });
    }
    // The timer is not cancelled when the batch finishes early. It still fires, finds the batch
    // settled and does nothing.
    _ops.AfterRealSeconds(ECONOMY_LOAD_TIMEOUT_SECONDS, [batch, name]() mutable {
        if (batch.IsPending()) batch.Reject("Timeout: " + name);
    });
    return batch;
}

void StartUpClientFlow::LoadMatchTypeDataIntoSettings() {
    SetLoadingText("Loading match data...");
    for (const BackendMatchTypeData& entry : _loginResponse->game_types) {
        // Bad entries are logged and skipped, so one of them does not fail the login. A team size
        // of 0 with 2 teams is skipped, while 1 and 1 is accepted.
        if (entry.max_team_size < 1 || entry.max_teams < 1) {
            Log::Error("Backend reported match type " + entry.id + " with a team size or count below 1; skipped");
            continue;
        }
        if (!_ops.SetMatchTypeTeams(entry))
            Log::Error("Backend reported match type " + entry.id + ", but it does not exist on this client");
    }
}

// Needs the login reply, and must come before AllowMatchConnection, so that whoever waits for the
// permission finds the account initialised.
void StartUpClientFlow::PostLoginInit() {
    SetLoadingText("Initializing account...");
    _ops.AllowFocusLossResets();
    _ops.InitAccount(*_loginResponse);
    if (_isFirstLogin) {
        _ops.SetLoadingProgress(POST_LOGIN_LOADING_PROGRESS_01);
        // Read after InitAccount and kept for SetCurrentRuvan, which falls back on it once the
        // content steps are done. An account without a current one gets the reply's default_ruvan.
        // Later runs keep the value from the first login.
        const std::string current = _ops.CurrentRuvanId();
        _currentRuvanIdBeforeAddressablesLoaded = !current.empty() ? current : _loginResponse->default_ruvan;
        // Cleared here and not when the login reply arrives, so a chain that fails in between
        // still counts as a first login on its next run.
        _isFirstLogin = false;
    }
    _ops.TellLoginListeners(*_loginResponse);
}

void StartUpClientFlow::AllowMatchConnection() {
    // The promise may already be settled, and settling it twice is avoided by the test.
    if (_isConnectingToMatchAllowedPromise && _isConnectingToMatchAllowedPromise->IsPending())
        _isConnectingToMatchAllowedPromise->Resolve();
    Log::Info(MatchConnectionAllowedLine);
}

// ---- steps 38 to 52 ----

void StartUpClientFlow::OnSceneLoadProgressUpdated(float sceneLoadProgress01) {
    // Maps a scene load's own 0 to 1 onto a section of the whole bar, chosen by whether the
    // resource scenes are in. At 0.5 the resource scenes give 0.2 + 0.05 * 0.5 = 0.225, and the
    // lobby gives 0.25 + 0.75 * 0.5 = 0.625.
    const float progress = _ruvanAndWeaponResourceScenesLoaded
                               ? POST_ASSET_SCENES_LOADING_PROGRESS_01 +
                                     (1.0f - POST_ASSET_SCENES_LOADING_PROGRESS_01) * sceneLoadProgress01
                               : POST_LOGIN_LOADING_PROGRESS_01 +
                                     (POST_ASSET_SCENES_LOADING_PROGRESS_01 - POST_LOGIN_LOADING_PROGRESS_01) *
                                         sceneLoadProgress01;
    _ops.SetLoadingProgress(progress);
}

Promise<void> StartUpClientFlow::LoadRuvanAndWeaponResourcesScenes() {
    SetLoadingText("Loading ruvan and weapon resources...");
    if (_ruvanAndWeaponResourceScenesLoaded) return Promise<void>::Resolved();
    auto self = shared_from_this();
    // Setting the flag after the load also switches OnSceneLoadProgressUpdated to the lobby's
    // section. Set earlier, the bar would run to 1 here and jump back for the lobby.
    return _ops.LoadRuvanAndWeaponResourceScenes([self](float p) { self->OnSceneLoadProgressUpdated(p); })
        .Then([] { _ruvanAndWeaponResourceScenesLoaded = true; });
}

// Cached content needs no question. Otherwise the chain waits for the answer: 1 continues, and any
// other value shows a last message and quits. In this pop-up 1 is the agreeing answer, while in
// the terms pop-up it is 0.
Promise<void> StartUpClientFlow::GetAddressablesDownloadPermissionIfNeeded() {
    auto self = shared_from_this();
    return _ops.GetContentDownloadSize().Then(
        [self](const Ruvo::Addressables::AddressablesDownloadSizeData& size) -> Promise<void> {
            if (size.IsCached) return Promise<void>::Resolved();
            const std::string text = "Ruvoblitz needs to download <color=yellow>" + std::to_string(size.Size) + " " +
                                     size.SizeType + "</color> of additional content.";
            return self->_ops.OpenTwoButtonPopup("Download Required", text, "OK", "Cancel")
                .Then([self](int closedWith) -> Promise<void> {
                    if (closedWith == 1) return Promise<void>::Resolved();
                    Promise<void> cancelled;
                    self->_ops
                        .OpenPopup("Quitting App", "Ruvoblitz cannot continue without downloading additional content.",
                                   "OK")
                        .Then([self, cancelled]() mutable {
                            self->_ops.Quit();
                            // Rejected after Quit, so the chain ends as a failure even where the
                            // application goes on running after that call.
                            if (cancelled.IsPending()) cancelled.Reject(UserCancelledDownload);
                        });
                    return cancelled;
                });
        });
}

Promise<void> StartUpClientFlow::LoadAddressables(const std::string& contentType, bool commitWhenLoadedInBackground) {
    // The load starts in both modes; the test below only decides whether the chain waits for it.
    // If it waits, a failure fails the start-up. If not, the weapon load begins without waiting
    // for the first one to finish.
    Promise<void> load = _ops.LoadContent(contentType);
    if (_ops.ShouldLoadRuvanContentDuringAppLoading()) return load;
    // Not needed before the lobby: the load goes on behind the chain and reports its own failure.
    auto self = shared_from_this();
    load.Then(
        [self, commitWhenLoadedInBackground] {
            if (commitWhenLoadedInBackground) self->_ops.CommitTransactionsWithoutAnnouncements();
        },
        [contentType](const Engine::Error& error) {
            Log::Error("Loading the " + contentType + " content in the background failed: " + Engine::ErrorMessage(error));
        });
    return Promise<void>::Resolved();
}

void StartUpClientFlow::CommitRuvanTransactionsIfNeeded() {
    SetLoadingText("Committing Ruvan transactions...");
    // The counterpart of the commit in LoadAddressables. Both ask the same question, so the commit
    // happens here after both loads, or there when the background load finishes.
    if (_ops.ShouldLoadRuvanContentDuringAppLoading()) _ops.CommitTransactionsWithoutAnnouncements();
}

void StartUpClientFlow::SetCurrentRuvan() {
    // Only fills a gap: a selection that is still set is left alone. The metadata is updated
    // afterwards in either case, so it is based on the final selection.
    if (_ops.CurrentRuvanId().empty()) _ops.SetCurrentRuvan(_currentRuvanIdBeforeAddressablesLoaded);
    _ops.UpdatePreMatchMetadataRuvan();
}

Promise<void> StartUpClientFlow::RequestNameInputIfNoNameEntered() {
    SetLoadingText("Requesting player name...");
    if (!_ops.SessionName().empty()) return Promise<void>::Resolved();
    // Hidden while the name prompt is open and brought back when it closes, since the lobby scenes
    // still have to load behind it.
    _ops.HideLoadingScreen();
    auto self = shared_from_this();
    return _ops.OpenNamePrompt(_enterNamePanel).Then([self] {
        self->_ops.UnHideLoadingScreen();
        self->_ops.ShowLoadingScreen();
    });
}

Promise<void> StartUpClientFlow::LoadLobbyScreensScenesIfNotInMatch() {
    SetLoadingText("Loading lobby...");
    // The rejoin started after the login takes the player to the match.
    if (_ops.IsMatchInProgress()) return Promise<void>::Resolved();
    auto self = shared_from_this();
    // The resource scenes are loaded by now, so the progress reported here fills the bar from 0.25
    // to 1.
    return _ops.LoadLobbyScenes([self](float p) { self->OnSceneLoadProgressUpdated(p); });
}

void StartUpClientFlow::HideLoadingScreenIfNotConnectingToMatch() {
    // During a rejoin the loading screen stays for the match flow.
    if (!_ops.IsMatchInProgress()) _ops.HideLoadingScreen();
}

void StartUpClientFlow::ResolveFinalPromiseAsSuccess() {
    SetLoadingText("Finishing up...");
    // The promise is copied out and the shared one cleared before resolving, so whoever reacts to
    // the resolution already sees that no chain runs and can start a new one.
    auto startup = ClientStartupState::CurrentStartupPromise;
    ClientStartupState::CurrentStartupPromise.reset();
    if (startup && startup->IsPending()) startup->Resolve();
    Log::Info(CompleteLine);
}

// ---- relogin and failure ----

Promise<void> StartUpClientFlow::FailOnRelogin(const std::string& step, Promise<void> promise) {
    // Returns a second promise that follows the given one but can also be rejected from outside,
    // by FailStepsWaitingOnLobby. Whichever comes first settles it; the IsPending tests make the
    // later one do nothing, so a reply that arrives after a relogin request is ignored.
    Promise<void> result;
    _lobbyWaits.emplace_back(step, result);
    promise.Then([result]() mutable { if (result.IsPending()) result.Resolve(); },
                 [result](const Engine::Error& error) mutable { if (result.IsPending()) result.Reject(error); });
    // Removes the entry however the wait ends, so `_lobbyWaits` holds only open waits. The entry
    // is added before this observer, so that it is found even if the promise settles right away.
    result.Observe([result](const Promise<void>&) {
        std::erase_if(_lobbyWaits, [&](const auto& wait) { return wait.second.SameAs(result); });
    });
    return result;
}

void StartUpClientFlow::FailStepsWaitingOnLobby() {
    // Works on a copy, because rejecting a wait makes its observer erase the entry from
    // `_lobbyWaits`, which would invalidate the loop over the original. The copied promises share
    // their state with the originals, so the steps do see the rejection.
    auto waits = _lobbyWaits;
    for (auto& [step, promise] : waits)
        if (promise.IsPending()) promise.Reject("Relogin requested while waiting for the " + step);
}

void StartUpClientFlow::HandleFailure(const Engine::Error& error) {
    const std::string message = error ? Engine::ErrorMessage(error) : std::string(UnknownStartupError);
    // Written directly instead of through SetLoadingText, so the display is not changed and no
    // extra "Startup: " line is logged. A failed login request reads "Handling startup error
    // during: Logging in...".
    ClientStartupState::CurrentLoadingText = "Handling startup error during: " + ClientStartupState::CurrentLoadingText;
    if (error) Log::Error("Startup exception: " + Engine::ErrorMessage(error));
    Log::Error("Handling startup flow failure: " + message);
    auto self = shared_from_this();
    auto& startup = ClientStartupState::CurrentStartupPromise;
    // Without a chain there is no promise to reject, so only the message and the reset remain.
    if (!startup) {
        Log::Error("ClientStartupFlow failed but there is no current '_startupPromise'. This should not happen.");
        _ops.OpenPopup("ERROR", "No startup sequence found, " + message, "OK").Then([self] { self->_ops.RequestReset(); });
        return;
    }
    auto closed = _ops.OpenPopup("ERROR", message, "OK");
    // Those who wait always receive a real error, even when the handler was called with an empty
    // one.
    const Engine::Error reported = error ? error : Engine::MakeError(message);
    // A failure after AllowMatchConnection leaves the permission granted, as the promise is then
    // no longer pending.
    if (_isConnectingToMatchAllowedPromise && _isConnectingToMatchAllowedPromise->IsPending())
        _isConnectingToMatchAllowedPromise->Reject(reported);
    if (startup->IsRejected()) {
        Log::Error(
            "ClientStartupFlow failed but the current '_startupPromise'. is already rejected. This should not happen.");
    } else if (startup->IsPending()) {
        startup->Reject(reported);
    }
    // The pop-up's reset is asked for once the chain has failed: a reset asked for while the chain
    // still runs waits for it and is dropped by its failure, and a client without pop-ups closes
    // this one at once.
    closed.Then([self] { self->_ops.RequestReset(); });
}

/*
 * Runs a dedicated server's start-up as one promise chain: a step begins once the one before it
 * has resolved, and a rejection or exception skips the remaining steps and lands in the failure
 * handler at the end. Callbacks of the server link run beside that chain and meet it through
 * shared state. A match request that comes early waits on _available, and an accepted one sets
 * _configurationAccepted, which also switches off the watch for a closed link. A failed chain and
 * a lost link both end in RequestExit, where _exitRequested lets the first one through.
 */
#include "startup/StartupServerFlow.h"

#include <stdexcept>

#include "backend/Quindle.h"
#include "backend/serverlink/QuindleServerLink.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/socketio/Socket.h"
#include "foundation/korvel/NumberText.h"
#include "foundation/pemrik/PromiseUtils.h"
#include "foundation/pemrik/TweenUtils.h"
#include "match/bots/AuthorityPairingSkillSettings.h"
#include "match/core/config/BotSettingsManager.h"
#include "match/core/MatchConfigurationRefused.h"
#include "match/core/MatchService.h"
#include "match/core/MatchUtils.h"
#include "match/core/config/MatchConfigValidator.h"
#include "match/core/data/BackendAttacksDataStore.h"
#include "match/core/data/BackendRuvanDataStore.h"
#include "match/core/data/GameData.h"
#include "match/net/connection/MatchNetworkService.h"
#include "meta/account/GQLModelsHelper.h"
#include "meta/account/RuvanLevelEconomyStore.h"
#include "meta/account/RuvanSkinsManager.h"
#include "shell/scenes/RuvoScenesManager.h"

using Engine::Log;
using Harlo::Quindle::Quindle;
using Pemrik::Utils::PromiseUtils;

namespace {

std::string Stamp() { return Engine::Time::LocalNowString() + " : "; }

// The step's promise, its failure renamed after the step so that the log names it.
Engine::Promise<void> Named(const std::string& step, Engine::Promise<void> promise) {
    // The empty success handler passes fulfilment on; the failure handler throws, which rejects
    // the returned promise with the longer text. A launch failure in the "network" step reads
    // "network: Failed to start network system on port 7000" when the port is 7000.
    return promise.Then([] {}, [step](const Engine::Error& error) {
        throw std::runtime_error(step + ": " + Engine::ErrorMessage(error));
    });
}

// Puts the query into the step's name, so a failure shows what was asked: step "attack data" with
// query "q" becomes: attack data (query "q").
std::string QueryStep(const std::string& step, const std::string& query) {
    return step + " (query \"" + query + "\")";
}

// Rejects with `message` when `promise` is still pending after `seconds` of real time.
Engine::Promise<void> WithDeadline(Engine::Promise<void> promise, float seconds, std::string message) {
    // Settled by whichever comes first, the given promise or the timer. Both sides test IsPending
    // because the loser still fires later and must not settle the result a second time.
    Engine::Promise<void> result;
    promise.Then([result]() mutable { if (result.IsPending()) result.Resolve(); },
                 [result](const Engine::Error& error) mutable { if (result.IsPending()) result.Reject(error); });
    // The timer does not cancel the work behind the promise: a load that ends after the deadline
    // still runs to its end, but its outcome is dropped here.
    PromiseUtils::WaitSeconds(seconds, nullptr, /*isRealTime=*/true).Then([result, message]() mutable {
        if (result.IsPending()) result.Reject(message);
    });
    return result;
}

}  // namespace

StartupServerFlow::StartupServerFlow(CommandLineArguments commandLineArguments,
                                     std::shared_ptr<const RuvoLayerMaskSettings> layerMaskSettings,
                                     StartupServerSettings settings)
    : StartupCommonFlow(std::move(layerMaskSettings)),
      _commandLineArguments(std::move(commandLineArguments)),
      _settings(settings) {
    // The delay is captured by value and not through "this", so the pending exit does not depend
    // on the flow still being there. With the default settings the process quits 0.25 s after the
    // call.
    ExitProcess = [delay = _settings.exitDelaySeconds](int exitCode) {
        PromiseUtils::WaitSeconds(delay, nullptr, true).Then([exitCode] { Engine::Application::Quit(exitCode); });
    };
}

// Builds the chain and returns its last promise. Steps that return a promise hold the chain until
// it settles; the void ones run through at once, and an exception from them counts as a rejection.
Engine::Promise<void> StartupServerFlow::InternalExecute() {
    using Ruvo::Match::Bots::AuthorityPairingSkillSettings;
    using Ruvo::Match::Bots::BotSettingsManager;
    using Ruvo::Data::BackendAttacksDataStore;
    using Ruvo::Data::BackendRuvanDataStore;
    // Copies held by the steps keep the flow alive while the chain is pending. shared_from_this
    // needs a flow that is already owned by a shared_ptr, so one made on the stack cannot be
    // executed.
    auto self = shared_from_this();
    const float storeTimeout = _settings.storeLoadTimeoutSeconds;
    return Engine::Promise<void>::Resolved()
        .Then([self] { return Named("server link", self->InitServerlinkIfNeeded()); })
        .Then([self] { self->LimitServerFPS(); })
        .Then([self] { return Named("asset scenes", self->LoadAssetScenes()); })
        .Then([self] { return Named("server scene", self->LoadServerScene()); })
        .Then([] {
            return Named(QueryStep("bot difficulty", BotSettingsManager::ServerQuery),
                         BotSettingsManager::LoadDifficultySettings());
        })
        .Then([storeTimeout] {
            // This step runs two queries, so the text between them closes one quote and opens the
            // next: queries A and B come out as (query "A", "B").
            return Named(QueryStep("ruvan data", std::string(BackendRuvanDataStore::ServerRuvansQuery) + "\", \"" +
                                                     BackendRuvanDataStore::NpcsQuery),
                         WithDeadline(BackendRuvanDataStore::LoadData(), storeTimeout,
                                      "no answer with rows (see the store's error above)"));
        })
        .Then([storeTimeout] {
            // The timeout is counted per load, not shared: with the default of 30 s the ruvan data
            // may take 29 s and the attack data still gets its full 30 s.
            return Named(QueryStep("attack data", BackendAttacksDataStore::AttacksQuery),
                         WithDeadline(BackendAttacksDataStore::LoadData(), storeTimeout,
                                      "no answer with rows (see the store's error above)"));
        })
        .Then([] {
            // Placed after both store loads because it joins their results. The message names the
            // step itself, as this step returns no promise that Named could wrap.
            auto* gameData = Ruvo::Data::GameData::Instance();
            if (!gameData) throw std::runtime_error("apply attacks to ruvans: no game data");
            gameData->AddAttacksDataToRuvans();
        })
        .Then([] {
            return Named(QueryStep("ruvan level economy", Ruvo::Account::RuvanLevelEconomyStore::Query),
                         Ruvo::Account::RuvanLevelEconomyStore::LoadData());
        })
        .Then([] {
            return Named(QueryStep("pairing skill settings", AuthorityPairingSkillSettings::Query),
                         AuthorityPairingSkillSettings::LoadSettings());
        })
        .Then([self] { return Named("network", self->LaunchNetwork()); })
        .Then([self] { self->StartMatchSceneAhead(); })
        .Then([self] { return Named("start server", self->StartServer()); })
        .Then([self] { self->NotifyServerAvailableToQuindle(); })
        .Then([] {}, [self](const Engine::Error& error) {
            // Reached by a failure of whichever step came first to fail. Throwing the error again
            // afterwards keeps the returned promise rejected; without it the caller would see a
            // start-up that succeeded.
            self->HandleFailure(error);
            std::rethrow_exception(error);
        });
}

Engine::Promise<void> StartupServerFlow::InitServerlinkIfNeeded() {
    // A missing URL does not fail this step. The chain goes on without connecting, and its last
    // step throws if there is still no link to report to.
    if (_commandLineArguments.serverlinkUrl.empty()) {
        Log::Warning(Stamp() + "No --serverlinkUrl given: this server has no server link and cannot load its tables");
        return Engine::Promise<void>::Resolved();
    }
    Quindle::InitServerLink();
    auto* link = Quindle::ServerLink();
    if (!link) return Engine::Promise<void>::Rejected("the server link could not be created");
    // The handler keeps the flow: the request may come at any time of the process's life.
    auto self = shared_from_this();
    // Added before Connect, so a request that arrives as soon as the link is up finds its handler.
    link->InitializeGameRequested.Add([self](const std::string& data) { self->ServerLinkOnInitializeGameRequested(data); });
    Log::Info(Stamp() + "Connecting to Serverlink...");
    const std::string serverId =
        Harlo::Quindle::ServerLink::QuindleServerLink::ServerIdFromCommandLineOrEnvironment(_commandLineArguments.serverlinkId);
    const float timeout = _settings.serverlinkAuthTimeoutSeconds;
    Engine::Promise<void> connected = link->Connect(_commandLineArguments.serverlinkUrl, serverId);
    // The watch gets the connection's own promise, not the one with the deadline. A refusal after
    // 1 s rejects it, WithDeadline passes that on, and the step fails then instead of after the
    // default 10 s.
    WatchLinkUntilConfigured(*link, connected);
    return WithDeadline(connected, timeout,
                        "the server link did not authenticate within " + Korvel::FormatGeneral(timeout, 7) + " s")
        .Then([] { Log::Info(Stamp() + "Connected to Serverlink! Notifying this server is available!"); });
}

void StartupServerFlow::WatchLinkUntilConfigured(Harlo::Quindle::ServerLink::QuindleServerLink& link,
                                                 Engine::Promise<void> connected) {
    // Until a match configuration is taken the server has nothing to host without its link: a
    // refused connection fails the connect step at once, and a link that closes later ends
    // the process with the failure status.
    const auto& socket = link.Connection();
    // Without a socket there is nothing to watch, and the deadline alone bounds the connect step.
    if (!socket) return;
    // A weak pointer, so the socket's handler does not own the flow; once the flow is gone a
    // disconnect is ignored.
    std::weak_ptr<StartupServerFlow> weak = weak_from_this();
    // An error after the connect promise has settled changes nothing here. If the error is not an
    // object or has no "message", the text ends after the colon.
    socket->OnConnectError([connected](const nlohmann::json& error) mutable {
        if (connected.IsPending())
            connected.Reject(std::string("the server link was refused: ") +
                             (error.is_object() ? error.value("message", std::string()) : std::string()));
    });
    socket->OnDisconnect([weak](Engine::SocketIO::DisconnectReason reason, const std::string&) {
        auto self = weak.lock();
        // Being "available" does not end the watch: a link that closes after the report but before
        // a configuration was taken still stops the process. Once an exit has been asked for, a
        // further close is not logged as another failure.
        if (!self || self->_configurationAccepted || self->_exitRequested) return;
        const std::string message = std::string("the server link closed (") +
                                    Engine::SocketIO::DisconnectReasonText(reason) +
                                    ") before a match configuration arrived: nothing to host";
        Log::Error(Stamp() + "Server start-up failed: " + message);
        self->RequestExit(self->_settings.failureExitCode);
    });
}

void StartupServerFlow::RequestExit(int exitCode) {
    if (_exitRequested) return;
    // Set before the call, so an ExitProcess that leads back here does not ask again. The first
    // exit code stands and later ones are dropped.
    _exitRequested = true;
    if (ExitProcess) ExitProcess(exitCode);
}

void StartupServerFlow::LimitServerFPS() {
    // Vertical sync would tie frames to a display's refresh; with it off, the pace is left to the
    // fpsLimit target set next.
    Engine::Application::SetVSyncCount(0);
    Engine::Application::SetTargetFrameRate(_commandLineArguments.fpsLimit);
}

Engine::Promise<void> StartupServerFlow::LoadAssetScenes() {
    return Ruvo::Helpers::RuvoScenesManager::LoadResourceScenes(Ruvo::Helpers::ScenesBundle::AuthorityResources);
}

Engine::Promise<void> StartupServerFlow::LoadServerScene() {
    return Ruvo::Helpers::RuvoScenesManager::LoadSceneBundle(Ruvo::Helpers::ScenesBundle::DedicatedServer, 2);
}

Engine::Promise<void> StartupServerFlow::LaunchNetwork() {
    using Ruvo::Match::Networking::MatchNetworkService;
    MatchNetworkService* service = MatchNetworkService::Instance();
    // An existing service is reused. The later steps fetch it through Instance() again, so this
    // step has to come before them.
    if (!service) service = MatchNetworkService::CreateNew();
    // A host that did not start would report an available server that no player can reach.
    if (!service->LaunchNetwork(_commandLineArguments.hostname, _commandLineArguments.port))
        return Engine::Promise<void>::Rejected("Failed to start network system on port " +
                                               std::to_string(_commandLineArguments.port));
    return Engine::Promise<void>::Resolved();
}

void StartupServerFlow::StartMatchSceneAhead() {
    // The server scenes go as the match scene comes (the scene change replaces them), as they
    // would when the match starts; the match scene's manager then gets ready (the arena skins)
    // while the chain loads the rest, and takes the configuration the moment it is handed over.
    Ruvo::Helpers::RuvoScenesManager::UnloadBundle();
    // With no service the scenes are still unloaded and nothing is started ahead;
    // StartGameServerImmediately then logs the missing service.
    if (auto* service = Ruvo::Match::Networking::MatchNetworkService::Instance()) service->StartMatchSceneAhead();
}

Engine::Promise<void> StartupServerFlow::StartServer() {
    // The three loads are started together, so none may rely on another's result. Each is named
    // before they are joined, and the chain adds its own name: a skins failure "X" arrives as
    // "start server: skins: X".
    return Engine::All(std::vector<Engine::Promise<void>>{
        Named("models", Ruvo::Account::GQLModelsHelper::LoadData()),
        Named(QueryStep("currency drops", Ruvo::Match::MatchUtils::ServerCurrencyDropsQuery),
              Ruvo::Match::MatchUtils::AuthoritySetSoloMatchPlayerCurrencyDropWhenKilled()),
        Named("skins", Ruvo::Account::RuvanSkinsManager::LoadAuthorityData()),
    });
}

void StartupServerFlow::NotifyServerAvailableToQuindle() {
    auto* link = Quindle::ServerLink();
    // Throwing before the flag is set leaves _available pending, so requests that wait on it are
    // not handed over by a failed chain.
    if (!link) throw std::runtime_error("no server link to report to");
    link->NotifyServerAvailable();
    link->SetStatusLine(StartupCompleteStatus);
    // Set before _available is resolved: from here on a new request goes straight to
    // TakeConfiguration, while the waiting ones are released by the resolve below.
    _reportedAvailable = true;
    Log::Info(Stamp() + "Server available");
    if (_available.IsPending()) _available.Resolve();
}

void StartupServerFlow::HandleFailure(const Engine::Error& error) {
    const std::string message = Engine::ErrorMessage(error);
    Log::Error(Stamp() + "Server start-up failed: " + message);
    auto* link = Quindle::ServerLink();
    // The status line goes out before the exit is requested, because the exit delay is the time it
    // has to leave. The log gets the failure whether or not the link is up.
    if (link && link->IsConnected()) link->SetStatusLine(StartupFailedStatus + message);
    RequestExit(_settings.failureExitCode);
}

void StartupServerFlow::ServerLinkOnInitializeGameRequested(const std::string& data) {
    // WithoutSecrets is applied to the logged text only; the match service receives the data
    // unchanged.
    Log::Info(Stamp() + "Serverlink requested initializing the game : " +
              Ruvo::Match::MatchConfigValidator::WithoutSecrets(data));
    // The match scene's manager takes a configuration as soon as the match service has it, and
    // the match needs the tables and the network host: a request that comes while the chain
    // still runs is handed over once the chain has reported "available" (requests keep their
    // order).
    if (!_reportedAvailable) {
        auto self = shared_from_this();
        // The text is copied into the handler, since the caller's string may be gone by the time
        // the chain has finished.
        _available.Then([self, data] { self->TakeConfiguration(data); });
        return;
    }
    TakeConfiguration(data);
}

void StartupServerFlow::TakeConfiguration(const std::string& data) {
    using Ruvo::Match::MatchService;
    auto* service = Ruvo::Match::Networking::MatchNetworkService::Instance();
    // Either sign is enough: a configuration taken here, or a match server already started on the
    // service. Of two requests that waited for the chain, the first to be accepted sets the flag
    // and the second stops here.
    if (_configurationAccepted || (service && service->MatchServerStarted())) {
        // Built for its status text and not thrown, so this refusal is reported in the same form
        // as one from the match service.
        const Ruvo::Match::MatchConfigurationRefused refused(SecondConfigurationRefusal);
        Log::Error(Stamp() + "Got match configuration, but there is already a configuration registerd");
        if (auto* link = Quindle::ServerLink()) link->SetStatusLine(refused.StatusText());
        return;
    }
    try {
        // A refusal goes to the status line, other exceptions to the log. Both return with
        // _configurationAccepted still false, so a later request can be tried and the link watch
        // stays active.
        MatchService::SetMatchConfigurationString(data);
    } catch (const Ruvo::Match::MatchConfigurationRefused& refused) {
        if (auto* link = Quindle::ServerLink()) link->SetStatusLine(refused.StatusText());
        return;
    } catch (const std::exception& e) {
        Log::Error(Stamp() + e.what());
        return;
    }
    // Set only after the match service has taken the text, and before the timer starts, so a
    // second request within the 0.1 s delay is refused.
    _configurationAccepted = true;
    auto self = shared_from_this();
    Pemrik::TWeener::TweenUtils::Timer(StartGameDelaySeconds).Then([self] { self->StartGameServerImmediately(); });
}

void StartupServerFlow::StartGameServerImmediately() {
    auto* service = Ruvo::Match::Networking::MatchNetworkService::Instance();
    // With the match scene started ahead the scene bundle went with it; unloading now would
    // also end the timers of the match that has begun meanwhile.
    if (!service || !service->MatchSceneStarted()) Ruvo::Helpers::RuvoScenesManager::UnloadBundle();
    if (!service) {
        Log::Error(Stamp() + "No match network service to start the match server");
        return;
    }
    service->StartQuindleServer();
}

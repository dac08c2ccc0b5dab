#include "match/net/connection/MatchNetworkService.h"

#include <algorithm>

#include "backend/Quindle.h"
#include "backend/utils/ListenerUtils.h"
#include "contracts/match/MatchNetworkQueries.h"
#include "contracts/matchnet/IPlayerConnectListener.h"
#include "contracts/matchnet/MatchNetworkServiceHooks.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "foundation/game/ProcessRole.h"
#include "match/net/schema/ProtocolTokens.h"
#include "match/net/schema/NetworkSchema.h"
#include "shell/reset/AppResetManager.h"
#include "shell/ui/LoadingScreen.h"

namespace Ruvo::Match::Networking {

using Engine::Log;

namespace {
std::string Stamp() { return Engine::Time::LocalNowString() + " : "; }

void ShowLoadingStep(float progress, const std::string& text) {
    if (auto* loading = Ruvo::UI::LoadingScreen::Main()) {
        loading->SetLoadingProgress(progress);
        loading->SetLoadingText(text);
    }
}
}  // namespace

MatchNetworkService* MatchNetworkService::CreateNew() {
    Engine::GameObject* holder = Engine::GameObject::Create("MatchNetworkService");
    // Kept across scene changes from the start, not from its first frame: a client's connect
    // can complete, and the server's scene replace the one shown, before the component starts.
    Engine::SceneManager::DontDestroyOnLoad(holder);
    auto* service = holder->AddComponent<MatchNetworkService>();
    return service;
}

void MatchNetworkService::Start() {
    if (_instance.Get() && _instance.Get() != this) {
        Log::Info(Stamp() + "Duplicate instance for MatchNetworkService");
        Engine::Destroy(&GetGameObject());
        return;
    }
    _instance = Engine::Handle<MatchNetworkService>(this);
    Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
    MatchNetworkServiceHooks::CancelConnectTimeout = [] {
        if (auto* service = Instance()) service->CancelConnectTimeout();
    };
}

void MatchNetworkService::OnDestroy() {
    if (_instance.Get() == this) _instance = {};
    _driver.reset();
    if (_layer) {
        if (_layer->IsRunning()) _layer->ShutdownImmediate();
        _layer->RemoveListener(this);
        if (_tokenRegistrer) _layer->RemoveListener(_tokenRegistrer);
        if (OnLayerGoing) OnLayerGoing(*_layer);
    }
    _layer.reset();
}

bool MatchNetworkService::LaunchNetwork(const std::string& /*hostname*/, int port) {
    // The chain may launch before the service's first frame: it is the instance from now on.
    if (!_instance.Get()) _instance = Engine::Handle<MatchNetworkService>(this);
    Log::Info(Stamp() + "Starting server with scene " + MatchSceneName);
    if (port < 0 || port > 65535) {
        StartFailed(Engine::Net::DisconnectReason{Engine::Net::ReasonCode::BindFailed,
                                                  "port " + std::to_string(port) + " is out of range"});
        return false;
    }
    EnsureLayer();
    if (_layer->IsRunning()) _layer->ShutdownImmediate();
    // Only a host that plays in this process hears the events it sends to everyone: on the
    // dedicated server the match's receive handlers are for what clients send.
    _layer->Settings().serverHearsOwnBroadcasts = MatchNetworkQueries::Environment() != MatchEnvironment::AuthorityOnly;
    return _layer->StartServer(static_cast<uint16_t>(port), MatchSceneName, HostBindAddress());
}

// The service's one layer, made on first use with its token registrer, the service as listener
// and the frame-loop driver; the composition's set-up runs on it before it starts.
void MatchNetworkService::EnsureLayer() {
    if (_layer) return;
    _layer = std::make_unique<Engine::Net::NetworkLayer>(Ruvo::Match::Net::NetworkSchema::Shared(), LayerSettings);
    _tokenRegistrer = GetGameObject().AddComponent<Ruvo::Match::Net::NetworkTokenRegistrer>();
    _layer->AddListener(_tokenRegistrer);
    _layer->AddListener(this);
    _driver = std::make_unique<Engine::Net::FrameLoopDriver>(*_layer);
    if (OnLayerMade) OnLayerMade(*_layer);
}

std::string MatchNetworkService::HostBindAddress() {
    return MatchNetworkQueries::Environment() == MatchEnvironment::AuthorityAndClient ? "127.0.0.1" : "0.0.0.0";
}

float MatchNetworkService::MatchConnectionAbortTimeout() {
    // Before the client settings are cached (a connect can come first) the default applies.
    return MatchNetworkQueries::ConnectTimeout().value_or(MAX_CONNECTION_ABORT_TIME);
}

void MatchNetworkService::Update() {
    if (_nextAbortTime > 0.0 && _nextAbortTime < Engine::Time::RealtimeSinceStartup()) {
        _nextAbortTime = -1.0;
        Log::Error(Stamp() + "Timeout trying to connect");
        if (_connectRoutine.IsRunning()) StopRoutine(_connectRoutine);
        _connectRoutine = {};
        TryShutdown();
        // The restart pop-up first ("Restart required!"): whoever waits on the connect sees
        // the reset requested and adds no pop-up of its own.
        Ruvo::Helpers::AppResetManager::NotifyAndReset("Timeout trying to connect");
        if (_pendingConnect && _pendingConnect->IsPending()) _pendingConnect->Reject("Timeout trying to connect");
    }
}

Engine::Promise<void> MatchNetworkService::ConnectToRemoteServerInternal(const ConnectToServerData& data) {
    if (_connectRoutine.IsRunning()) StopRoutine(_connectRoutine);
    // Only a promise handed out before is rejected: there is none before the first attempt.
    if (_pendingConnect && _pendingConnect->IsPending())
        _pendingConnect->Reject("A newer connect attempt replaced this one");
    _pendingConnect = Engine::Promise<void>();
    _nextAbortTime = Engine::Time::RealtimeSinceStartup() + MatchConnectionAbortTimeout();
    _connectRoutine = StartRoutine(ConnectRoutine(data, *_pendingConnect));
    return *_pendingConnect;
}

Engine::Promise<void> MatchNetworkService::ReconnectToLastMatch() {
    if (!_lastMatchStarted) return Engine::Promise<void>::Rejected("No last match defined, cannot reconnect");
    Log::Info(Stamp() + "Reconnecting to match...");
    return ConnectToRemoteServerInternal(*_lastMatchStarted);
}

Engine::Routine MatchNetworkService::ConnectRoutine(ConnectToServerData data, Engine::Promise<void> done) {
    _packageState = NetworkStateType::None;
    _localTeamId = TeamIdNotSet;
    _announcedPlayers.clear();
    ShowLoadingStep(0.5f, "Loading...");
    // The host and port only: the secret stays out of the log.
    Log::Info(Stamp() + "Connecting to match at " + data.hostname + ":" + std::to_string(data.port));
    EnsureLayer();
    int attempt = 1;
    while (_packageState != NetworkStateType::Started) {
        if (_layer->IsRunning()) _layer->ShutdownImmediate();
        _packageState = NetworkStateType::Starting;
        if (!_layer->StartClient()) _packageState = NetworkStateType::None;
        float left = ClientStartAttemptSeconds;
        while (_packageState == NetworkStateType::Starting && left > 0.0f) {
            co_await Engine::NextFrame{};
            left -= Engine::Time::DeltaTime();
        }
        if (_packageState == NetworkStateType::Started) break;
        ++attempt;
        TryShutdown();
        co_await Engine::WaitForSeconds{1.0f};
    }
    if (!_layer->IsRunning()) {
        _nextAbortTime = -1.0;
        if (done.IsPending()) done.Reject("Network system unexpectedly closed");
        Ruvo::Helpers::AppResetManager::NotifyAndReset("Network system unexpectedly closed");
        co_return;
    }
    auto token = std::make_shared<::PlayerConnectionToken>(ConnectTokenRuvanIndex(), ConnectTokenPlayerName(), data.secret);
    _layer->Connect(Engine::Net::Endpoint{data.hostname, static_cast<uint16_t>(data.port)}, token);
    while (!(MatchNetworkQueries::HasManager() && _layer->IsConnected())) co_await Engine::NextFrame{};
    _nextAbortTime = -1.0;
    if (done.IsPending()) done.Resolve();
}

void MatchNetworkService::StartDone() {
    _packageState = NetworkStateType::Started;
    if (_layer && _layer->IsServer())
        Log::Info(Stamp() + "Network server started on port " + std::to_string(_layer->LocalPort()));
    else {
        Log::Info(Stamp() + "Network client started");
        ShowLoadingStep(0.7f, "Connecting...");
    }
}

void MatchNetworkService::StartFailed(const Engine::Net::DisconnectReason& reason) {
    Log::Error(Stamp() + "Network system failed to start: " + reason.ToString());
    _packageState = NetworkStateType::None;
    _immediatelyAbortServerStartup = true;
    _nextAbortTime = -1.0;
    // The dedicated server never resets: its start-up chain reports the failure and ends the
    // process. Everywhere else the player gets the restart pop-up.
    if (!ProcessRole::IsDedicatedServer()) Ruvo::Helpers::AppResetManager::NotifyAndReset("Failed to start network system");
}

void MatchNetworkService::SceneLoadRequested(const std::string& sceneName) {
    // The host loads its own scene (StartMatchScene); a joined client takes the one the server
    // names, replacing what is shown. Built at once, inside the accept: the entities that follow
    // the accept in the same packet are made in the match scene (a load completing frames later
    // would destroy them with the scene they were made in), and the match scene's managers take
    // them when they start.
    if (!_layer || _layer->IsServer()) return;
    if (!Engine::SceneManager::HasScene(sceneName)) {
        Log::Error(Stamp() + "The match server's scene \"" + sceneName + "\" is not registered");
        return;
    }
    Log::Info(Stamp() + "Loading the match server's scene " + sceneName);
    if (!Engine::SceneManager::LoadScene(sceneName, Engine::LoadSceneMode::Single))
        Log::Error(Stamp() + "Loading the match scene failed: " + sceneName);
}

void MatchNetworkService::OnEvent(Ruvo::Match::Net::LocalClientConnectionReceivedEvent& event) {
    const int teamId = event.GetTeamId();
    _localTeamId = teamId;
    Harlo::Quindle::Utils::ListenerUtils::ExecuteListener<IPlayerConnectListener>(
        [teamId](IPlayerConnectListener& listener) { listener.LocalClientConnectionAck(teamId); });
}

void MatchNetworkService::OnEvent(Ruvo::Match::Net::PlayerRuvanInfoEvent& event) {
    AnnouncedPlayer player{event.GetPlayerId(), event.GetRuvanIndex(), event.GetTeamId(), event.GetPlayerName(),
                           event.GetSkinId()};
    auto same = std::find_if(_announcedPlayers.begin(), _announcedPlayers.end(),
                             [&](const AnnouncedPlayer& p) { return p.playerId == player.playerId; });
    if (same != _announcedPlayers.end()) *same = player;
    else _announcedPlayers.push_back(player);
    Harlo::Quindle::Utils::ListenerUtils::ExecuteListener<IPlayerConnectListener>([&player](IPlayerConnectListener& l) {
        l.PlayerRuvanInfoReceived(player.playerId, player.ruvanIndex, player.teamId, player.playerName, player.skinId);
    });
}

void MatchNetworkService::TryShutdown() {
    try {
        if (_layer && _layer->IsRunning()) _layer->Shutdown();
    } catch (const std::exception& e) {
        Log::Error(Stamp() + "Shutting the network layer down failed: " + e.what());
    }
}

bool MatchNetworkService::RefusesSecondMatch() const {
    // Local play starts a match server for each of its matches; a dedicated server has one.
    return _matchServerStarted && MatchNetworkQueries::Environment() == MatchEnvironment::AuthorityOnly;
}

bool MatchNetworkService::RefusesSecondScene() const {
    return _matchSceneStarted && MatchNetworkQueries::Environment() == MatchEnvironment::AuthorityOnly;
}

bool MatchNetworkService::StartMatchSceneAhead() {
    if (!StartMatchScene()) return false;
    _matchSceneAhead = true;
    return true;
}

bool MatchNetworkService::StartQuindleServer() {
    if (RefusesSecondMatch()) {
        Log::Error(Stamp() + SecondMatchRefusedText);
        return false;
    }
    StartRoutine(ServerLaunchRoutine());
    return true;
}

bool MatchNetworkService::StartMatchScene() {
    // Loading the scene again would replace the running match's scene and end that match.
    if (RefusesSecondScene()) {
        Log::Error(Stamp() + SecondMatchRefusedText);
        return false;
    }
    // The host's match scene holds the match manager, which takes the registered configuration
    // from the match service and runs the authority match flow.
    if (!Engine::SceneManager::HasScene(MatchSceneName)) {
        Log::Error(Stamp() + "The authority match flow is not built: no scene \"" + MatchSceneName +
                   "\" is registered; the server keeps hosting without a match");
        return false;
    }
    Log::Info(Stamp() + "Loading the match scene " + MatchSceneName);
    _matchSceneStarted = true;
    Engine::SceneManager::LoadSceneAsync(MatchSceneName, Engine::LoadSceneMode::Single)
        ->Completion()
        .Catch([](const Engine::Error& error) {
            Log::Error(Stamp() + "Loading the match scene failed: " + Engine::ErrorMessage(error));
        });
    return true;
}

Engine::Routine MatchNetworkService::ServerLaunchRoutine() {
    Log::Info(Stamp() + "Waiting for match config...");
    if (!Harlo::Quindle::Quindle::ServerLink() && !MatchNetworkQueries::HasMatchConfiguration()) {
        // Local play and the debug server hand their own configuration over; they come with
        // their own entries. Without a configuration there is no match to start.
        Log::Error(Stamp() + "No server link and no match configuration: no match to start");
        co_return;
    }
    Log::Info(Stamp() + "Got match config!");
    if (RefusesSecondMatch()) {
        Log::Error(Stamp() + SecondMatchRefusedText);
        co_return;
    }
    // A scene started ahead is this match's: its manager waits for the configuration.
    if (_matchSceneAhead) {
        _matchSceneAhead = false;
        _matchServerStarted = true;
    } else if (StartMatchScene()) {
        _matchServerStarted = true;
    }
    int retriesLeft = ServerLaunchRetries;
    while (true) {
        if (_packageState == NetworkStateType::Started) break;  // the usual case on the dedicated server
        if (retriesLeft == 0) {
            Log::Error(Stamp() + "The network layer did not start; quitting");
            Engine::Application::Quit(1);
            co_return;
        }
        _immediatelyAbortServerStartup = false;
        int pollsLeft = ServerLaunchPolls;
        bool found = false;
        while (pollsLeft >= 1 && !_immediatelyAbortServerStartup) {
            --pollsLeft;
            co_await Engine::WaitForSeconds{ServerLaunchPollSeconds};
            if (_packageState != NetworkStateType::Started) continue;
            Log::Info(Stamp() + "Server started, looking for MatchManager...!");
            if (!MatchNetworkQueries::IsInMatch()) continue;
            Log::Info(Stamp() + "Match manager found, scene is loaded!");
            found = true;
            break;
        }
        if (found) {
            while (true) {
                Log::Info(Stamp() + "Waiting for MatchManager to activate...");
                co_await Engine::WaitForSeconds{1.0f};
                if (MatchNetworkQueries::ManagerActive()) {
                    Log::Info(Stamp() + "MatchManager active!");
                    co_return;
                }
            }
        }
        Log::Info(Stamp() + "Retrying launching server...");
        try {
            if (_layer) _layer->ShutdownImmediate();
        } catch (const std::exception& e) {
            Log::Error(Stamp() + "Immediate shutdown of the network layer failed: " + e.what());
        }
        TryShutdown();
        --retriesLeft;
        co_await Engine::WaitForSeconds{ServerLaunchPollSeconds};
    }
}

}  // namespace Ruvo::Match::Networking

#include "backend/serverlink/QuindleServerLink.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/socketio/SocketIO.h"

namespace Harlo::Quindle::ServerLink {

using Engine::Log;
using Engine::SocketIO::AckResult;
using Utils::DataTrimType;
using Utils::SocketIOUtils;

namespace {

std::string Stamp() { return Engine::Time::LocalNowString() + " : "; }

}  // namespace

QuindleServerLink* QuindleServerLink::CreateNew() {
    Engine::GameObject* holder = Engine::GameObject::Create("QuindleServerLink");
    Engine::SceneManager::DontDestroyOnLoad(holder);
    return holder->AddComponent<QuindleServerLink>();
}

std::string QuindleServerLink::ServerIdFromCommandLineOrEnvironment(const std::string& fromCommandLine) {
    if (!fromCommandLine.empty()) return fromCommandLine;
    const char* env = std::getenv(ServerIdEnvironmentVariable);
    return env ? std::string(env) : std::string();
}

Engine::Promise<void> QuindleServerLink::Connect(const std::string& url, const std::string& serverId) {
    _connectPromise = Engine::Promise<void>();
    _serverId = serverId;
    Engine::SocketIO::ManagerOptions options = SocketOptions;
    options.reconnection = false;
    if (options.logName == "SocketIO") options.logName = "Quindle: ServerLink: SocketIO";
    _connection = Engine::SocketIO::Connect(url, std::move(options));
    std::weak_ptr<bool> alive = _alive;
    _connection->OnConnect([this, alive] {
        if (!alive.expired()) Authenticate();
    });
    _connection->OnDisconnect([this, alive](Engine::SocketIO::DisconnectReason reason, const std::string&) {
        if (alive.expired()) return;
        _authenticatedNow = false;
        Log::Warning(Stamp() + "QuindleServerLink disconnected: " + Engine::SocketIO::DisconnectReasonText(reason));
    });
    _connection->On("initialize_game", [this, alive](const Engine::SocketIO::Event& e) {
        if (!alive.expired()) OnInitializeGame(e.Arg(0).dump());
    });
    return _connectPromise;
}

bool QuindleServerLink::IsConnected() const { return _isAuthenticated && _connection && _connection->Connected(); }

void QuindleServerLink::Authenticate() {
    Log::Info(Stamp() + "QuindleServerLink sending authentication request");
    // The identifier is the link's credential: its payload is never logged.
    const std::string payload = SocketIOUtils::Serialize(AuthData{_serverId}, /*log=*/false);
    std::weak_ptr<bool> alive = _alive;
    _connection->Emit("auth", {payload}, [this, alive](const AckResult& ack) {
        if (alive.expired() || !ack.Ok()) return;
        OnAuthenticated();
    });
}

void QuindleServerLink::OnAuthenticated() {
    Log::Info(Stamp() + "QuindleServerLink authenticated");
    // Connected tells the first authentication only: a re-authentication by the results'
    // delivery loop must not start what listens for it (the server's start-up) again.
    const bool first = !_isAuthenticated;
    _isAuthenticated = true;
    _authenticatedNow = true;
    if (_connectPromise.IsPending()) _connectPromise.Resolve();
    if (first) Connected.Invoke();
    Flush();
}

void QuindleServerLink::OnInitializeGame(const std::string& data) {
    InitializeRequest request;
    try {
        request = SocketIOUtils::Deserialize<InitializeRequest>(data, DataTrimType::OneChar);
    } catch (const std::exception& e) {
        Log::Warning(Stamp() + "QuindleServerLink: dropped an initialize_game that does not decode: " + e.what());
        return;
    }
    if (!InitializeGameRequested.Empty()) InitializeGameRequested.Invoke(request.config.value_or(""));
}

void QuindleServerLink::SetStatusLine(const std::string& statusLine) {
    Log::Info(Stamp() + "Quindle.ServerLink: Setting status: " + statusLine);
    Send({"server_status", SocketIOUtils::Serialize(StatusUpdate{statusLine}), {}});
}

void QuindleServerLink::NotifyServerAvailable() { Send({"available", {}, {}}); }

void QuindleServerLink::NotifyReadyForConnections() {
    Log::Info(Stamp() + "Notifying ServerLink we are ready for connections");
    Send({"game_ready", {}, {}});
}

void QuindleServerLink::SubmitMatchResultsPayload(const std::string& payload, const std::string& matchId) {
    if (_pending.empty() && _authenticatedNow && IsConnected()) {
        Send({"match_results", payload, {}});
        return;
    }
    if (_pending.empty()) {
        _deliveryDeadline = Engine::Time::RealtimeSinceStartup() + ResultsDeliveryWindowSeconds;
        _nextReconnect = Engine::Time::RealtimeSinceStartup();
    }
    _pendingMatchId = matchId;
    Log::Warning(Stamp() + "Quindle: ServerLink: link down, keeping the results of match " + matchId +
                 " until it is back");
    _pending.push_back({"match_results", payload, {}});
}

Engine::Promise<void> QuindleServerLink::WhenResultsDelivered() {
    if (_pending.empty()) return Engine::Promise<void>::Resolved();
    if (!_delivered) _delivered = Engine::Promise<void>();
    return *_delivered;
}

void QuindleServerLink::SendCall(const std::string& epName, std::optional<std::string> body,
                                 std::function<void(const AckResult&)> onReply) {
    const std::string json = Utils::JsonRecord::ToText(CallRequest{epName, std::move(body)}, Utils::JsonMode::Socket);
    Log::Info("Quindle: ServerLink: Call: " + epName + ", payload: " + json);
    Outgoing message{"call", SocketIOUtils::Serialize(std::string_view(json)), {}};
    message.ack = [epName, onReply = std::move(onReply)](const AckResult& ack) {
        Log::Info("Quindle: ServerLink: Call Response: " + epName + ", response: " + ack.args.dump());
        onReply(ack);
    };
    Send(std::move(message));
}

void QuindleServerLink::Send(Outgoing message) {
    // Behind results that wait for the link, everything waits in order.
    if (!_pending.empty()) {
        _pending.push_back(std::move(message));
        return;
    }
    if (!_connection) {
        Log::Warning(Stamp() + "QuindleServerLink: not connected, dropped " + message.event);
        if (message.ack) message.ack(AckResult{Engine::SocketIO::AckStatus::Refused, nlohmann::json::array()});
        return;
    }
    Engine::SocketIO::Args args;
    if (!message.payload.empty()) args.push_back(message.payload);
    if (message.ack) _connection->Emit(message.event, std::move(args), std::move(message.ack));
    else _connection->Emit(message.event, std::move(args));
}

void QuindleServerLink::Flush() {
    if (_pending.empty()) return;
    std::deque<Outgoing> queue;
    queue.swap(_pending);
    Log::Info(Stamp() + "Quindle: ServerLink: link back, sending the kept results of match " + _pendingMatchId);
    for (Outgoing& message : queue) Send(std::move(message));
    if (_delivered) {
        auto delivered = *_delivered;
        _delivered.reset();
        delivered.Resolve();
    }
}

void QuindleServerLink::GiveUpDelivery() {
    Log::Error(Stamp() + "Quindle: ServerLink: the results of match " + _pendingMatchId +
               " could not be sent: the link did not come back within " +
               std::to_string(static_cast<int>(ResultsDeliveryWindowSeconds)) + " s");
    std::deque<Outgoing> queue;
    queue.swap(_pending);
    for (Outgoing& message : queue)
        if (message.ack) message.ack(AckResult{Engine::SocketIO::AckStatus::Refused, nlohmann::json::array()});
    if (_delivered) {
        auto delivered = *_delivered;
        _delivered.reset();
        delivered.Reject("Match results of match " + _pendingMatchId + " not delivered");
    }
}

void QuindleServerLink::Update() {
    if (_pending.empty()) return;
    const double now = Engine::Time::RealtimeSinceStartup();
    if (now >= _deliveryDeadline) {
        GiveUpDelivery();
        return;
    }
    if (_authenticatedNow && IsConnected()) {
        Flush();
        return;
    }
    if (!_connection || _connection->Connected() || now < _nextReconnect) return;
    _nextReconnect = now + ReconnectIntervalSeconds;
    Log::Info(Stamp() + "Quindle: ServerLink: reconnecting to deliver the results of match " + _pendingMatchId);
    if (_connection->Active()) _connection->Disconnect();
    _connection->Connect();
}

void QuindleServerLink::OnDestroy() {
    if (!_pending.empty()) GiveUpDelivery();
    _alive.reset();
}

}  // namespace Harlo::Quindle::ServerLink

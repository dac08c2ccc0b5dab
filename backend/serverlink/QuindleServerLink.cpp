/*
 * Runs the match server's backend connection as a component driven by socket callbacks and by
 * Update each frame. Connect opens the socket, its connect handler sends "auth", and the
 * acknowledgement marks the link up and flushes what was kept. Outgoing messages pass through
 * Send, which either emits them or queues them in _pending; match results have their own check
 * before it. Update confirms or gives up a delivery of kept results first, then flushes or
 * reconnects. _isAuthenticated records that the link was ever accepted, _authenticatedNow that the
 * current connection is.
 */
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

// A non-empty command line value wins; a variable that is not set gives an empty string.
std::string QuindleServerLink::ServerIdFromCommandLineOrEnvironment(const std::string& fromCommandLine) {
    if (!fromCommandLine.empty()) return fromCommandLine;
    const char* env = std::getenv(ServerIdEnvironmentVariable);
    return env ? std::string(env) : std::string();
}

Engine::Promise<void> QuindleServerLink::Connect(const std::string& url, const std::string& serverId) {
    _connectPromise = Engine::Promise<void>();
    _serverId = serverId;
    Engine::SocketIO::ManagerOptions options = SocketOptions;
    // Update reopens the socket itself, so the manager's own reconnection must stay off or two
    // loops would compete for one socket.
    options.reconnection = false;
    if (options.logName == "SocketIO") options.logName = "Quindle: ServerLink: SocketIO";
    _connection = Engine::SocketIO::Connect(url, std::move(options));
    // The handlers hold only a weak reference, so the reset in OnDestroy expires it and a late
    // socket event returns before touching the destroyed component.
    std::weak_ptr<bool> alive = _alive;
    _connection->OnConnect([this, alive] {
        if (!alive.expired()) Authenticate();
    });
    _connection->OnDisconnect([this, alive](Engine::SocketIO::DisconnectReason reason, const std::string&) {
        if (alive.expired()) return;
        // Only the per-connection flag falls. _isAuthenticated stays set, and that combination is
        // what makes Send keep messages and Update reconnect.
        _authenticatedNow = false;
        // The link's own loop reopens the socket (at once, then every ReconnectIntervalSeconds).
        _nextReconnect = Engine::Time::RealtimeSinceStartup();
        Log::Warning(Stamp() + "QuindleServerLink disconnected: " + Engine::SocketIO::DisconnectReasonText(reason));
    });
    _connection->On("initialize_game", [this, alive](const Engine::SocketIO::Event& e) {
        if (!alive.expired()) OnInitializeGame(e.Arg(0).dump());
    });
    return _connectPromise;
}

// Looser than Up: after a reconnect this is already true while the new "auth" is still unanswered,
// so messages may still be queued at that moment.
bool QuindleServerLink::IsConnected() const { return _isAuthenticated && _connection && _connection->Connected(); }

void QuindleServerLink::Authenticate() {
    Log::Info(Stamp() + "QuindleServerLink sending authentication request");
    // The identifier is the link's credential: its payload is never logged.
    const std::string payload = SocketIOUtils::Serialize(AuthData{_serverId}, /*log=*/false);
    std::weak_ptr<bool> alive = _alive;
    _connection->Emit("auth", {payload}, [this, alive](const AckResult& ack) {
        // The reply's content is not examined. A failed acknowledgement leaves the link
        // unauthenticated, and a new "auth" goes out on the next connect.
        if (alive.expired() || !ack.Ok()) return;
        OnAuthenticated();
    });
}

void QuindleServerLink::OnAuthenticated() {
    Log::Info(Stamp() + "QuindleServerLink authenticated");
    // Connected tells the first authentication only: a re-authentication by the results'
    // delivery loop must not start what listens for it (the server's start-up) again.
    const bool first = !_isAuthenticated;
    // Both flags must be set before Connected and Flush run: with _authenticatedNow still false,
    // Send would put each flushed message straight back into _pending.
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
    // A request without a config reaches the listeners as an empty string; with no listener
    // registered it is dropped, not stored for later.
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
    // Stricter than Send: results submitted before the first authentication are kept too, where
    // Send would emit other messages at once. Once they are queued, later messages line up behind
    // them because _pending is no longer empty.
    if (_pending.empty() && Up()) {
        Send({"match_results", payload, {}});
        return;
    }
    _pendingMatchId = matchId;
    ++_pendingResults;
    Log::Warning(Stamp() + "Quindle: ServerLink: link down, keeping the results of match " + matchId +
                 " until it is back");
    _pending.push_back({"match_results", payload, {}});
}

Engine::Promise<void> QuindleServerLink::WhenResultsDelivered(double windowSeconds) {
    if (_pendingResults == 0 && !_confirming) return Engine::Promise<void>::Resolved();
    const double deadline = Engine::Time::RealtimeSinceStartup() + windowSeconds;
    // Callers share one promise and the earliest deadline. A 10 second window asked at 100 gives
    // 110; a 5 second window asked at 103 shortens it to 108, and a longer one asked later leaves
    // 108.
    if (!_deliveryDeadline || deadline < *_deliveryDeadline) _deliveryDeadline = deadline;
    if (!_delivered) _delivered = Engine::Promise<void>();
    return *_delivered;
}

void QuindleServerLink::SendCall(const std::string& epName, std::optional<std::string> body,
                                 std::function<void(const AckResult&)> onReply) {
    const std::string json = Utils::JsonRecord::ToText(CallRequest{epName, std::move(body)}, Utils::JsonMode::Socket);
    Log::Info("Quindle: ServerLink: Call: " + epName + ", payload: " + json);
    Outgoing message{"call", SocketIOUtils::Serialize(std::string_view(json)), {}};
    // The wrapper also sees the refusals made by Send and GiveUpDelivery, so a call that never
    // left is logged and answered through the same path as a real reply.
    message.ack = [epName, onReply = std::move(onReply)](const AckResult& ack) {
        Log::Info("Quindle: ServerLink: Call Response: " + epName + ", response: " + ack.args.dump());
        onReply(ack);
    };
    Send(std::move(message));
}

void QuindleServerLink::Send(Outgoing message) {
    // Behind kept messages, and while an authenticated link is down, everything waits in order.
    if (!_pending.empty() || (_isAuthenticated && !Up())) {
        _pending.push_back(std::move(message));
        return;
    }
    if (!_connection) {
        Log::Warning(Stamp() + "QuindleServerLink: not connected, dropped " + message.event);
        // Answering with a refusal lets the waiting call reject instead of staying pending for
        // good.
        if (message.ack) message.ack(AckResult{Engine::SocketIO::AckStatus::Refused, nlohmann::json::array()});
        return;
    }
    Engine::SocketIO::Args args;
    // An empty payload means the event is emitted with no argument at all, as for "available" and
    // "game_ready".
    if (!message.payload.empty()) args.push_back(message.payload);
    if (message.ack) _connection->Emit(message.event, std::move(args), std::move(message.ack));
    else _connection->Emit(message.event, std::move(args));
}

bool QuindleServerLink::Up() const { return _authenticatedNow && _connection && _connection->Connected(); }

void QuindleServerLink::Flush() {
    _reconnectAttempts = 0;
    if (_pending.empty()) return;
    std::deque<Outgoing> queue;
    // The queue is emptied before the loop because Send appends whenever _pending is not empty. If
    // the link drops partway, Send queues the remaining messages again in their order.
    queue.swap(_pending);
    const size_t results = _pendingResults;
    _pendingResults = 0;
    if (results > 0) {
        Log::Info(Stamp() + "Quindle: ServerLink: link back, sending the kept results of match " + _pendingMatchId);
        // Delivered once the socket has had a frame to write them out and the backend has
        // acknowledged every kept message that asks for it (it reads one connection in order,
        // so those replies also vouch for the results before them): only then may the
        // process end.
        _confirming = true;
        _framesSinceFlush = 0;
        _unconfirmedFailed = false;
    }
    std::weak_ptr<bool> alive = _alive;
    for (Outgoing& message : queue) {
        // Counts only in a batch that holds results. For results, a call and a status line, just
        // the call has an acknowledgement, so _unconfirmed becomes 1.
        if (results > 0 && message.ack) {
            ++_unconfirmed;
            message.ack = [this, alive, ack = std::move(message.ack)](const AckResult& reply) {
                // GiveUpDelivery sets the count to zero, so a reply arriving afterwards must not
                // decrement it: the count is unsigned and would wrap.
                if (!alive.expired() && _unconfirmed > 0) {
                    --_unconfirmed;
                    if (!reply.Ok()) _unconfirmedFailed = true;
                }
                ack(reply);
            };
        }
        Send(std::move(message));
    }
}

void QuindleServerLink::ConfirmDelivery() {
    // The frame counter rises only while confirming. The first Update after a flush makes it 1 and
    // returns; the second makes it 2 and may finish, provided no acknowledgement is outstanding.
    if (!_confirming || ++_framesSinceFlush < 2 || _unconfirmed > 0) return;
    if (_unconfirmedFailed) {
        // The link dropped again before the backend answered: whether the results arrived is
        // unknown, which is not success.
        GiveUpDelivery("the link dropped before the backend acknowledged what followed them");
        return;
    }
    _confirming = false;
    _deliveryDeadline.reset();
    if (_delivered) {
        // The member is cleared before resolving, so code that runs on the result and asks again
        // does not get the finished promise.
        auto delivered = *_delivered;
        _delivered.reset();
        delivered.Resolve();
    }
}

void QuindleServerLink::GiveUpDelivery(const std::string& why) {
    Log::Error(Stamp() + "Quindle: ServerLink: the results of match " + _pendingMatchId + " could not be sent: " + why);
    std::deque<Outgoing> queue;
    // Everything kept is abandoned, not just the results: messages with an acknowledgement are
    // refused, which rejects their calls, and the others are dropped silently.
    queue.swap(_pending);
    _pendingResults = 0;
    _confirming = false;
    _unconfirmed = 0;
    _deliveryDeadline.reset();
    for (Outgoing& message : queue)
        if (message.ack) message.ack(AckResult{Engine::SocketIO::AckStatus::Refused, nlohmann::json::array()});
    if (_delivered) {
        auto delivered = *_delivered;
        _delivered.reset();
        delivered.Reject("Match results of match " + _pendingMatchId + " not delivered");
    }
}

void QuindleServerLink::Reconnect(double now) {
    _nextReconnect = now + ReconnectIntervalSeconds;
    // The first attempt after a drop is logged, then one in ten.
    if (_reconnectAttempts++ % 10 == 0)
        Log::Info(Stamp() + "Quindle: ServerLink: reconnecting (attempt " + std::to_string(_reconnectAttempts) + ")");
    if (_connection->Active()) _connection->Disconnect();
    // Connecting does not bring the link up by itself; the connect handler must send "auth" and
    // have it acknowledged first.
    _connection->Connect();
}

void QuindleServerLink::Update() {
    const double now = Engine::Time::RealtimeSinceStartup();
    // Runs before the deadline test so that a delivery confirmed in the very frame the window ends
    // still counts as success.
    ConfirmDelivery();
    if (_deliveryDeadline && now >= *_deliveryDeadline) {
        if (_pendingResults > 0) GiveUpDelivery("the link did not come back in time");
        else if (_confirming) GiveUpDelivery("the backend did not acknowledge what followed them in time");
    }
    // Before the first authentication the start-up waits on the link; nothing is reopened.
    if (!_connection || !_isAuthenticated) return;
    if (Up()) {
        // Picks up messages still queued although the link is up; Send would otherwise keep adding
        // behind them until the next authentication.
        if (!_pending.empty()) Flush();
        return;
    }
    // Connected again, waiting for the "auth" acknowledgement.
    if (_connection->Connected() || now < _nextReconnect) return;
    // After a drop at 50.0 the next Update may try at once; if that was at 50.0, another attempt
    // waits until 51.0.
    Reconnect(now);
}

void QuindleServerLink::OnDestroy() {
    // Rejects the promise of whoever waits on the results, since no further Update will settle it.
    if (_pendingResults > 0 || _confirming) GiveUpDelivery("the link is destroyed");
    _alive.reset();
}

}  // namespace Harlo::Quindle::ServerLink

#pragma once
// The game client's one socket.io connection to the backend's lobby ("/mm" on the backend's
// base address). It authenticates with the HTTP session's credentials, reconnects on its own
// (every ReconnectDuration seconds of real time while the socket is down), re-authenticates,
// escalates to a full authentication after repeated failures and asks for an HTTP relogin
// when the backend refuses the credentials. Only while authenticated does it send its queued
// requests (newest first, RequestTimeout seconds of game time per attempt, at most six
// attempts) and handle the numbered events in order.
//
// Emits while the socket is down are dropped, never buffered: the request queue's retries are
// the only resend. Everything runs on the main thread from the per-frame update.
//
//   auto* lobby = QuindleLobbyClient::CreateNew(*Quindle::Client());
//   lobby->Connect(true);
//   lobby->Call<MyReply>("claim_reward", MyBody{...}).Then(...);
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/IQuindleLobbyClient.h"
#include "backend/codec/SocketIOUtils.h"
#include "backend/http/QuindleClient.h"
#include "backend/listeners/IQuindleMessageHandler.h"
#include "backend/lobby/AuthMessages.h"
#include "backend/lobby/AuthenticationOp.h"
#include "backend/lobby/BaseQuindleGenericMessage.h"
#include "backend/lobby/CallRequest.h"
#include "backend/lobby/LobbyRequestHandler.h"
#include "backend/lobby/SequencedEventQueue.h"
#include "backend/query/LobbyGQL.h"
#include "backend/simple/IQuindleConsoleLobby.h"
#include "backend/utils/ListenerUtils.h"
#include "engine/core/GuardedCall.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/socketio/Options.h"
#include "engine/socketio/Socket.h"

namespace Harlo::Quindle::Lobby {

class QuindleLobbyClient : public Engine::Component, public IQuindleLobbyClient, public Simple::IQuindleConsoleLobby {
public:
    using LobbyClientState = Core::LobbyClientState;

    // Settings (construction defaults).
    float RequestTimeout = 8.0f;     // game time: an authentication, a connection, one request attempt
    float ReconnectDuration = 8.0f;  // real time between connection attempts
    float EventPollDuration = 5.0f;  // real time between event polls
    static constexpr float MissingEventsRequestInterval = 3.0f;  // real time between "get_events" for a gap
    static constexpr int MaxRequestAttempts = 6;
    // The engine socket.io manager's settings for this client (its own reconnection stays on).
    Engine::SocketIO::ManagerOptions SocketOptions;

    static QuindleLobbyClient* Main() { return _main; }
    // The reply of the last successful authentication (none before).
    static inline std::optional<QuindleLobbyLobbyAuthenticationResponse> LastAuthResponse;

    // Main when it exists; otherwise a new persistent object "QuindleLobbyClient" with the
    // component, initialised.
    static QuindleLobbyClient* CreateNew(::Harlo::Quindle::Core::QuindleClient& client);
    // Makes the facade build its lobby client with CreateNew.
    static void InstallAsFacadeLobby();

    void Initialize(::Harlo::Quindle::Core::QuindleClient& quindleClient);
    bool IsInitialized() const { return _isInitialized; }
    void Close();

    // ---- connection ----
    bool IsConnected() const override;
    LobbyClientState State() const { return _state; }
    Engine::Promise<void> Connect(bool forceReconnect = false) override;
    void Disconnect() override;
    // Empties the queue, resets the event sequence and clears the party and its invites. With
    // `rejectReason`, the queued requests are rejected with it (no relogin follows); without,
    // their promises are left pending (a relogin and an application reset follow).
    void Reset(const std::optional<std::string>& rejectReason = std::nullopt);
    void SetState(LobbyClientState state);
    const std::shared_ptr<Engine::SocketIO::Socket>& Connection() const { return _connection; }
    int FailedAuthAttemptCount() const { return _failedAuthAttemptCount; }

    // ---- authentication ----
    void StartAuthentication(AuthenticationOpType opType);
    void RequestReauthentication();
    void RequestReloginHTTPClient();
    void MarkAsAuthenticated(const QuindleLobbyLobbyAuthenticationResponse& response);
    void HandlePartyOnAuthentication(const QuindleLobbyLobbyAuthenticationResponse& response);
    const std::shared_ptr<AuthenticationOp>& CurrentAuthOp() const { return _currentAuthOp; }
    ::Harlo::Quindle::Core::QuindleClient* HttpClient() const { return _quindleClient; }

    // ---- requests ----
    // Queues `request` (any QuindleLobbyRequest<T>) and returns the promise of its reply T.
    template <class R>
    Engine::Promise<typename R::ResponseType> SendRequest(std::shared_ptr<R> request);
    template <class T = BaseQuindleLobbyResponse, class B = std::nullptr_t>
    Engine::Promise<T> Call(const std::string& epName, const B& body = nullptr) {
        Engine::Log::Info("Quindle: Lobby: Sending call for " + epName);
        return SendRequest(std::make_shared<Core::CallRequest<T>>(epName, body));
    }
    template <class T>
    Engine::Promise<::Harlo::Quindle::GQL::GQLResponse<T>> GQL(const std::string& query) {
        return ::Harlo::Quindle::Lobby::GQL::LobbyGQL<T>(*this, query);
    }
    Engine::Promise<nlohmann::json> GQLReply(const std::string& query) override;
    size_t PendingRequestCount() const { return _requestHandlers.size(); }

    // Emits `data` under `eventName` with an acknowledgement; resolves with the
    // acknowledgement's text. No time-out of its own; dropped while the socket is down.
    Engine::Promise<std::string> Emit(const std::string& eventName, const std::string& data);
    // Starts the time-out routine on `p` (rejected after `timeout` seconds of game time,
    // resolved once `resolveCondition` holds) and returns it.
    Engine::Promise<void> TimeoutPromise(Engine::Promise<void> p, float timeout, const std::string& name,
                                         std::function<bool()> resolveCondition = {});

    // ---- direct operations (no queue, no time-out, no retry) ----
    Engine::Promise<std::vector<Simple::MatchInfo>> ListPublicMatches(int page) override;
    Engine::Promise<std::vector<MatchPlayerData>> JoinPublicMatch(const std::string& key) override;
    Engine::Promise<void> LeavePublicMatch() override;
    Engine::Promise<MatchPlayerData> RequestReadyState() override;
    Engine::Promise<bool> TryAbortMatchMake() override;
    // The sample console's "matchmake" (match type "default"), through the queue.
    Engine::Promise<void> MatchMake() override;
    Engine::Promise<std::vector<MatchPlayerData>> CreatePublicMatch(const std::string& name,
                                                                    const std::string& pass) override;

    // ---- numbered events and generic messages ----
    static SequencedEventQueue& EventQueue();
    void OnSequencedEvent(const std::string& data);
    bool TryRequestMissingEvents(bool force);
    void TryAckReceivedEvents();
    void RequestEventsPeriodically();
    void OnMessage(const std::string& data);

    template <class T>
    static void RegisterMessage();
    template <class T>
    static void UnregisterMessage();
    template <class T>
    static void ReceiveMessage(const std::string& data);
    static void ExecuteGenericMessagePostSend(const std::string& name);
    // Enters T's handler under its event name (replacing an earlier one) and subscribes it on
    // the main client's socket.
    template <class T>
    static void RegisterQuindleEvent();
    static bool HasEventHandler(const std::string& name) { return EventHandlers().count(name) > 0; }

    // ---- component ----
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    friend class AuthenticationOp;
    template <class T>
    friend class Core::LobbyRequestHandlerOf;

    using PayloadHandler = std::function<void(const std::string&)>;
    static std::map<std::string, PayloadHandler>& EventHandlers();
    static std::map<std::string, PayloadHandler>& MessageHandlers();
    static std::map<std::string, std::function<void()>>& MessagePostSendHandlers();

    void UpdateState();
    void TryReconnect();
    void CheckAuthentication();
    void HandleSequencedEvents();
    void ProcessRequestQueue();
    void OnConnect();
    void OnRemoteDisconnect();
    void MakeSocket();
    void RegisterBuiltInHandlers();
    void SubscribeSocketEvent(const std::string& name);
    void OnGetEventsReply(const std::string& data);
    void EmitPlain(const std::string& eventName, const std::string& data, Engine::SocketIO::AckCallback ack);
    std::weak_ptr<bool> AliveFlag() const { return _alive; }
    static Engine::Routine TimeoutRoutine(Engine::Promise<void> p, float timeout, std::function<bool()> condition);

    static inline QuindleLobbyClient* _main = nullptr;

    std::string _serverUrl;
    std::string _namespace = "/mm";
    ::Harlo::Quindle::Core::QuindleClient* _quindleClient = nullptr;
    std::shared_ptr<Engine::SocketIO::Socket> _connection;
    LobbyClientState _state = LobbyClientState::Disconnected;
    std::shared_ptr<AuthenticationOp> _currentAuthOp;
    int _failedAuthAttemptCount = 0;
    double _nextReconnectTime = 0;
    bool _destroyed = false;
    bool _isInitialized = false;
    std::vector<std::shared_ptr<Core::LobbyRequestHandler>> _requestHandlers;
    size_t _pendingRequestCount = 0;
    double _lastRequestMissingEventsTimestamp = 0;
    bool _needToAckEvents = false;
    // Socket callbacks check this: the socket may outlive the component.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// ---- templates ----

template <class T>
Engine::Promise<T> QuindleLobbyRequest<T>::Send() {
    QuindleLobbyClient* lobby = QuindleLobbyClient::Main();
    if (!lobby) return Engine::Promise<T>::Rejected("Quindle: Lobby: no lobby client");
    return lobby->SendRequest(this->shared_from_this());
}

template <class R>
Engine::Promise<typename R::ResponseType> QuindleLobbyClient::SendRequest(std::shared_ptr<R> request) {
    using T = typename R::ResponseType;
    std::shared_ptr<QuindleLobbyRequest<T>> base = std::move(request);
    if (_state == LobbyClientState::Disconnected) Connect(false).OnSettled([](const auto&) {});
    Engine::Promise<T> promise;
    _requestHandlers.push_back(
        std::make_shared<Core::LobbyRequestHandlerOf<T>>(std::move(base), promise, this, RequestTimeout));
    return promise;
}

template <class T>
void QuindleLobbyClient::RegisterMessage() {
    auto registered = std::make_shared<T>();
    const std::string name = registered->GetName();
    if (MessageHandlers().count(name)) {
        Engine::Log::Warning("Quindle: Lobby: Client:  Message already registered: " + name);
        return;
    }
    MessageHandlers()[name] = [](const std::string& data) { ReceiveMessage<T>(data); };
    MessagePostSendHandlers()[name] = [registered] { registered->PostSend(); };
}

template <class T>
void QuindleLobbyClient::UnregisterMessage() {
    const std::string name = T().GetName();
    MessageHandlers().erase(name);
    MessagePostSendHandlers().erase(name);
}

template <class T>
void QuindleLobbyClient::ReceiveMessage(const std::string& data) {
    Engine::Log::Info("Quindle: Lobby: Client: Received message of type " + Utils::ShortTypeName(typeid(T)));
    T message = Utils::SocketIOUtils::Deserialize<T>(data, Utils::DataTrimType::Auto);
    message.OnReceive();
    Utils::ListenerUtils::ExecuteListener<IQuindleMessageHandler<T>>(
        [&](IQuindleMessageHandler<T>& h) { h.OnQuindleMessage(message); });
}

template <class T>
void QuindleLobbyClient::RegisterQuindleEvent() {
    const std::string name = T().GetName();
    EventHandlers()[name] = [](const std::string& data) {
        Engine::Log::Info("Quindle: Lobby: Client: handling new event: " + Utils::ShortTypeName(typeid(T)));
        T event = Utils::SocketIOUtils::Deserialize<T>(data, Utils::DataTrimType::Auto);
        event.Handle();
    };
    if (_main && _main->_connection) _main->SubscribeSocketEvent(name);
}

}  // namespace Harlo::Quindle::Lobby

namespace Harlo::Quindle::Lobby::Core {

template <class T>
void LobbyRequestHandlerOf<T>::ExecuteOnce() {
    Engine::Promise<void> guard;
    _lobbyClient->TimeoutPromise(guard, _attemptTimeout, _request->GetName());
    ++ExecutionAttemptCount;
    State = HandlerState::Executing;
    auto self = this->shared_from_this();
    guard.OnSettled([self](const Engine::Promise<void>& g) {
        if (!g.IsRejected() || self->State != HandlerState::Executing) return;
        Engine::Log::Warning("Quindle: Lobby: Client: Timeout waiting for '" + self->_request->GetName() + "' - " +
                             self->_request->ToString() + ", waited for " +
                             std::to_string(static_cast<int>(self->_attemptTimeout)) + " seconds.");
        self->State = HandlerState::Timedout;
    });
    std::string payload;
    try {
        _request->PreSend();
        payload = _request->Serialize();
    } catch (...) {
        // A request that cannot be written can never be sent.
        State = HandlerState::Done;
        if (guard.IsPending()) guard.Resolve();
        if (_finalPromise.IsPending()) _finalPromise.Reject(std::current_exception());
        return;
    }
    std::weak_ptr<bool> alive = _lobbyClient->AliveFlag();
    _lobbyClient->Emit(_request->GetName(), payload)
        .Then(
            [self, guard, alive](const std::string& data) {
                if (!alive.expired()) self->OnAcknowledgement(guard, data);
            },
            [](const Engine::Error&) {});
}

template <class T>
void LobbyRequestHandlerOf<T>::OnAcknowledgement(Engine::Promise<void> guard, const std::string& data) {
    if (!guard.IsPending() || !_finalPromise.IsPending()) {
        Engine::Log::Warning("Quindle: Lobby: Client: Giving up late response for " + _request->TypeName() + ": " +
                             std::to_string(data.size()) + " bytes, due to timeout");
        return;
    }
    guard.Resolve();
    // The payload itself is logged once decoded, with its secrets masked.
    Engine::Log::Info("Quindle: Lobby: Client: Decoding response for request " + _request->TypeName() + ": " +
                      _request->ToString() + ": " + std::to_string(data.size()) + " bytes");
    T reply{};
    try {
        reply = Utils::SocketIOUtils::Deserialize<T>(data, Utils::DataTrimType::Auto);
    } catch (...) {
        State = HandlerState::Done;
        _finalPromise.Reject(std::current_exception());
        return;
    }
    if (reply.status == QuindleResponseStatus::STATUS_REAUTH_LOBBY) {
        Engine::Log::Info("Quindle: Lobby: Client: Lobby asked for reauthentication");
        State = HandlerState::WaitForExecution;
        _lobbyClient->RequestReauthentication();
        return;
    }
    if (reply.status == QuindleResponseStatus::STATUS_REAUTH_QUINDLE) {
        State = HandlerState::Done;
        _lobbyClient->RequestReloginHTTPClient();
        return;
    }
    State = HandlerState::Done;
    try {
        _request->OnResponse(reply);
    } catch (...) {
        _finalPromise.Reject(std::current_exception());
        return;
    }
    _finalPromise.Resolve(std::move(reply));
}

}  // namespace Harlo::Quindle::Lobby::Core

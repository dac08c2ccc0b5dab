// The lobby client's connection, authentication and per-frame update.
#include "backend/lobby/QuindleLobbyClient.h"

#include <algorithm>

#include "backend/Quindle.h"
#include "backend/listeners/IQuindleLobbyAuthenticationHandler.h"
#include "backend/lobby/party/PartyEvents.h"
#include "backend/lobby/party/QuindlePartyStore.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/socketio/SocketIO.h"

namespace Harlo::Quindle::Lobby {

using Core::HandlerState;
using Core::LobbyClientState;
using Engine::Log;

// There is no default case, so a compiler can warn when a new state lacks a name; "?" covers
// values outside the enum.
const char* Core::LobbyClientStateName(LobbyClientState state) {
    switch (state) {
        case LobbyClientState::Disconnected: return "Disconnected";
        case LobbyClientState::FirstConnect: return "FirstConnect";
        case LobbyClientState::Connecting: return "Connecting";
        case LobbyClientState::Connected: return "Connected";
        case LobbyClientState::Authenticated: return "Authenticated";
    }
    return "?";
}

// Makes the text for the log. A missing member list and an empty one both read as not being in a
// party.
std::string QuindleLobbyLobbyAuthenticationResponse::ToString() const {
    const bool inParty = party_members && !party_members->empty();
    return std::string("QuindleAuth(is_in_match=") + (match_in_progress ? "True" : "False") +
           ", game_type=" + game_type.value_or("") + ", metadata=" + metadata_json.value_or("") +
           ", is_in_party: " + (inParty ? "True" : "False") + ")";
}

// ---- creation and teardown ----

QuindleLobbyClient* QuindleLobbyClient::CreateNew(::Harlo::Quindle::Core::QuindleClient& client) {
    // The first client stays: while _main is set, later calls return it and ignore `client`.
    if (_main) return _main;
    Engine::GameObject* holder = Engine::GameObject::Create("QuindleLobbyClient");
    auto* lobby = holder->AddComponent<QuindleLobbyClient>();
    lobby->Initialize(client);
    Engine::SceneManager::DontDestroyOnLoad(holder);
    return lobby;
}

// The facade gets its lobby through this factory, so repeated calls share the client that
// CreateNew returns.
void QuindleLobbyClient::InstallAsFacadeLobby() {
    Quindle::LobbyClientFactory = [](::Harlo::Quindle::Core::QuindleClient& c) -> IQuindleLobbyClient* {
        return CreateNew(c);
    };
}

// A second client removes its whole game object. _destroyed is set at once, so Update and
// StartAuthentication refuse to work from here on, whenever the engine carries out the removal.
void QuindleLobbyClient::Awake() {
    if (_main && _main != this) {
        Log::Warning("Quindle: Lobby: Client: Duplicate client, destroying self...");
        _destroyed = true;
        Engine::Destroy(&GetGameObject());
    }
}

// The client is kept as a plain pointer and must outlive its use here. The base address is read
// once, so MakeSocket does not see a later change of it. Update does nothing until _isInitialized
// is set.
void QuindleLobbyClient::Initialize(::Harlo::Quindle::Core::QuindleClient& quindleClient) {
    _quindleClient = &quindleClient;
    _serverUrl = quindleClient.BaseUrl();
    if (!_main) _main = this;
    _isInitialized = true;
}

// _main is cleared first, so CreateNew can make a successor right away and OnDestroy, no longer
// finding itself there, leaves the event queue alone; Disconnect has already reset it.
void QuindleLobbyClient::Close() {
    if (_main == this) _main = nullptr;
    Disconnect();
    Engine::Destroy(&GetGameObject());
}

// The alive flag goes before the socket is closed, so a reply callback that fires during or after
// the close finds it expired and does not touch this object.
void QuindleLobbyClient::OnDestroy() {
    _destroyed = true;
    _requestHandlers.clear();
    if (_main == this) {
        EventQueue().Reset();
        _main = nullptr;
    }
    _alive.reset();
    if (_connection) _connection->Disconnect();
}

// ---- connection ----

bool QuindleLobbyClient::IsConnected() const { return _connection && _connection->Connected(); }

void QuindleLobbyClient::SetState(LobbyClientState state) {
    Log::Info(std::string("Quindle: Lobby: Setting client state: ") + Core::LobbyClientStateName(state));
    _state = state;
}

// Opens nothing itself: it sets the state, and later Updates connect and authenticate. The promise
// resolves once the state is Authenticated and is rejected after RequestTimeout. A missing HTTP
// login throws instead of giving a rejected promise.
Engine::Promise<void> QuindleLobbyClient::Connect(bool forceReconnect) {
    if (IsConnected() && !forceReconnect && _state == LobbyClientState::Authenticated)
        return Engine::Promise<void>::Resolved();
    if (!_quindleClient || !_quindleClient->IsAuthenticated())
        throw QuindleLobbyException("Quindle not authenticated " +
                                    std::to_string(reinterpret_cast<uintptr_t>(_quindleClient)));
    Engine::Promise<void> guard;
    TimeoutPromise(guard, RequestTimeout, "Connect", [this] { return _state == LobbyClientState::Authenticated; });
    SetState(forceReconnect ? LobbyClientState::FirstConnect : LobbyClientState::Connecting);
    return guard;
}

// The state changes before the socket closes, because OnRemoteDisconnect ignores a drop in
// Disconnected; the other way round, our own close would be taken for a lost connection and
// reopened.
void QuindleLobbyClient::Disconnect() {
    Log::Info("Quindle: Lobby: Client: Disconnect requested..");
    Reset();
    SetState(LobbyClientState::Disconnected);
    if (_connection) _connection->Disconnect();
}

// The queue is swapped out before callers are rejected, so a request queued by a rejection
// callback lands in the new queue and cannot disturb this loop. Finished handlers are skipped.
// Without a reason the requests are dropped and their promises are not rejected here.
void QuindleLobbyClient::Reset(const std::optional<std::string>& rejectReason) {
    std::vector<std::shared_ptr<Core::LobbyRequestHandler>> dropped;
    dropped.swap(_requestHandlers);
    if (rejectReason)
        for (auto& handler : dropped)
            if (handler->State != HandlerState::Done) handler->Cancel(*rejectReason);
    EventQueue().Reset();
    QuindlePartyStore::ClearInvites();
    QuindlePartyStore::ClearParty();
}

// Runs once per client, since TryReconnect reuses an existing _connection; the built-in handlers
// are therefore registered once and not again on a reconnect.
void QuindleLobbyClient::MakeSocket() {
    Engine::SocketIO::ManagerOptions options = SocketOptions;
    options.reconnection = true;
    if (options.logName == "SocketIO") options.logName = "Quindle: Lobby: SocketIO";
    Engine::SocketIO::SocketOptions socketOptions;
    // Emits while the socket is down are dropped, never buffered (the queue resends).
    socketOptions.offline = Engine::SocketIO::OfflineEmit::Drop;
    _connection = Engine::SocketIO::Connect(_serverUrl + _namespace, std::move(options), socketOptions);
    RegisterBuiltInHandlers();
}

void QuindleLobbyClient::TryReconnect() {
    const double now = Engine::Time::RealtimeSinceStartup();
    // Called on each Update while connecting, so attempts are spaced out: with a ReconnectDuration
    // of 5, a try at 100 s holds back the next until 105 s. The time is set before trying, so a
    // failed attempt waits as well. MarkAsAuthenticated sets it to 0, which lets the first try
    // after a drop go at once.
    if (now < _nextReconnectTime) return;
    Log::Info("Quindle: Lobby: Client: Reconnecting...");
    _nextReconnectTime = now + ReconnectDuration;
    if (_connection) {
        // Guarded so that an error while closing the old connection does not keep Connect from
        // running.
        Engine::GuardedCall("Error trying to disconnect", [&] { _connection->Disconnect(); });
        _connection->Connect();
    } else {
        MakeSocket();
    }
}

// FirstConnect must be read before SetState overwrites it. The full authentication fills
// _currentAuthOp, so the last line adds no "reauth" to it. An operation left from an earlier
// connection is not replaced here; CheckAuthentication judges it on the next Update.
void QuindleLobbyClient::OnConnect() {
    if (!_connection) return;
    if (_state == LobbyClientState::FirstConnect) StartAuthentication(AuthenticationOpType::AUTH);
    SetState(LobbyClientState::Connected);
    if (!_currentAuthOp) StartAuthentication(AuthenticationOpType::REAUTH);
}

void QuindleLobbyClient::OnRemoteDisconnect() {
    if (_state == LobbyClientState::Disconnected) return;
    // A drop while a full authentication is still wanted (our own close of the socket before
    // reopening it, too) keeps asking for it: Connect(true) never turns into a re-authentication.
    if (_state != LobbyClientState::FirstConnect) SetState(LobbyClientState::Connecting);
    // A reply to an authentication under way can no longer come: end it now, so that the
    // next connection authenticates at once instead of after its time-out.
    if (_currentAuthOp) _currentAuthOp->OnConnectionLost();
}

// ---- authentication ----

void QuindleLobbyClient::StartAuthentication(AuthenticationOpType opType) {
    if (_destroyed) throw QuindleLobbyException("Calling 'StartAuthentication' on a destroyed lobby client");
    // Stored before Execute, which can fail at once, so that CheckAuthentication and
    // OnRemoteDisconnect find this operation and not its predecessor.
    _currentAuthOp = AuthenticationOp::Create(this, opType, RequestTimeout);
    _currentAuthOp->Execute();
}

// Going back to Connected halts the request queue until the reply arrives; the queued requests
// stay.
void QuindleLobbyClient::RequestReauthentication() {
    StartAuthentication(AuthenticationOpType::REAUTH);
    SetState(LobbyClientState::Connected);
}

// Disconnect comes first: in Disconnected, UpdateState returns before its login check, so the
// listeners are asked for a relogin once and not on each frame.
void QuindleLobbyClient::RequestReloginHTTPClient() {
    Disconnect();
    if (_quindleClient) _quindleClient->Disconnect();
    Utils::ListenerUtils::ExecuteListener<IQuindleLobbyAuthenticationHandler>(
        [](IQuindleLobbyAuthenticationHandler& h) { h.OnQuindleReloginRequested(); });
}

// Clearing _currentAuthOp lets the next connection start a fresh "reauth", and the failure count
// begins again at 0.
void QuindleLobbyClient::MarkAsAuthenticated(const QuindleLobbyLobbyAuthenticationResponse& response) {
    SetState(LobbyClientState::Authenticated);
    Log::Info("Quindle: Lobby: Client: Authenticated: " + response.ToString());
    LastAuthResponse = response;
    _currentAuthOp.reset();
    _failedAuthAttemptCount = 0;
    _nextReconnectTime = 0;
}

// A missing member list means no party and clears the store; an empty list adds nobody but still
// passes the leader on.
void QuindleLobbyClient::HandlePartyOnAuthentication(const QuindleLobbyLobbyAuthenticationResponse& response) {
    if (!response.party_members) {
        QuindlePartyStore::ClearParty();
        return;
    }
    for (const auto& member : *response.party_members) {
        PartyMemberJoinedLobbyEvent joined;
        joined.member = member;
        // With leader "p2", member "p1" gives false and "p2" true. If either id is missing the
        // result is false, so two missing ids never count as a match.
        joined.set_as_leader = member.public_id && response.party_leader && *member.public_id == *response.party_leader;
        joined.Handle();
    }
    QuindlePartyStore::SetPartyLeader(response.party_leader);
}

// Called per frame in Connected; it starts a new operation when there is none or the last one
// failed, and otherwise waits.
void QuindleLobbyClient::CheckAuthentication() {
    if (!_currentAuthOp) {
        StartAuthentication(AuthenticationOpType::REAUTH);
        return;
    }
    const HandlerState s = _currentAuthOp->State;
    if (s == HandlerState::WaitForExecution || s == HandlerState::Executing) return;
    if (!_currentAuthOp->IsSuccess) {
        // n is the number of failures before this one. The first four failures (n 0 to 3) repeat
        // the same type; from the fifth (n 4) on a full "auth" is sent, which also drops the
        // queued requests.
        const int n = _failedAuthAttemptCount++;
        StartAuthentication(n < 4 ? _currentAuthOp->Type : AuthenticationOpType::AUTH);
    } else {
        _failedAuthAttemptCount = 0;
    }
}

// ---- per frame ----

void QuindleLobbyClient::Update() {
    if (!_isInitialized || _destroyed) return;
    _pendingRequestCount = _requestHandlers.size();
    Engine::GuardedCall("Quindle: Lobby: Client: update failed", [this] { UpdateState(); });
}

// The checks run from the strongest to the weakest: disconnected on purpose, HTTP login lost,
// socket lost, then the work of the current state. Requests are sent in Authenticated alone, after
// the waiting events were handled.
void QuindleLobbyClient::UpdateState() {
    if (_state == LobbyClientState::Disconnected) {
        // The socket has its own reconnection switched on, so it may be open although the client
        // wants it closed.
        if (IsConnected()) Disconnect();
        return;
    }
    if (!_quindleClient || !_quindleClient->IsAuthenticated()) {
        RequestReloginHTTPClient();
        return;
    }
    // A drop not yet told (the socket went down between its callbacks): tell it now, before
    // anything is sent on a socket that cannot carry it.
    if (!IsConnected() && (_state == LobbyClientState::Connected || _state == LobbyClientState::Authenticated))
        OnRemoteDisconnect();
    if (!IsConnected() && _state == LobbyClientState::Authenticated) {
        SetState(LobbyClientState::Connecting);
        StartAuthentication(AuthenticationOpType::REAUTH);
    }
    switch (_state) {
        case LobbyClientState::FirstConnect:
        case LobbyClientState::Connecting: TryReconnect(); break;
        case LobbyClientState::Connected: CheckAuthentication(); break;
        case LobbyClientState::Authenticated:
            HandleSequencedEvents();
            RequestEventsPeriodically();
            ProcessRequestQueue();
            break;
        case LobbyClientState::Disconnected: break;
    }
}

void QuindleLobbyClient::ProcessRequestQueue() {
    // Newest first; a finished entry leaves the queue on the walk after it finished.
    for (size_t i = _requestHandlers.size(); i-- > 0;) {
        if (i >= _requestHandlers.size()) continue;  // the queue was emptied meanwhile
        // A copy of the pointer, since a call below may empty the queue and would otherwise free
        // the handler while it runs.
        std::shared_ptr<Core::LobbyRequestHandler> handler = _requestHandlers[i];
        switch (handler->State) {
            case HandlerState::WaitForExecution:
            case HandlerState::Timedout:
                // A request can lower the client's limit but not raise it: with MaxRequestAttempts
                // 3, a MaxAttempts of 2 gives 2, while 5 or 0 gives 3.
                if (handler->ExecutionAttemptCount >=
                    (handler->MaxAttempts > 0 ? std::min(handler->MaxAttempts, MaxRequestAttempts) : MaxRequestAttempts)) {
                    Log::Error("Quindle: Lobby: Client: Aborting request " + handler->ToString());
                    handler->Cancel("Aborting due to too many attempts");
                } else {
                    handler->ExecuteOnce();
                }
                break;
            // Erasing moves just the entries behind i, which the backward walk has already passed,
            // so none is skipped.
            case HandlerState::Done: _requestHandlers.erase(_requestHandlers.begin() + static_cast<long>(i)); break;
            case HandlerState::Executing: break;
        }
        // Executing a request may have ended the authentication; the rest then stay queued for a
        // later frame.
        if (_state != LobbyClientState::Authenticated) return;
    }
}

void QuindleLobbyClient::OnApplicationFocus(bool hasFocus) {
    if (hasFocus && _state == LobbyClientState::Authenticated) RequestEventsPeriodically();
}

// The flag has the opposite sense to the one of OnApplicationFocus: false means the application
// resumed.
void QuindleLobbyClient::OnApplicationPause(bool paused) {
    if (!paused && _state == LobbyClientState::Authenticated) RequestEventsPeriodically();
}

void QuindleLobbyClient::OnApplicationQuit() {
    if (_state != LobbyClientState::Disconnected) Disconnect();
}

// ---- sending ----

Engine::Promise<std::string> QuindleLobbyClient::Emit(const std::string& eventName, const std::string& data) {
    // No socket exists before the first TryReconnect. The caller gets a rejected promise, not an
    // exception, so its usual failure path handles this.
    if (!_connection) {
        Log::Error("QuindleLobbyClient: Cannot emit from null client.");
        return Engine::Promise<std::string>::Rejected("QuindleLobbyClient: Cannot emit from null client.");
    }
    Engine::Promise<std::string> reply;
    Engine::SocketIO::EmitOptions options;
    options.offline = Engine::SocketIO::OfflineEmit::Drop;
    // The promise resolves with the acknowledgement's arguments as JSON text, which the receiver
    // decodes, as AuthenticationOp::OnReply does.
    _connection->Emit(
        eventName, {data},
        [reply](const Engine::SocketIO::AckResult& ack) mutable {
            // No reply (the connection dropped after sending): the callers' time-outs cover it.
            if (ack.Ok() && reply.IsPending()) reply.Resolve(ack.args.dump());
        },
        options);
    return reply;
}

// Unlike Emit, this expects _connection to exist already. Without a callback no acknowledgement is
// asked for.
void QuindleLobbyClient::EmitPlain(const std::string& eventName, const std::string& data,
                                   Engine::SocketIO::AckCallback ack) {
    Engine::SocketIO::EmitOptions options;
    options.offline = Engine::SocketIO::OfflineEmit::Drop;
    if (ack)
        _connection->Emit(eventName, {data}, std::move(ack), options);
    else
        _connection->Emit(eventName, {data}, options);
}

// Parameters are taken by value because the coroutine outlives the call. Time is summed from frame
// times: with a timeout of 1 and frames of 0.4 s the checks see 0, 0.4, 0.8 and 1.2, and the
// fourth rejects. The time-out is tested before the condition, so it wins when both hold.
Engine::Routine QuindleLobbyClient::TimeoutRoutine(Engine::Promise<void> p, float timeout,
                                                   std::function<bool()> condition) {
    float elapsed = 0;
    for (;;) {
        if (elapsed >= timeout) {
            if (p.IsPending()) p.Reject(Engine::Error{});
            co_return;
        }
        if (condition && condition()) {
            if (p.IsPending()) p.Resolve();
            co_return;
        }
        // Settled elsewhere: this is how AuthenticationOp stops its timer, by resolving the guard.
        if (!p.IsPending()) co_return;
        elapsed += Engine::Time::DeltaTime();
        co_await Engine::NextFrame{};
    }
}

Engine::Promise<void> QuindleLobbyClient::TimeoutPromise(Engine::Promise<void> p, float timeout,
                                                         const std::string& /*name*/,
                                                         std::function<bool()> resolveCondition) {
    // Routine and caller share the same promise, so a caller may ignore the return value and watch
    // its own copy, as AuthenticationOp::Create does.
    StartRoutine(TimeoutRoutine(p, timeout, std::move(resolveCondition)));
    return p;
}

Engine::Promise<nlohmann::json> QuindleLobbyClient::GQLReply(const std::string& query) {
    // The reply is decoded twice: as the base shape by the queue and as JSON for the caller.
    struct RawReply : BaseQuindleLobbyResponse {
        // Kept as raw JSON, so a result of any shape is accepted; if the key is absent it stays
        // null.
        nlohmann::json gql;
        QUINDLE_FIELDS_DERIVED(RawReply, BaseQuindleLobbyResponse, gql)
    };
    struct RawGQLRequest : QuindleLobbyRequestOf<RawGQLRequest, RawReply> {
        std::string q;
        explicit RawGQLRequest(std::string text) : QuindleLobbyRequestOf("gql"), q(std::move(text)) {}
        std::string ToString() const override { return "LobbyGQLRequest(" + q + ")"; }
        QUINDLE_FIELDS(RawGQLRequest, q)
    };
    // Rebuilds one JSON object for the caller: the status as a number, the result under "gql", and
    // "reason" just when the backend gave one.
    return SendRequest(std::make_shared<RawGQLRequest>(query)).Then([](const RawReply& r) {
        nlohmann::json out = {{"status", static_cast<int>(r.status)}, {"gql", r.gql}};
        if (r.reason) out["reason"] = *r.reason;
        return out;
    });
}

}  // namespace Harlo::Quindle::Lobby

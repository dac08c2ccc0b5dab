/*
 * Runs one authentication over the lobby socket: it sends the account's credentials and session
 * data, then turns the reply into a state, a settled promise and calls on the client. Reply,
 * time-out and lost connection compete, and the pending promise is the gate: whichever settles it
 * first decides, and the others find it settled and change nothing. The client polls State and
 * IsSuccess in CheckAuthentication to choose between waiting and starting a new operation, so a
 * failure must leave State as neither WaitForExecution nor Executing.
 */
#include "backend/lobby/AuthenticationOp.h"

#include "backend/listeners/IQuindleLobbyAuthenticationHandler.h"
#include "backend/lobby/QuindleLobbyClient.h"
#include "backend/lobby/session/QuindleSession.h"
#include "backend/utils/ListenerUtils.h"
#include "engine/core/Log.h"

namespace Harlo::Quindle::Lobby {

using Core::HandlerState;
using Engine::Log;

std::shared_ptr<AuthenticationOp> AuthenticationOp::Create(QuindleLobbyClient* client, AuthenticationOpType type,
                                                           float timeout) {
    if (!client) throw QuindleLobbyException("AuthenticationOp cannot be instantiated with a null client");
    std::shared_ptr<AuthenticationOp> op(new AuthenticationOp(client, type));
    // The caller looks at the state; a rejection is no unhandled error.
    op->_promise.OnSettled([](const Engine::Promise<void>&) {});
    // A second promise serves as the timer. It is rejected when the time runs out, and resolving
    // it once the operation has settled ends the client's time-out routine early.
    Engine::Promise<void> guard;
    client->TimeoutPromise(guard, timeout, "auth");
    op->_promise.Observe([guard](const Engine::Promise<void>&) mutable {
        if (guard.IsPending()) guard.Resolve();
    });
    // Held weakly because _promise already holds the guard through its observer; a strong pointer
    // here would close a cycle and the operation would never be freed.
    std::weak_ptr<AuthenticationOp> weak = op;
    guard.OnSettled([weak](const Engine::Promise<void>& g) {
        auto self = weak.lock();
        // The guard also settles when the operation finished in time, so a rejection has to be
        // told apart from that.
        if (!self || !g.IsRejected() || !self->_promise.IsPending()) return;
        self->State = HandlerState::Timedout;
        self->_promise.Reject("Quindle Authentication Timeout");
    });
    return op;
}

AuthenticationOp::AuthenticationOp(QuindleLobbyClient* client, AuthenticationOpType type)
    : Type(type), _client(client) {}

// Timedout stands for any failed attempt here, not just for elapsed time: CheckAuthentication
// reads it, with IsSuccess still false, as a reason to try again.
void AuthenticationOp::Fail(const Engine::Error& error) {
    Log::Error(std::string("Quindle: Lobby: Client: AUTHENTICATION ERROR: ") + Engine::ErrorMessage(error));
    State = HandlerState::Timedout;
    if (_promise.IsPending()) _promise.Reject(error);
}

void AuthenticationOp::Execute() {
    State = HandlerState::Executing;
    // A full authentication starts from nothing: queued requests are rejected with this text, and
    // events, invites and party are cleared. A "reauth" leaves the queue alone, so its requests go
    // out once the client is authenticated again.
    if (Type == AuthenticationOpType::AUTH)
        _client->Reset(std::string("Quindle: Lobby: Client: request dropped by a full authentication"));
    Log::Info(std::string("Quindle: Lobby: Client: Performing ") + EventName());
    std::string payload;
    try {
        auto* http = _client->HttpClient();
        if (!http) throw QuindleLobbyException("no HTTP client");
        AuthData data;
        data.id = http->Session().AccountId.value_or("");
        data.auth_key = http->Session().AuthKey.value_or("");
        data.session = Session::QuindleSession::GetAll();
        payload = Utils::SocketIOUtils::Serialize(data, /*log=*/false);  // credentials: never logged
    } catch (...) {
        Fail(std::current_exception());
        return;
    }
    // `self` keeps the operation alive until the reply. _client is a plain pointer, so the
    // callbacks first check the client's flag, which expires in its OnDestroy.
    auto self = shared_from_this();
    std::weak_ptr<bool> alive = _client->AliveFlag();
    _client->Emit(EventName(), payload)
        .Then(
            [self, alive](const std::string& reply) {
                if (!alive.expired()) self->OnReply(reply);
            },
            [self, alive](const Engine::Error& e) {
                if (!alive.expired() && self->_promise.IsPending()) self->Fail(e);
            });
}

void AuthenticationOp::OnReply(const std::string& data) {
    if (!_promise.IsPending()) {
        Log::Warning(std::string("Quindle: Lobby: Client: Ignoring timed-out ") + EventName() + " response");
        return;
    }
    Log::Info("Quindle: Lobby: Client: Got auth response!");
    QuindleLobbyLobbyAuthenticationResponse response;
    try {
        response = Utils::SocketIOUtils::Deserialize<QuindleLobbyLobbyAuthenticationResponse>(
            data, Utils::DataTrimType::Auto);
    } catch (...) {
        State = HandlerState::Timedout;
        _promise.Reject(std::current_exception());
        return;
    }
    // Done is set for a refusal too; IsSuccess tells the two apart. A refusal is not retried here,
    // because the relogin request puts the client into Disconnected.
    State = HandlerState::Done;
    if (!response.IsSuccess()) {
        Log::Info("Quindle: Lobby: Client: Need to relogin to quindle");
        _client->RequestReloginHTTPClient();
        _promise.Reject(std::string("Quindle: Lobby: Client: Failed to ") + EventName() + " - relogging in");
        return;
    }
    IsSuccess = true;
    // This drops the client's pointer to the operation; the reply callback's `self` keeps it alive
    // for the lines below.
    _client->MarkAsAuthenticated(response);
    // Needed for AUTH because Execute cleared the party; after a "reauth" the stored party still
    // stands.
    if (Type == AuthenticationOpType::AUTH) _client->HandlePartyOnAuthentication(response);
    _promise.Resolve();
    Utils::ListenerUtils::ExecuteListener<IQuindleLobbyAuthenticationHandler>(
        [&](IQuindleLobbyAuthenticationHandler& h) { h.OnQuindleLobbyAuthenticated(response); });
}

void AuthenticationOp::Cancel() {
    Log::Info(std::string("Quindle: Lobby: Client: Requesting cancellation of ") + EventName());
    if (_promise.IsPending()) _promise.Reject(Engine::Error{});
}

void AuthenticationOp::OnConnectionLost() {
    if (State != HandlerState::Executing || !_promise.IsPending()) return;
    Log::Warning(std::string("Quindle: Lobby: Client: connection lost during ") + EventName());
    State = HandlerState::Timedout;
    _promise.Reject(std::string("Quindle: Lobby: Client: connection lost during ") + EventName());
}

}  // namespace Harlo::Quindle::Lobby

#pragma once
// One authentication attempt ("auth" or "reauth") with its own time-out.
#include <memory>
#include <string>

#include "backend/lobby/LobbyClientState.h"
#include "engine/core/Promise.h"

namespace Harlo::Quindle::Lobby {

class QuindleLobbyClient;

class AuthenticationOp : public std::enable_shared_from_this<AuthenticationOp> {
public:
    // Throws QuindleLobbyException when `client` is null.
    static std::shared_ptr<AuthenticationOp> Create(QuindleLobbyClient* client, AuthenticationOpType type,
                                                    float timeout);

    AuthenticationOpType Type;
    Core::HandlerState State = Core::HandlerState::WaitForExecution;
    bool IsSuccess = false;

    void Execute();
    void Cancel();
    // The socket dropped while this operation waited for its reply, which can no longer come:
    // it ends as failed now instead of waiting out its time-out.
    void OnConnectionLost();
    const Engine::Promise<void>& GetPromise() const { return _promise; }
    const char* EventName() const { return AuthenticationEventName(Type); }

private:
    AuthenticationOp(QuindleLobbyClient* client, AuthenticationOpType type);
    void Fail(const Engine::Error& error);
    void OnReply(const std::string& data);

    Engine::Promise<void> _promise;
    QuindleLobbyClient* _client;
};

}  // namespace Harlo::Quindle::Lobby

#pragma once
// One queued lobby request: its attempts, each with its own time-out, and the caller's
// promise. The typed handler's operations are defined with the lobby client
// (QuindleLobbyClient.h), which they drive.
#include <memory>
#include <string>

#include "backend/lobby/LobbyClientState.h"
#include "backend/lobby/QuindleLobbyRequest.h"
#include "engine/core/Promise.h"

namespace Harlo::Quindle::Lobby {
class QuindleLobbyClient;
}

namespace Harlo::Quindle::Lobby::Core {

class LobbyRequestHandler {
public:
    virtual ~LobbyRequestHandler() = default;
    int ExecutionAttemptCount = 0;
    int MaxAttempts = 0;  // the request's own limit; 0 for the client's
    HandlerState State = HandlerState::WaitForExecution;

    // State Done; the caller's promise rejected with `reason`.
    virtual void Cancel(const std::string& reason) = 0;
    // One attempt.
    virtual void ExecuteOnce() = 0;
    virtual std::string ToString() const = 0;
};

// The typed handler (a class template cannot share the name of the abstract handler).
template <class T>
class LobbyRequestHandlerOf : public LobbyRequestHandler,
                              public std::enable_shared_from_this<LobbyRequestHandlerOf<T>> {
public:
    LobbyRequestHandlerOf(std::shared_ptr<QuindleLobbyRequest<T>> request, Engine::Promise<T> finalPromise,
                          QuindleLobbyClient* lobbyClient, float attemptTimeout)
        : _request(std::move(request)), _lobbyClient(lobbyClient), _attemptTimeout(attemptTimeout),
          _finalPromise(std::move(finalPromise)) {
        MaxAttempts = _request->MaxAttempts();
    }

    void Cancel(const std::string& reason) override {
        State = HandlerState::Done;
        if (_finalPromise.IsPending()) _finalPromise.Reject(reason);
    }
    void ExecuteOnce() override;
    std::string ToString() const override { return "RequestHandler(" + _request->GetName() + ")"; }

private:
    void OnAcknowledgement(Engine::Promise<void> guard, const std::string& data);

    std::shared_ptr<QuindleLobbyRequest<T>> _request;
    QuindleLobbyClient* _lobbyClient;
    float _attemptTimeout;
    Engine::Promise<T> _finalPromise;
};

}  // namespace Harlo::Quindle::Lobby::Core

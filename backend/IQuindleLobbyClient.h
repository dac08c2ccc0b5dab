#pragma once
// What the facade and the query carrier need of the lobby socket client (built in
// backend/lobby/ on top of this): connecting after a login, disconnecting, and running a
// query as the lobby request "gql".
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Promise.h"

namespace Harlo::Quindle {

class IQuindleLobbyClient {
public:
    virtual ~IQuindleLobbyClient() = default;
    // Resolves once the lobby is authenticated; rejects as the lobby client's own Part says.
    virtual Engine::Promise<void> Connect(bool forceReconnect) = 0;
    virtual void Disconnect() = 0;
    // Sends {"q": query} through the lobby request queue under the name "gql" and resolves
    // with the decoded reply object ({status, reason, gql}); rejects when the request fails.
    virtual Engine::Promise<nlohmann::json> GQLReply(const std::string& query) = 0;
    // Whether the socket is up and authenticated now; a lobby that keeps no connection of its own
    // (an in-process one) is always connected.
    virtual bool IsConnected() const { return true; }
};

}  // namespace Harlo::Quindle

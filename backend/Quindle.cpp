/*
 * Keeps the backend's shared objects in one static state that is built on first use; Init fills
 * only the empty slots, and ResetForNewRuntime empties them again.
 */
#include "backend/Quindle.h"

#include "backend/serverlink/QuindleServerLink.h"

namespace Harlo::Quindle {

Quindle::State& Quindle::S() {
    static State state;
    return state;
}

ServerLink::QuindleServerLink* Quindle::ServerLink() { return S().serverLink.Get(); }

void Quindle::Init(const std::string& baseQuindleUrl) {
    State& s = S();
    // The client comes first because the endpoints and the lobby factory are both given it.
    if (!s.client) s.client = std::make_unique<Core::QuindleClient>(baseQuindleUrl);
    if (!s.endpoints) s.endpoints = std::make_unique<Core::BaseQuindleEndpoints>(s.client.get());
    if (!s.lobby && LobbyClientFactory) s.lobby = LobbyClientFactory(*s.client);
    s.initialized = true;
}

void Quindle::InitServerLink() {
    S().serverLink = Engine::Handle<ServerLink::QuindleServerLink>(ServerLink::QuindleServerLink::CreateNew());
}

void Quindle::Disconnect() {
    State& s = S();
    if (s.lobby) s.lobby->Disconnect();
    if (s.client) s.client->Disconnect();
}

void Quindle::ResetForNewRuntime() {
    State& s = S();
    // The endpoints hold a plain pointer to the client, so they are destroyed before it. The lobby
    // is not owned here, and its pointer is merely cleared.
    s.endpoints.reset();
    s.client.reset();
    s.lobby = nullptr;
    s.serverLink = {};
    s.initialized = false;
}

}  // namespace Harlo::Quindle

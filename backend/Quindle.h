#pragma once
// The static entry of the backend client. It owns, for the whole run, the HTTP client with its
// session, the endpoints, the lobby client and (on the dedicated server only) the server link;
// it logs in through a login adapter and then connects the lobby.
//
// Within namespace Harlo::Quindle the name Quindle is this class: refer to the sibling
// namespaces relatively (Core::QuindleClient).
#include <functional>
#include <memory>
#include <string>

#include "backend/IQuindleLobbyClient.h"
#include "backend/http/BaseQuindleLoginEndpoint.h"
#include "backend/http/LoginAdapters.h"
#include "backend/http/QuindleClient.h"
#include "engine/core/Handle.h"
#include "engine/core/Promise.h"

namespace Harlo::Quindle::ServerLink {
class QuindleServerLink;
}

namespace Harlo::Quindle {

class Quindle {
public:
    static Core::QuindleClient* Client() { return S().client.get(); }
    static Core::BaseQuindleEndpoints* Endpoints() { return S().endpoints.get(); }
    static IQuindleLobbyClient* Lobby() { return S().lobby; }
    static ServerLink::QuindleServerLink* ServerLink();
    static bool IsInitialized() { return S().initialized; }

    // Makes the lobby client for the HTTP client (the lobby client's module sets it; it
    // returns the existing main lobby client when there is one).
    static inline std::function<IQuindleLobbyClient*(Core::QuindleClient&)> LobbyClientFactory;

    // Creates what is missing (client, endpoints, lobby client) and marks the facade
    // initialised; a later call with another URL changes nothing that exists.
    static void Init(const std::string& baseQuindleUrl);
    // The dedicated server's link (replaces the reference at each call).
    static void InitServerLink();

    // Logs in through `loginAdapter`; on a SUCCESS reply connects the lobby (with force) and
    // then resolves with the reply. A reply with another status resolves at once and leaves
    // the lobby alone. Every failure on the way rejects with that same error.
    template <class T>
    static Engine::Promise<std::shared_ptr<T>> Connect(const std::string& quindleBaseUrl, ILoginAdapter<T>& loginAdapter);

    // Closes the lobby socket and empties the HTTP session; nothing is destroyed.
    static void Disconnect();

    // Forgets every object (a new runtime: tests and tools). The game never calls it.
    static void ResetForNewRuntime();

private:
    struct State {
        std::unique_ptr<Core::QuindleClient> client;
        std::unique_ptr<Core::BaseQuindleEndpoints> endpoints;
        IQuindleLobbyClient* lobby = nullptr;
        Engine::Handle<ServerLink::QuindleServerLink> serverLink;
        bool initialized = false;
    };
    static State& S();
};

template <class T>
Engine::Promise<std::shared_ptr<T>> Quindle::Connect(const std::string& quindleBaseUrl, ILoginAdapter<T>& loginAdapter) {
    Engine::Promise<std::shared_ptr<T>> result;
    if (!IsInitialized()) Init(quindleBaseUrl);
    loginAdapter.Connect(*Endpoints())
        .Then([](const std::shared_ptr<T>& reply) -> Engine::Promise<std::shared_ptr<T>> {
            if (reply->status != Responses::QuindleLoginStatus::SUCCESS)
                return Engine::Promise<std::shared_ptr<T>>::Resolved(reply);
            IQuindleLobbyClient* lobby = Lobby();
            if (!lobby) return Engine::Promise<std::shared_ptr<T>>::Rejected("Quindle: no lobby client");
            return lobby->Connect(true).Then([reply] { return reply; });
        })
        .Then([result](const std::shared_ptr<T>& reply) mutable { result.Resolve(reply); },
              [result](const Engine::Error& e) mutable { result.Reject(e); });
    return result;
}

}  // namespace Harlo::Quindle

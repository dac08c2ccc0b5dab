/*
 * Owns the login session and creates the persistent communicator object that carries the calls.
 */
#include "backend/http/QuindleClient.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace Harlo::Quindle::Core {

QuindleClient::QuindleClient(std::string baseUrl)
    : _baseUrl(std::move(baseUrl)), _session(std::make_unique<QuindleSession>()) {
    Engine::GameObject* holder = Engine::GameObject::Create("QuindleWWWCommunicator");
    Engine::SceneManager::DontDestroyOnLoad(holder);
    _wwwCommunicator = Engine::Handle<Korvel::Net::WWWCommunicator>(holder->AddComponent<Korvel::Net::WWWCommunicator>());
    if (!_main) _main = this;
}

QuindleClient::~QuindleClient() {
    // Only the registered client clears the pointer; destroying a second one leaves Main() as it
    // was.
    if (_main == this) _main = nullptr;
}

bool QuindleClient::IsAuthenticated() const { return _session && _session->AuthKey && _session->AccountId; }

void QuindleClient::Disconnect() {
    Engine::Log::Info("Quindle: Http: Client: Disconnect requested, destroying session");
    // The old session object is destroyed, so a reference taken from Session() earlier must not be
    // used afterwards.
    _session = std::make_unique<QuindleSession>();
}

}  // namespace Harlo::Quindle::Core

/*
 * Supplies the steps that the Call template chains: prepare the request, send it through the
 * client, process the reply or handle the error. The base steps pass request and reply on
 * unchanged, while the authenticated endpoint writes the session's credentials into the request. A
 * rejection in any step, even "Not authenticated", reaches ProcessError while the endpoint lives.
 */
#include "backend/http/QuindleEndpoint.h"

#include <stdexcept>

#include "backend/listeners/IQuindleLobbyAuthenticationHandler.h"
#include "backend/utils/ListenerUtils.h"

namespace Harlo::Quindle::Core {

using Utils::ListenerUtils;

// Main() is read once, here: an endpoint built before any client exists stays without one, and
// Client() throws.
QuindleEndpoint::QuindleEndpoint(QuindleClient* client) : _client(client ? client : QuindleClient::Main()) {}

QuindleClient& QuindleEndpoint::Client() const {
    if (!_client) throw std::logic_error("Quindle: Http: endpoint without a client");
    return *_client;
}

Engine::Promise<std::shared_ptr<BaseRequest>> QuindleEndpoint::PreprocessRequest(std::shared_ptr<BaseRequest> request) {
    return Engine::Promise<std::shared_ptr<BaseRequest>>::Resolved(std::move(request));
}

Engine::Promise<std::shared_ptr<BaseResponse>> QuindleEndpoint::ProcessResponse(std::shared_ptr<BaseResponse> response) {
    return Engine::Promise<std::shared_ptr<BaseResponse>>::Resolved(std::move(response));
}

void QuindleEndpoint::ProcessError(const Engine::Error& e) {
    Engine::Log::Error("Reconnecting due to " + Engine::ErrorMessage(e));
    ListenerUtils::ExecuteListener<IQuindleLobbyAuthenticationHandler>(
        [](IQuindleLobbyAuthenticationHandler& h) { h.OnQuindleReloginRequested(); });
}

Engine::Promise<std::shared_ptr<BaseRequest>> QuindleAuthenticatedEndpoint::PreprocessRequest(
    std::shared_ptr<BaseRequest> request) {
    // Requests of other types pass through without a login.
    if (auto* authenticated = dynamic_cast<BaseAuthenticatedRequest*>(request.get())) {
        if (!Client().IsAuthenticated()) {
            Engine::Log::Error("Quindle not authenticated");
            return Engine::Promise<std::shared_ptr<BaseRequest>>::Rejected("Not authenticated");
        }
        authenticated->id = Client().Session().AccountId;
        authenticated->auth = Client().Session().AuthKey;
    }
    return Engine::Promise<std::shared_ptr<BaseRequest>>::Resolved(std::move(request));
}

}  // namespace Harlo::Quindle::Core

/*
 * Builds and sends a single POST by hand, taking the auth key from the client's session and the
 * base URL from the main connector. The key and the URL thus have separate sources, and passing an
 * HTTP client replaces only the transport.
 */
#include "backend/http/QuindleWebRequestUtils.h"

#include <nlohmann/json.hpp>

#include "backend/Quindle.h"
#include "backend/simple/QuindleConnector.h"
#include "engine/core/Log.h"

namespace Ruvo::Utils {

Engine::Promise<Engine::HttpResponse> QuindleWebRequestUtils::CallEndpoint(const std::string& endpoint,
                                                                           Engine::HttpClient* client) {
    using Harlo::Quindle::Quindle;
    using Harlo::Quindle::Simple::QuindleConnector;
    // The key is present even before a login, when the body is {"auth":null}.
    nlohmann::json body = {{"auth", nullptr}};
    if (auto* http = Quindle::Client(); http && http->Session().AuthKey) body["auth"] = *http->Session().AuthKey;
    const std::string base = QuindleConnector::Main() ? QuindleConnector::Main()->QuindleUrl() : std::string();
    const std::string url = base + "/api/" + endpoint;
    Engine::Log::Info("Calling endpoint " + endpoint + " from url " + url);
    // A communicator is needed only when the caller brings no client; without either, the promise
    // rejects and nothing is sent.
    if (!client) {
        auto* http = Quindle::Client();
        auto* communicator = http ? http->Communicator() : nullptr;
        if (!communicator) return Engine::Promise<Engine::HttpResponse>::Rejected("Quindle not initialized");
        client = communicator->GetHttpClient().get();
    }
    Engine::HttpRequest request = Engine::HttpRequest::Post(url, body.dump());
    request.SetHeader("Content-Type", "application/json");
    return client->Send(std::move(request));
}

}  // namespace Ruvo::Utils

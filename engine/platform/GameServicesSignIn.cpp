/*
 * Posts the device's identity to the login address and reduces whatever comes back to one of two
 * result strings. Authenticate only sends; the response callback judges the reply and stores the
 * user before it reports success. That callback reaches the object through a shared cell that the
 * destructor clears, so an answer arriving after destruction changes nothing and the caller's
 * function is not run.
 */
#include "engine/platform/GameServicesSignIn.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/http/HttpClient.h"

namespace Engine::Platform {

GameServicesSignIn::GameServicesSignIn(HttpClient* http, std::string baseUrl, std::string deviceId, std::string device)
    : _http(http),
      _baseUrl(std::move(baseUrl)),
      _deviceId(std::move(deviceId)),
      _device(std::move(device)),
      _alive(std::make_shared<GameServicesSignIn*>(this)) {
    while (!_baseUrl.empty() && _baseUrl.back() == '/') _baseUrl.pop_back();
}

GameServicesSignIn::~GameServicesSignIn() { *_alive = nullptr; }

void GameServicesSignIn::Authenticate(std::function<void(const std::string&)> done) {
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = _baseUrl + "/dlogin";
    request.headers.Add("Content-Type", "application/json");
    request.body = ToHttpBytes(nlohmann::json{{"device", _device}, {"d_id", _deviceId}}.dump());
    std::weak_ptr<GameServicesSignIn*> alive = _alive;
    _http->Send(std::move(request), [alive, done = std::move(done)](const HttpResponse& response) {
        auto self = alive.lock();
        if (!self || !*self) return;
        GameServicesSignIn& signIn = **self;
        // Set first, so that a path which does not reach the success branch reports this result.
        std::string result = ResultCanceled;
        if (response.Ok()) {
            try {
                const auto reply = nlohmann::json::parse(HttpBytesToString(response.body));
                // A numeric status other than 0 is a refusal. A missing or non-numeric status is
                // not, and then the id decides: status 0 with id "7" succeeds, status 3 with id
                // "7" does not.
                const bool refused = reply.contains("status") && reply["status"].is_number() && reply["status"] != 0;
                if (!refused && reply.value("id", std::string()).size() > 0) {
                    // An id or name that is not a string makes value() throw before the user is
                    // assigned, so such a reply leaves the previous user in place.
                    signIn._user = {reply.value("id", std::string()), reply.value("name", std::string())};
                    signIn._authenticated = true;
                    result = ResultSuccess;
                }
            } catch (const std::exception& e) {
                Log::Warning(std::string("Game services sign-in: the reply does not read: ") + e.what());
            }
        } else {
            Log::Warning("Game services sign-in failed: " + response.error);
        }
        if (done) done(result);
    });
}

void GameServicesSignIn::SignOut() {
    _authenticated = false;
    _user = {};
}

}  // namespace Engine::Platform

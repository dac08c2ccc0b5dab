#pragma once
// Endpoints run one HTTP call from request to typed reply. Every failed call is logged, asks
// the game for a relogin (IQuindleLobbyAuthenticationHandler::OnQuindleReloginRequested) and
// rejects with the communicator's error; a reply with an error status in its body is not a
// failure here (the caller reads its status).
#include <memory>

#include "backend/http/BaseResponse.h"
#include "backend/http/QuindleClient.h"
#include "engine/core/Log.h"
#include "engine/core/Promise.h"

namespace Harlo::Quindle::Core {

class QuindleEndpoint {
public:
    // Without a client, the endpoint uses QuindleClient::Main().
    explicit QuindleEndpoint(QuindleClient* client = nullptr);
    virtual ~QuindleEndpoint() = default;

    virtual QuindleClient& Client() const;

    // K: the reply type (a BaseResponse), T: the request type (a BaseRequest).
    template <class K, class T>
    Engine::Promise<std::shared_ptr<K>> Call(std::shared_ptr<T> request);

    virtual Engine::Promise<std::shared_ptr<BaseRequest>> PreprocessRequest(std::shared_ptr<BaseRequest> request);
    virtual Engine::Promise<std::shared_ptr<BaseResponse>> ProcessResponse(std::shared_ptr<BaseResponse> response);
    virtual void ProcessError(const Engine::Error& e);

protected:
    // Continuations of calls still under way when the endpoint goes check this.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

private:
    QuindleClient* _client;
};

// Fills an authenticated request's `id` and `auth` from the session, or refuses the call
// before anything is sent ("Not authenticated").
class QuindleAuthenticatedEndpoint : public QuindleEndpoint {
public:
    using QuindleEndpoint::QuindleEndpoint;
    Engine::Promise<std::shared_ptr<BaseRequest>> PreprocessRequest(std::shared_ptr<BaseRequest> request) override;
};

// ---- templates ----

template <class K, class T>
Engine::Promise<std::shared_ptr<K>> QuindleEndpoint::Call(std::shared_ptr<T> request) {
    static_assert(std::is_base_of_v<BaseResponse, K> && std::is_default_constructible_v<K>,
                  "K is a reply type with a constructor without arguments");
    static_assert(std::is_base_of_v<BaseRequest, T>, "T is a request type");
    Engine::Promise<std::shared_ptr<K>> result;
    std::weak_ptr<bool> alive = _alive;
    PreprocessRequest(std::static_pointer_cast<BaseRequest>(std::move(request)))
        .Then([this, alive](const std::shared_ptr<BaseRequest>& prepared) {
            if (alive.expired()) return Engine::Promise<std::shared_ptr<K>>::Rejected("Quindle: Http: endpoint gone");
            return Client().template Communicate<K>(prepared);
        })
        .Then([this, alive](const std::shared_ptr<K>& reply) {
            if (alive.expired()) return Engine::Promise<std::shared_ptr<BaseResponse>>::Rejected("Quindle: Http: endpoint gone");
            return ProcessResponse(std::static_pointer_cast<BaseResponse>(reply));
        })
        .Then([result](const std::shared_ptr<BaseResponse>& reply) mutable { result.Resolve(std::static_pointer_cast<K>(reply)); },
              [this, alive, result](const Engine::Error& e) mutable {
                  Engine::Log::Error("Quindle: Http: " + Engine::ErrorMessage(e));
                  if (!alive.expired()) ProcessError(e);
                  result.Reject(e);
              });
    return result;
}

}  // namespace Harlo::Quindle::Core

#pragma once
// The login endpoints: a reply fills the HTTP session (whatever its status says) and is told
// to the IQuindleLoginHandler<K> listeners before the call resolves; a failure is also told to
// their OnQuindleLoginFailed.
#include <functional>
#include <memory>
#include <string>

#include "backend/http/QuindleEndpoint.h"
#include "backend/http/QuindleRequests.h"
#include "backend/http/QuindleResponses.h"
#include "backend/listeners/IQuindleLoginHandler.h"
#include "backend/utils/ListenerUtils.h"

namespace Harlo::Quindle::Core {

class BaseQuindleLoginEndpoint : public QuindleEndpoint {
public:
    using QuindleEndpoint::QuindleEndpoint;

    // Tells the login-failed listeners; set for the call under way.
    std::function<void(const Engine::Error&)> reportErrorCallback;

    template <class K, class T>
    Engine::Promise<std::shared_ptr<K>> Call(std::shared_ptr<T> request) {
        reportErrorCallback = [](const Engine::Error& e) {
            Utils::ListenerUtils::ExecuteListener<IQuindleLoginHandler<K>>(
                [&](IQuindleLoginHandler<K>& h) { h.OnQuindleLoginFailed(e); });
        };
        _reportComplete = [](const std::shared_ptr<BaseResponse>& reply) {
            const K& typed = static_cast<const K&>(*reply);
            Utils::ListenerUtils::ExecuteListener<IQuindleLoginHandler<K>>(
                [&](IQuindleLoginHandler<K>& h) { h.OnQuindleLoginComplete(typed); });
        };
        _request = request;
        return QuindleEndpoint::Call<K, T>(std::move(request));
    }

    Engine::Promise<std::shared_ptr<BaseResponse>> ProcessResponse(std::shared_ptr<BaseResponse> response) override;
    void ProcessError(const Engine::Error& e) override;

protected:
    std::shared_ptr<BaseRequest> _request;

private:
    std::function<void(const std::shared_ptr<BaseResponse>&)> _reportComplete;
};

// Registers when the session has no account id, logs in with it otherwise.
class QuindleLoginOrRegisterEndpoint : public BaseQuindleLoginEndpoint {
public:
    using BaseQuindleLoginEndpoint::BaseQuindleLoginEndpoint;
    using BaseQuindleLoginEndpoint::Call;

    virtual std::shared_ptr<BaseRequest> GenerateRegisterRequest();
    virtual std::shared_ptr<BaseRequest> GenerateLoginRequest();

    Engine::Promise<std::shared_ptr<LoginResponse>> Call();
    Engine::Promise<std::shared_ptr<LoginResponse>> Call(const std::string& accountId);
};

// "/dlogin" with the device's identifier.
class QuindleDeviceLogin : public BaseQuindleLoginEndpoint {
public:
    using BaseQuindleLoginEndpoint::BaseQuindleLoginEndpoint;
    using BaseQuindleLoginEndpoint::Call;
    Engine::Promise<std::shared_ptr<LoginResponse>> Call();
};

// The endpoints bound to one client.
class BaseQuindleEndpoints {
public:
    explicit BaseQuindleEndpoints(QuindleClient* client = nullptr)
        : LoginOrRegister(client), DeviceLogin(client), Generic(client) {}

    QuindleLoginOrRegisterEndpoint LoginOrRegister;
    QuindleDeviceLogin DeviceLogin;
    QuindleAuthenticatedEndpoint Generic;
};

}  // namespace Harlo::Quindle::Core

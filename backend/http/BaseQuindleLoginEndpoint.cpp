/*
 * Runs logins on top of the general endpoint call and keeps the client's session in step with the
 * reply. Call stores two callbacks and the request; then either ProcessResponse fills the session
 * and reports completion, or ProcessError reports the failure. The session is written before
 * listeners run, so they can already make authenticated calls.
 */
#include "backend/http/BaseQuindleLoginEndpoint.h"

namespace Harlo::Quindle::Core {

Engine::Promise<std::shared_ptr<BaseResponse>> BaseQuindleLoginEndpoint::ProcessResponse(
    std::shared_ptr<BaseResponse> response) {
    reportErrorCallback = nullptr;
    QuindleSession& session = Client().Session();
    // Missing reply fields are copied too, so a reply without an auth key clears the old one.
    if (const auto* login = dynamic_cast<const LoginResponse*>(response.get())) {
        session.AuthKey = login->auth;
        session.AccountId = login->id;
        session.Name = login->name;
        session.PublicId = login->public_id;
    }
    session.LoginRequest = _request;
    session.LoginResponse = response;
    auto result = QuindleEndpoint::ProcessResponse(response);
    // Moved to a local first, because a listener that starts another login here assigns the member
    // while this callback is still running.
    if (auto report = std::move(_reportComplete)) report(response);
    return result;
}

void BaseQuindleLoginEndpoint::ProcessError(const Engine::Error& e) {
    QuindleEndpoint::ProcessError(e);
    if (auto report = std::move(reportErrorCallback)) report(e);
    reportErrorCallback = nullptr;
    _reportComplete = nullptr;
}

std::shared_ptr<BaseRequest> QuindleLoginOrRegisterEndpoint::GenerateRegisterRequest() {
    return std::make_shared<RegisterRequest>();
}

std::shared_ptr<BaseRequest> QuindleLoginOrRegisterEndpoint::GenerateLoginRequest() {
    auto request = std::make_shared<LoginRequest>();
    request->id = Client().Session().AccountId;
    return request;
}

Engine::Promise<std::shared_ptr<LoginResponse>> QuindleLoginOrRegisterEndpoint::Call() {
    const auto& accountId = Client().Session().AccountId;
    // An empty id counts as none and registers.
    auto request = (!accountId || accountId->empty()) ? GenerateRegisterRequest() : GenerateLoginRequest();
    return Call<LoginResponse>(std::move(request));
}

Engine::Promise<std::shared_ptr<LoginResponse>> QuindleLoginOrRegisterEndpoint::Call(const std::string& accountId) {
    auto request = std::make_shared<LoginRequest>();
    request->id = accountId;
    return Call<LoginResponse>(std::move(request));
}

Engine::Promise<std::shared_ptr<LoginResponse>> QuindleDeviceLogin::Call() {
    return Call<LoginResponse>(std::make_shared<DeviceIdLoginRequest>());
}

}  // namespace Harlo::Quindle::Core

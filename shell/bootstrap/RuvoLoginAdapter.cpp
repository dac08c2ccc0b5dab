/*
 * Builds a new login request from the stored identity, device identifier and version on each
 * Connect and posts it.
 */
#include "shell/bootstrap/RuvoLoginAdapter.h"

Engine::Promise<std::shared_ptr<RuvoLoginResponse>> RuvoLoginAdapter::Connect(
    Harlo::Quindle::Core::BaseQuindleEndpoints& endpoints) {
    auto request = std::make_shared<RuvoLoginRequest>(
        RuvoLoginRequest::Make(_identity, _deviceUniqueIdentifier, _versionString));
    return endpoints.LoginOrRegister.Call<RuvoLoginResponse>(std::move(request));
}

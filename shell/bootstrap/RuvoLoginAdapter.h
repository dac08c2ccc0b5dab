#pragma once
// The game's login adapter: posts a fresh RuvoLoginRequest through the endpoints'
// login-or-register endpoint and returns the promise of its RuvoLoginResponse. The backend
// facade connects the lobby after a reply with status 0.
#include <memory>
#include <string>

#include "backend/http/LoginAdapters.h"
#include "shell/bootstrap/RuvoLoginRequest.h"
#include "shell/bootstrap/RuvoLoginResponse.h"

class RuvoLoginAdapter : public Harlo::Quindle::ILoginAdapter<RuvoLoginResponse> {
public:
    RuvoLoginAdapter(RuvoLoginIdentity identity, std::string deviceUniqueIdentifier, std::string versionString)
        : _identity(std::move(identity)),
          _deviceUniqueIdentifier(std::move(deviceUniqueIdentifier)),
          _versionString(std::move(versionString)) {}

    Engine::Promise<std::shared_ptr<RuvoLoginResponse>> Connect(
        Harlo::Quindle::Core::BaseQuindleEndpoints& endpoints) override;

private:
    RuvoLoginIdentity _identity;
    std::string _deviceUniqueIdentifier;
    std::string _versionString;
};

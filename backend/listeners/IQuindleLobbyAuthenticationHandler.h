#pragma once
// Told through ListenerUtils: the lobby authenticated, and a relogin is asked for (by the lobby
// client, or by any failed HTTP call of the backend client). The failure operation is never
// raised.
#include "backend/lobby/BaseQuindleLobbyResponse.h"

namespace Harlo::Quindle {

class IQuindleLobbyAuthenticationHandler {
public:
    virtual ~IQuindleLobbyAuthenticationHandler() = default;
    virtual void OnQuindleLobbyAuthenticated(const Lobby::BaseQuindleLobbyResponse& response) = 0;
    virtual void OnQuindleLobbyAuthenticationFailed(Lobby::QuindleResponseStatus status) = 0;
    virtual void OnQuindleReloginRequested() = 0;
};

}  // namespace Harlo::Quindle

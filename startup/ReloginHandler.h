#pragma once
// The client's lobby authentication handler for relogins: a relogin request of the lobby
// resets the application (and fails a start-up step that waits on the lobby meanwhile).
// Registered once by the start-up; stays registered for the rest of the process.
#include <functional>

#include "backend/listeners/IQuindleLobbyAuthenticationHandler.h"

class ReloginHandler : public Harlo::Quindle::IQuindleLobbyAuthenticationHandler {
public:
    explicit ReloginHandler(std::function<void()> requestReset) : _requestReset(std::move(requestReset)) {}
    void OnQuindleLobbyAuthenticated(const Harlo::Quindle::Lobby::BaseQuindleLobbyResponse&) override {}
    void OnQuindleLobbyAuthenticationFailed(Harlo::Quindle::Lobby::QuindleResponseStatus) override {}
    void OnQuindleReloginRequested() override;

private:
    std::function<void()> _requestReset;
};

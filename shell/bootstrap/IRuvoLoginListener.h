#pragma once
// Told once per successful client start-up, after the account was initialised from the login
// reply. Listeners register with the backend's listener registry.
#include "shell/bootstrap/RuvoLoginResponse.h"

class IRuvoLoginListener {
public:
    virtual ~IRuvoLoginListener() = default;
    virtual void OnSuccessfulLogin(const RuvoLoginResponse& loginResponse) = 0;
};

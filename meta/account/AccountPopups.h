#pragma once
// The shared message pop-up as the account's flows open it: resolves when the player closes
// it. Without the pop-up (no pop-up manager yet, the dedicated server) the message is logged
// as an error and the promise resolves at once, so a flow still ends.
#include <string>

#include "engine/core/Promise.h"

namespace Ruvo::Account {

Engine::Promise<void> ShowAccountPopup(const std::string& title, const std::string& text,
                                       const std::string& button = "OK");

}  // namespace Ruvo::Account

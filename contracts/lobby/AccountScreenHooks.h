#pragma once
// What the account screen asks of the start-up's name prompt (EnterNamePanel), which the
// start-up's second stage builds; until then the panel does not open and the promise resolves
// at once (logged once).
#include <functional>
#include <string>

#include "contracts/shell/UnbuiltStartupStep.h"
#include "engine/core/Promise.h"

class AccountScreenHooks {
public:
    // EnterNamePanel.Open(defaultName): resolves when the panel closes (renamed or cancelled).
    static inline std::function<Engine::Promise<void>(const std::string& defaultName)> OpenEnterNamePanel =
        [](const std::string&) { return Contracts::UnbuiltStartupStep("account screen: the name panel"); };
};

#pragma once
// What the road into a match needs of the client start-up and the content loader: the
// start-up's permission to connect to a match, and the downloadable character and weapon
// content. Installed by their owners; until then connecting is allowed and the content counts
// as loaded (a process without downloadable content has all of it).
#include <functional>
#include <string>

#include "engine/core/Promise.h"

class ClientStartupHooks {
public:
    // StartUpClientFlow.IsConnectingToMatchAllowedPromise: resolved once the start-up has
    // passed its post-login initialisation (already resolved outside start-up), rejected when
    // the start-up fails.
    static inline std::function<Engine::Promise<void>()> IsConnectingToMatchAllowedPromise = [] {
        return Engine::Promise<void>::Resolved();
    };
    // The content loader: the downloadable character and weapon content is completely loaded.
    static inline std::function<bool()> IsRuvanAndWeaponContentLoaded = [] { return true; };
    // The content loader loads the downloadable content of a type ("Ruvan", "Weapon"), once per
    // process; a repeated request joins the first.
    static inline std::function<Engine::Promise<void>(const std::string& contentType)> LoadContent =
        [](const std::string&) { return Engine::Promise<void>::Resolved(); };
};

#pragma once
// Puts the dedicated server together at program start (after the match core has installed its
// hooks): the match's composition (players, arena and bots; the client runs it too), the role
// behind the query carrier, the server's scenes (the authority resources, the root and the
// lobby console) where no one has registered them, and the server start-up chain behind the
// server loader.
#include <memory>

#include "contracts/match/MatchServiceHooks.h"

namespace Ruvo::Startup {

class ServerComposition {
public:
    // Call once, before the shell starts the application.
    static void Install();
    // The server's scenes alone (tests).
    static void RegisterServerScenes();
};

}  // namespace Ruvo::Startup

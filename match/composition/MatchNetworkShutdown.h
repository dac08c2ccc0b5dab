#pragma once
// The application reset's stop of the match networking: the connection service's layer is shut
// down at once (peers told, nothing waited for) and every scene object behind a network entity,
// or carrying an entity behaviour, is destroyed, so that no match object survives into the new
// start-up. Client only (the dedicated server never resets).
namespace Ruvo::Match {

class MatchNetworkShutdown {
public:
    // What the reset runs; nothing when no match network was ever made.
    static void ShutdownImmediateAndDestroyEntities();
    // Puts it behind MatchNetworkServiceHooks (idempotent).
    static void Install();
};

}  // namespace Ruvo::Match

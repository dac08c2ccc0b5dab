#pragma once
// Composes the match for this process: installs the bots', the players' and the arena's hooks
// and joins them to the match core (the match manager's views for the players and the bots,
// the hosts of the arena's managers, the player entity behind a network entity, the player
// entities' set-up on every match network layer). Idempotent; call at program start, before
// any match runs (the dedicated server and the client both run it).
namespace Ruvo::Match {

class MatchComposition {
public:
    static void Install();
    // Whether Install has run in this process.
    static bool Installed();
};

}  // namespace Ruvo::Match

#pragma once
// Composes the match for this process: installs the bots', the players' and the arena's hooks
// and joins them to the match core (the match manager's views for the players and the bots,
// the hosts of the arena's managers, the player entity behind a network entity, the player
// entities' set-up on every match network layer). Idempotent; call at program start, before
// any match runs (the dedicated server and the client both run it).
#include <functional>

#include "match/players/RuvanLevelEconomy.h"

namespace Ruvo::Match {

class MatchComposition {
public:
    static void Install();
    // Whether Install has run in this process.
    static bool Installed();
    // The arena skins' query over the backend (part of Install; alone for tests).
    static void InstallArenaSkinQuery();
    // The guards' level economy row (the account's store, installed by the start-up; the
    // all-zero row until then).
    static inline std::function<RuvanLevelEconomy()> NPCLevelEconomy = [] { return RuvanLevelEconomy{}; };
};

}  // namespace Ruvo::Match

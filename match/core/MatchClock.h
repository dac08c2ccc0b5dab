#pragma once
// The match's clock: seconds since the authority began simulating the match (set as the arena
// and the players are made; on a dedicated server it then stands until the golden-crate
// settings are in, see AuthorityMatchFlow.h). The authority's
// decisions (cooldowns, position estimates, explosions, respawns, the match's timings) read it
// instead of the absolute game time, so that one configuration and seed plays the same match
// whatever time the process spent before it. Where no match set it (a client), it counts from
// the loop's start, as the game time does.
#include "engine/core/TimeMark.h"

namespace Ruvo::Match {

class MatchClock {
public:
    static void Start() { Engine::TimeMark::Set(); }
    static double Now() { return Engine::TimeMark::Since(); }
    static float NowSingle() { return static_cast<float>(Now()); }
};

}  // namespace Ruvo::Match

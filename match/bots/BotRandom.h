#pragma once
// The bots' seeded draws. The match's bot seed is the configuration's seed (local play, whose
// seed is 0, draws one and logs it); every brain draws from its own stream, seeded from the bot
// seed, its player id and the ordinal of the brain on that player (1 for the first brain, 2
// after a reconnection, ...), every navigator from one seeded from the seed and the player id,
// and shared draws come from one match stream. So one seed replays a match exactly.
#include <cstdint>
#include <map>
#include <memory>

#include "foundation/game/SeededRandom.h"

namespace Ruvo::Match::Bots {

class BotRandom {
public:
    // A new match: seed 0 draws one (logged). Clears the brain ordinals.
    static void SetMatchSeed(int32_t seed);
    static int32_t MatchSeed() { return _seed; }
    static std::unique_ptr<SeededRandom> NewBrainStream(int playerId);
    static std::unique_ptr<SeededRandom> NewNavigatorStream(int playerId);
    static SeededRandom& MatchStream();
    // u in [0, 1].
    static float Unit(SeededRandom& random);
    // [min, max].
    static float Range(SeededRandom& random, float min, float max);
    // A whole number of degrees 0..359.
    static float WholeDegrees(SeededRandom& random);

private:
    static int32_t Mix(int32_t a, int32_t b, int32_t c);
    static inline int32_t _seed = 1;
    static inline std::map<int, int> _brainOrdinals;
    static inline std::unique_ptr<SeededRandom> _match;
};

}  // namespace Ruvo::Match::Bots

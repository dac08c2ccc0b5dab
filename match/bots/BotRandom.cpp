/*
 * Derives the seeds of the bots' random streams from one match seed and wraps the draws made on
 * them. SetMatchSeed belongs before the streams are made, as a stream keeps the seed it was built
 * with.
 */
#include "match/bots/BotRandom.h"

#include <random>
#include <string>

#include "engine/core/Log.h"
#include "foundation/game/UniformDraws.h"

namespace Ruvo::Match::Bots {

int32_t BotRandom::Mix(int32_t a, int32_t b, int32_t c) {
    uint32_t h = 2166136261u;
    for (uint32_t v : {static_cast<uint32_t>(a), static_cast<uint32_t>(b), static_cast<uint32_t>(c)}) {
        h ^= v;
        h *= 16777619u;
        h ^= h >> 15;
    }
    // Dropping the top bit keeps the result from being negative.
    return static_cast<int32_t>(h & 0x7FFFFFFFu);
}

void BotRandom::SetMatchSeed(int32_t seed) {
    if (seed == 0) {
        // Local play has no configured seed: draw one, once per match.
        std::random_device device;
        seed = static_cast<int32_t>(device() & 0x7FFFFFFFu);
        // 0 means "no seed", so a drawn 0 becomes 1.
        if (seed == 0) seed = 1;
    }
    _seed = seed;
    _brainOrdinals.clear();
    _match = std::make_unique<SeededRandom>(Mix(seed, 0, 0x6D617463));
    Engine::Log::Info("BotRandom: bot seed " + std::to_string(seed));
}

std::unique_ptr<SeededRandom> BotRandom::NewBrainStream(int playerId) {
    // A player not in the map starts at 0, so the first brain gets 1.
    const int ordinal = ++_brainOrdinals[playerId];
    return std::make_unique<SeededRandom>(Mix(_seed, playerId, ordinal));
}

std::unique_ptr<SeededRandom> BotRandom::NewNavigatorStream(int playerId) {
    // Brain ordinals start at 1, so -1 keeps this input apart from theirs.
    return std::make_unique<SeededRandom>(Mix(_seed, playerId, -1));
}

SeededRandom& BotRandom::MatchStream() {
    if (!_match) _match = std::make_unique<SeededRandom>(Mix(_seed, 0, 0x6D617463));
    return *_match;
}

float BotRandom::Unit(SeededRandom& random) { return UniformDraws::Unit(random); }
float BotRandom::Range(SeededRandom& random, float min, float max) { return UniformDraws::Range(random, min, max); }
float BotRandom::WholeDegrees(SeededRandom& random) { return static_cast<float>(random.Range(0, 360)); }

}  // namespace Ruvo::Match::Bots

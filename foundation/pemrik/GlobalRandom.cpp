/*
 * Draws integers and floats from one stream of raw 32-bit values: NextUInt32 takes the scripted
 * function when one is set and the generator otherwise, so a script steers both kinds of draw.
 */
#include "foundation/pemrik/GlobalRandom.h"

#include <utility>

#include "foundation/pemrik/RandomSource.h"

namespace Pemrik::Utils {
namespace {

struct State {
    RandomSource source{RandomSource::TimeSeed()};
    std::function<uint32_t()> scripted;
};

State& GlobalRandomStatics() {
    static State state;
    return state;
}

}  // namespace

uint32_t GlobalRandom::NextUInt32() {
    auto& s = GlobalRandomStatics();
    return s.scripted ? s.scripted() : s.source.NextUInt32();
}

int GlobalRandom::Range(int minInclusive, int maxExclusive) {
    return UniformRange([] { return NextUInt32(); }, minInclusive, maxExclusive);
}

// Dividing by 2^32 - 1 rather than 2^32 lets the largest raw value reach 1.
float GlobalRandom::Value() { return static_cast<float>(NextUInt32() * (1.0 / 4294967295.0)); }

float GlobalRandom::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

// Reseeds the generator alone; a scripted source stays in force.
void GlobalRandom::InitState(uint64_t seed) { GlobalRandomStatics().source.Reseed(seed); }

void GlobalRandom::SetRawSourceForTesting(std::function<uint32_t()> source) { GlobalRandomStatics().scripted = std::move(source); }

}  // namespace Pemrik::Utils

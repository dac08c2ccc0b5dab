#pragma once
// A fast non-reproducible-by-default pseudo-random generator (xoshiro128**) with unbiased
// integer ranges. Not for draws that must match across machines: those use SeededRandom.
#include <cstdint>

namespace Pemrik::Utils {

// Unbiased integer in [minInclusive, maxExclusive) from a source of uniform 32-bit values;
// minInclusive when the range is empty.
template <class NextUInt32>
int UniformRange(NextUInt32&& next, int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Reject the top values that would make some results more likely.
    const uint32_t limit = UINT32_MAX - (UINT32_MAX % span + 1) % span;
    uint32_t raw;
    do {
        raw = next();
    } while (raw > limit);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + raw % span);
}

class RandomSource {
public:
    explicit RandomSource(uint64_t seed);
    // A seed from the platform's entropy source mixed with the clock.
    static uint64_t TimeSeed();

    void Reseed(uint64_t seed);
    uint32_t NextUInt32();
    int Range(int minInclusive, int maxExclusive) {
        return UniformRange([this] { return NextUInt32(); }, minInclusive, maxExclusive);
    }

private:
    uint32_t _s[4];
};

}  // namespace Pemrik::Utils

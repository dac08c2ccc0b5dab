#pragma once
// The process-wide random generator that gameplay helpers draw from when they need no
// reproducibility (chance tables, shuffles, random ground positions). Seeded from the clock;
// tests may reseed it or script its raw 32-bit values.
#include <cstdint>
#include <functional>

namespace Pemrik::Utils {

class GlobalRandom {
public:
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // Uniform float in [0, 1].
    static float Value();
    static uint32_t NextUInt32();

    static void InitState(uint64_t seed);
    // Replaces the raw 32-bit values with `source` (null restores the generator). With values
    // below the span, Range(lo, hi) returns lo + value % (hi - lo).
    static void SetRawSourceForTesting(std::function<uint32_t()> source);
};

}  // namespace Pemrik::Utils

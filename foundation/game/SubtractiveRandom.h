#pragma once
// The subtractive (lagged-Fibonacci) generator behind SeededRandom. Its exact sequence is part
// of the match contract: the server and every client build generated arenas and scatter
// dropped pickups from the same seeds, so the algorithm, its constants and the rounding of
// its derived draws must never change. Everything is fixed-width integer arithmetic that
// wraps in 32 bits, plus IEEE double operations that round the same on every platform.
#include <cstdint>

class SubtractiveRandom {
public:
    static constexpr int32_t MBIG = 2147483647;
    static constexpr int32_t MSEED = 161803398;

    explicit SubtractiveRandom(int32_t seed);

    // One raw draw: an integer from 0 to MBIG - 1.
    int32_t NextRaw();
    // The raw draw times 1/MBIG: a double in [0, 1).
    double NextUnit();
    // The unit draw times (hi - lo) (in 64 bits), truncated toward zero, plus lo.
    int32_t NextBounded(int32_t lo, int32_t hi);

private:
    int32_t _seedArray[56];
    int _inext;
    int _inextp;
};

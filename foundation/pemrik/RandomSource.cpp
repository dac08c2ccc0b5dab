/*
 * Generates 32-bit values from four words of state. Reseed spreads a 64-bit seed over them through
 * two SplitMix64 steps, and NextUInt32 scrambles one word into the output before mixing all four,
 * so equal seeds give equal sequences.
 */
#include "foundation/pemrik/RandomSource.h"

#include <chrono>
#include <random>

namespace Pemrik::Utils {
namespace {

uint64_t SplitMix64(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// k must lie in 1 to 31: 0 would shift by 32, which is undefined for a 32-bit value.
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

RandomSource::RandomSource(uint64_t seed) : _s{} { Reseed(seed); }

uint64_t RandomSource::TimeSeed() {
    std::random_device device;
    const uint64_t entropy = (uint64_t{device()} << 32) ^ device();
    return entropy ^ static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

void RandomSource::Reseed(uint64_t seed) {
    uint64_t state = seed;
    const uint64_t a = SplitMix64(state);
    const uint64_t b = SplitMix64(state);
    _s[0] = static_cast<uint32_t>(a);
    _s[1] = static_cast<uint32_t>(a >> 32);
    _s[2] = static_cast<uint32_t>(b);
    _s[3] = static_cast<uint32_t>(b >> 32);
    // An all-zero state would map to itself and yield 0 for good.
    if ((_s[0] | _s[1] | _s[2] | _s[3]) == 0) _s[0] = 1;
}

uint32_t RandomSource::NextUInt32() {
    const uint32_t result = Rotl(_s[1] * 5, 7) * 9;
    // Saves the old _s[1], which is overwritten before t is used.
    const uint32_t t = _s[1] << 9;
    _s[2] ^= _s[0];
    _s[3] ^= _s[1];
    _s[1] ^= _s[2];
    _s[0] ^= _s[3];
    _s[2] ^= t;
    _s[3] = Rotl(_s[3], 11);
    return result;
}

}  // namespace Pemrik::Utils

#pragma once
// The pads' status word: bit i for pad i of the arena's list. It holds 32 pads; a pad past
// the 32nd is never enabled (its bit would be a shift beyond the word), which the arena
// reports once as an error.
#include <cstdint>

namespace Ruvo::Match {

struct TeleportersStatus {
    static constexpr int MaxPads = 32;

    static bool PadFits(int padIndex) { return padIndex >= 0 && padIndex < MaxPads; }
    static uint32_t Bit(int padIndex) { return PadFits(padIndex) ? (uint32_t{1} << padIndex) : 0u; }
    static bool IsSet(uint32_t status, int padIndex) { return (status & Bit(padIndex)) != 0; }
};

}  // namespace Ruvo::Match

#pragma once
// Sequence numbers travel as their low 16 bits; the receiver widens them back to 32
// bits relative to the newest number it knows.
#include <cstdint>

namespace Engine::Net {

// The 32-bit value closest to `reference` whose low 16 bits are `wire`.
inline uint32_t ExpandSequence(uint16_t wire, uint32_t reference) {
    uint32_t candidate = (reference & 0xFFFF0000u) | wire;
    if (candidate > reference && candidate - reference > 0x8000u && candidate >= 0x10000u) candidate -= 0x10000u;
    else if (candidate < reference && reference - candidate > 0x8000u && candidate <= 0xFFFEFFFFu) candidate += 0x10000u;
    return candidate;
}

}  // namespace Engine::Net

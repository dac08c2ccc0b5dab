#pragma once
// Physics layers and the masks that select them.
#include <cstdint>

namespace Engine::Physics {

// A set of the 32 physics layers: bit i selects layer i.
using LayerMask = uint32_t;

inline constexpr int LayerCount = 32;
inline constexpr LayerMask AllLayers = 0xFFFFFFFFu;
inline constexpr LayerMask NoLayers = 0u;

// The mask holding only `layer` (0..31); layers outside that range give the empty mask.
constexpr LayerMask LayerBit(int layer) {
    return (layer >= 0 && layer < LayerCount) ? (LayerMask{1} << layer) : NoLayers;
}

// Whether queries report trigger colliders.
enum class QueryTriggers : uint8_t { Ignore, Collide };

}  // namespace Engine::Physics

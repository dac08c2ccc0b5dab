#pragma once
// The neighbourhood mask of an arena tile: one bit per cell of the 3 x 3 cells around and
// including the tile (owned by the arena's terrain; the foundation's debug drawing reads it).
#include <cstdint>

enum class Connectivity : uint32_t {
    None = 0,
    Top = 1,            // (0, +1)
    Right = 2,          // (+1, 0)
    Left = 4,           // (-1, 0)
    Bottom = 8,         // (0, -1)
    TopRight = 16,      // (+1, +1)
    TopLeft = 32,       // (-1, +1)
    BottomRight = 64,   // (+1, -1)
    BottomLeft = 128,   // (-1, -1)
    Self = 256,         // (0, 0)
    All = 511,
    AllNonDiagonal = 271,
    AllButSelf = 255,
};

constexpr Connectivity operator|(Connectivity a, Connectivity b) {
    return static_cast<Connectivity>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr Connectivity operator&(Connectivity a, Connectivity b) {
    return static_cast<Connectivity>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr bool Any(Connectivity mask) { return mask != Connectivity::None; }

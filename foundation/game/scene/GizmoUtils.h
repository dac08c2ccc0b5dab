#pragma once
// Debug drawings of the game's own data for development views. The game has no editor view,
// so nothing is drawn unless a cube sink is installed (a debug overlay, or a test reading the
// geometry). The sink is process-wide and ends with the runtime (its reset).
#include <functional>

#include <glm/glm.hpp>

#include "contracts/match/Connectivity.h"

namespace Ruvo::Utils {

class GizmoUtils {
public:
    // Receives every cube drawn: its centre, edge length, colour and whether only its edges.
    using CubeSink = std::function<void(const glm::vec3& centre, float size, const glm::vec4& color, bool wire)>;
    static void SetCubeSink(CubeSink sink);

    // A tile mask: nothing for an empty mask; otherwise a half-bright yellow unit cube (wire
    // or solid) at `position`, then a half-bright green solid unit cube at `position` plus the
    // offset of each neighbour bit set, in bit order (Top (0, 0, 1), Right (1, 0, 0), Left
    // (-1, 0, 0), Bottom (0, 0, -1), TopRight, TopLeft, BottomRight, BottomLeft). The tile's
    // own bit (Self) adds no cube of its own.
    static void GizmosDrawMask(Connectivity mask, const glm::vec3& position, bool wire = false);

    // "Half-bright": every channel, alpha included, at half of pure yellow and pure green.
    static constexpr glm::vec4 MaskTileColor{0.5f, 0.5f, 0.0f, 0.5f};
    static constexpr glm::vec4 MaskNeighbourColor{0.0f, 0.5f, 0.0f, 0.5f};
};

}  // namespace Ruvo::Utils

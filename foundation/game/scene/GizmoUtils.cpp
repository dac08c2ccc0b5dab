/*
 * Turns a connectivity mask into cubes passed to an installed callback.
 */
#include "foundation/game/scene/GizmoUtils.h"

#include <utility>

#include "engine/core/Runtime.h"

namespace Ruvo::Utils {
namespace {

// Built on first use, so it does not depend on the order of static initialisation.
GizmoUtils::CubeSink& Sink() {
    static GizmoUtils::CubeSink sink;
    return sink;
}

// The flag exists only so that its initialiser registers the reset at start-up.
[[maybe_unused]] const bool g_resetRegisteredGizmoUtils = [] {
    Engine::Runtime::AddResetHandler("Ruvo GizmoUtils", [] { Sink() = nullptr; });
    return true;
}();

struct Neighbour {
    Connectivity bit;
    glm::vec3 offset;
};
// Table order is drawing order.
constexpr Neighbour kNeighbours[] = {
    {Connectivity::Top, {0, 0, 1}},          {Connectivity::Right, {1, 0, 0}},
    {Connectivity::Left, {-1, 0, 0}},        {Connectivity::Bottom, {0, 0, -1}},
    {Connectivity::TopRight, {1, 0, 1}},     {Connectivity::TopLeft, {-1, 0, 1}},
    {Connectivity::BottomRight, {1, 0, -1}}, {Connectivity::BottomLeft, {-1, 0, -1}},
};

}  // namespace

void GizmoUtils::SetCubeSink(CubeSink sink) { Sink() = std::move(sink); }

void GizmoUtils::GizmosDrawMask(Connectivity mask, const glm::vec3& position, bool wire) {
    const CubeSink& sink = Sink();
    if (!sink || !Any(mask)) return;
    sink(position, 1.0f, MaskTileColor, wire);
    // `wire` affects only the tile's cube. Top and Right at (2, 0, 3) add cubes at (2, 0, 4) and
    // (3, 0, 3).
    for (const Neighbour& n : kNeighbours)
        if (Any(mask & n.bit)) sink(position + n.offset, 1.0f, MaskNeighbourColor, false);
}

}  // namespace Ruvo::Utils

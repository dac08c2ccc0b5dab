#pragma once
// Layout rebuilds. A rebuild of a subtree runs four passes, as a layout engine does: the
// horizontal sizes children first (ILayoutElement::CalculateLayoutInputHorizontal), the
// horizontal placement parents first (ILayoutController::SetLayoutHorizontal, self
// controllers before groups on one object), then the same two for the vertical axis.
// Inactive objects take no part.
#include <cstdint>

#include "engine/core/Object.h"

namespace Engine::UI {

class Canvas;
class RectTransform;

class LayoutRebuilder {
public:
    // Rebuilds the layout of `rect` and everything under it now. Parents are not rebuilt.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
    // A hash of everything under `root` that a layout reads: the hierarchy and active flags,
    // the rectangles' anchors, pivots and size deltas (not their positions), and the
    // settings of layout components and texts. It refreshes every rectangle under `root` first
    // (each once, parents before children) and then reads their fields as they stand.
    static uint64_t ComputeSignature(const GameObject& root);
};

}  // namespace Engine::UI

#pragma once
// Finds the graphics of a canvas under a screen point. A canvas takes pointer hits only
// when it has an enabled raycaster; a nested canvas with a raycaster of its own is left to
// that one.
//
// A graphic is hit when it is active and enabled, is a raycast target, its rectangle
// contains the point, every enabled RectMask2D above it contains the point, and the canvas
// groups above it block raycasts. Inactive objects and nested canvases that are disabled
// are skipped with everything under them.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/ui/PointerEventData.h"

namespace Engine::UI {

class Canvas;

class GraphicRaycaster : public Component {
public:
    Canvas* GetCanvas() const;
    // Every hit, topmost first.
    std::vector<RaycastResult> Raycast(const glm::vec2& screen) const;

    // Every hit of every active and enabled raycaster, topmost first.
    static std::vector<RaycastResult> RaycastAll(const glm::vec2& screen);
    static void Sort(std::vector<RaycastResult>& results);
};

}  // namespace Engine::UI

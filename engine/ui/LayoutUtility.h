#pragma once
// Reads the layout sizes of an element from the layout elements on its object.
#include "engine/ui/RectTransform.h"

namespace Engine::UI {

class LayoutUtility {
public:
    // Minimum size; 0 when no element has an opinion.
    static float GetMinSize(const RectTransform& rect, int axis);
    // Preferred size, never below the minimum.
    static float GetPreferredSize(const RectTransform& rect, int axis);
    // Flexible size; 0 when no element has an opinion.
    static float GetFlexibleSize(const RectTransform& rect, int axis);

    static float GetMinWidth(const RectTransform& r) { return GetMinSize(r, 0); }
    static float GetPreferredWidth(const RectTransform& r) { return GetPreferredSize(r, 0); }
    static float GetFlexibleWidth(const RectTransform& r) { return GetFlexibleSize(r, 0); }
    static float GetMinHeight(const RectTransform& r) { return GetMinSize(r, 1); }
    static float GetPreferredHeight(const RectTransform& r) { return GetPreferredSize(r, 1); }
    static float GetFlexibleHeight(const RectTransform& r) { return GetFlexibleSize(r, 1); }
};

}  // namespace Engine::UI

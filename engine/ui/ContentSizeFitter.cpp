/*
 * Reads the minimum or preferred size for one axis and applies it to the object's own rectangle,
 * leaving an unconstrained axis untouched.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {

void ContentSizeFitter::Fit(int axis) {
    // Axis 0 is horizontal and 1 is vertical.
    const FitMode mode = _fit[axis];
    if (mode == FitMode::Unconstrained) return;
    RectTransform* rect = RectTransform::Of(GetGameObject());
    const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rect, axis)
                                                : LayoutUtility::GetPreferredSize(*rect, axis);
    rect->SetSizeWithCurrentAnchors(Axis(axis), size);
}

}  // namespace Engine::UI

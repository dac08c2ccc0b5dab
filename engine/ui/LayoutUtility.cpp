/*
 * Picks one size for a rectangle and axis from what the live layout elements on its object report.
 * The getters share Property and differ in the value they ask for; axis 0 reads widths, any other
 * value heights.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>
#include <climits>
#include <functional>

#include "engine/ui/LayoutInterfaces.h"

namespace Engine::UI {
namespace {

float Property(const RectTransform& rect, const std::function<float(const ILayoutElement&)>& get, float fallback) {
    float result = fallback;
    int bestPriority = INT_MIN;
    for (auto& c : rect.GetGameObject().Components()) {
        if (c->IsDestroyRequested() || !c->IsActiveAndEnabled()) continue;
        auto* e = dynamic_cast<const ILayoutElement*>(c.get());
        if (!e) continue;
        const int priority = e->LayoutPriority();
        if (priority < bestPriority) continue;
        const float v = get(*e);
        // Skipped before it can raise bestPriority, so an element with no opinion does not hide a
        // lower one: -1 at priority 5 and 40 at priority 1 give 40.
        if (v < 0.0f) continue;
        // A higher priority replaces the result even when its value is smaller: 30 at priority 2
        // beats 80 at priority 1.
        if (priority > bestPriority) {
            result = v;
            bestPriority = priority;
        } else if (v > result) {
            result = v;
        }
    }
    return result;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
    return axis == 0 ? Property(rect, [](const ILayoutElement& e) { return e.MinWidth(); }, 0.0f)
                     : Property(rect, [](const ILayoutElement& e) { return e.MinHeight(); }, 0.0f);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    const float pref = axis == 0 ? Property(rect, [](const ILayoutElement& e) { return e.PreferredWidth(); }, 0.0f)
                                 : Property(rect, [](const ILayoutElement& e) { return e.PreferredHeight(); }, 0.0f);
    return std::max(GetMinSize(rect, axis), pref);
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    return axis == 0 ? Property(rect, [](const ILayoutElement& e) { return e.FlexibleWidth(); }, 0.0f)
                     : Property(rect, [](const ILayoutElement& e) { return e.FlexibleHeight(); }, 0.0f);
}

}  // namespace Engine::UI

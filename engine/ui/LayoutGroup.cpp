/*
 * Supplies what the layout groups share: the list of children to lay out, the totals per axis, and
 * the arithmetic that turns a distance from the top-left corner into an anchored position. The
 * horizontal calculation collects the children, so it has to run before anything that reads
 * RectChildren; later steps reuse that list until the next run.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {

void LayoutGroup::Awake() { RectTransform::Of(GetGameObject()); }

RectTransform& LayoutGroup::Rect() const { return *RectTransform::Of(GetGameObject()); }

void LayoutGroup::CalculateLayoutInputHorizontal() {
    _rectChildren.clear();
    for (GameObject* child : GetGameObject().Children()) {
        if (!child->ActiveInHierarchy() || child->IsDestroyRequested()) continue;
        auto* rect = child->GetComponent<RectTransform>();
        if (!rect || LayoutElement::IsIgnored(*child)) continue;
        _rectChildren.push_back(rect);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    _totalMin[axis] = totalMin;
    _totalPreferred[axis] = totalPreferred;
    _totalFlexible[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    const int a = int(_childAlignment);
    // The anchors count row by row in threes: value 5 gives column 2 and row 1, so 1.0 across and
    // 0.5 down. The integer division must come before the scaling.
    return axis == 0 ? float(a % 3) * 0.5f : float(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required = requiredSpaceWithoutPadding + float(axis == 0 ? _padding.Horizontal() : _padding.Vertical());
    const float available = Rect().GetRect().Size()[axis];
    // Negative when the content is larger than the group; centred content then overflows equally
    // on both sides.
    const float surplus = available - required;
    return float(axis == 0 ? _padding.left : _padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    child.SetAnchors(glm::vec2(0.0f, 1.0f), glm::vec2(0.0f, 1.0f));
    glm::vec2 sizeDelta = child.SizeDelta();
    sizeDelta[axis] = size;
    child.SetSizeDelta(sizeDelta);
    glm::vec2 anchored = child.AnchoredPosition();
    const glm::vec2 pivot = child.Pivot();
    // The anchored position refers to the pivot, and y points up while `pos` counts down. With pos
    // 10, size 40 and pivot 0.5, x becomes 30 and y becomes -30.
    anchored[axis] = axis == 0 ? pos + size * pivot[axis] : -pos - size * (1.0f - pivot[axis]);
    child.SetAnchoredPosition(anchored);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
    child.SetAnchors(glm::vec2(0.0f, 1.0f), glm::vec2(0.0f, 1.0f));
    SetChildAlongAxis(child, axis, pos, child.SizeDelta()[axis]);
}

void LayoutGroup::HashLayoutInputs(LayoutHasher& h) const {
    h.Add(_padding.left);
    h.Add(_padding.right);
    h.Add(_padding.top);
    h.Add(_padding.bottom);
    h.Add(int(_childAlignment));
}

}  // namespace Engine::UI

/*
 * Measures and places children in one row or column, with the same code serving both directions.
 * CalcAlongAxis sums the children's sizes along the group's own direction, takes the largest
 * across it, and stores the totals in the base class. SetChildrenAlongAxis later reads those
 * totals to share out the real size, so it must run after the calculation for the same axis. Both
 * take each child's sizes from GetChildSizes.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform& child, int axis, float& min,
                                                    float& preferred, float& flexible) const {
    if (!_control[axis]) {
        min = child.SizeDelta()[axis];
        preferred = min;
        flexible = 0.0f;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Forced expansion applies to uncontrolled children too: their cell grows while their own size
    // stays, and alignment places them inside it.
    if (_forceExpand[axis]) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis) {
    const RectOffset pad = Padding();
    const float combinedPadding = float(axis == 0 ? pad.Horizontal() : pad.Vertical());
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0.0f;
    // True when `axis` runs across the group's direction, such as the width (axis 0) of a vertical
    // group.
    const bool alongOtherAxis = _vertical != (axis == 1);
    const auto& children = RectChildren();
    for (const RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(*child, axis, min, preferred, flexible);
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + _spacing;
            totalPreferred += preferred + _spacing;
            totalFlexible += flexible;
        }
    }
    // The loop adds a gap after every child, one too many: three children of 50 with spacing 10
    // reach 180, corrected here to 170.
    if (!alongOtherAxis && !children.empty()) {
        totalMin -= _spacing;
        totalPreferred -= _spacing;
    }
    // Keeps the preferred total from falling below the minimum, so the divisor in
    // SetChildrenAlongAxis can't be negative.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis) {
    const RectOffset pad = Padding();
    const float size = Rect().GetRect().Size()[axis];
    const bool alongOtherAxis = _vertical != (axis == 1);
    const float alignmentOnAxis = GetAlignmentOnAxis(axis);
    // A copy, so that reversing it leaves the base class's list in sibling order.
    auto children = RectChildren();
    if (_reverse) std::reverse(children.begin(), children.end());

    if (alongOtherAxis) {
        const float innerSize = size - float(axis == 0 ? pad.Horizontal() : pad.Vertical());
        for (RectTransform* child : children) {
            float min, preferred, flexible;
            GetChildSizes(*child, axis, min, preferred, flexible);
            // For size 200, padding 10 on each side, minimum 50 and preferred 100, a rigid child
            // gets 100 and a flexible one the full inner 180.
            const float required = std::clamp(innerSize, min, std::max(min, flexible > 0.0f ? size : preferred));
            const float start = GetStartOffset(axis, required);
            if (_control[axis]) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                const float offsetInCell = (required - child->SizeDelta()[axis]) * alignmentOnAxis;
                SetChildAlongAxis(*child, axis, start + offsetInCell);
            }
        }
        return;
    }

    float pos = float(axis == 0 ? pad.left : pad.top);
    float itemFlexibleMultiplier = 0.0f;
    const float surplus = size - TotalPreferredSize(axis);
    if (surplus > 0.0f) {
        // GetStartOffset adds the padding itself, so it is taken off the total here to avoid
        // counting it twice.
        if (TotalFlexibleSize(axis) == 0.0f)
            pos = GetStartOffset(axis, TotalPreferredSize(axis) - float(axis == 0 ? pad.Horizontal() : pad.Vertical()));
        else
            itemFlexibleMultiplier = surplus / TotalFlexibleSize(axis);
    }
    // The share of the way from minimum to preferred that every child gets: with totals 100 and
    // 300 and a size of 200 it is 0.5, so a child of 20 to 60 becomes 40. Equal totals would
    // divide by zero and keep 0.
    float minMaxLerp = 0.0f;
    if (TotalMinSize(axis) != TotalPreferredSize(axis))
        minMaxLerp = std::clamp((size - TotalMinSize(axis)) / (TotalPreferredSize(axis) - TotalMinSize(axis)), 0.0f, 1.0f);
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(*child, axis, min, preferred, flexible);
        const float childSize = min + (preferred - min) * minMaxLerp + flexible * itemFlexibleMultiplier;
        if (_control[axis]) {
            SetChildAlongAxis(*child, axis, pos, childSize);
        } else {
            const float offsetInCell = (childSize - child->SizeDelta()[axis]) * alignmentOnAxis;
            SetChildAlongAxis(*child, axis, pos + offsetInCell);
        }
        pos += childSize + _spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::HashLayoutInputs(LayoutHasher& h) const {
    // _vertical is not added, since only the constructor sets it.
    LayoutGroup::HashLayoutInputs(h);
    h.Add(_spacing);
    h.Add(_forceExpand[0]);
    h.Add(_forceExpand[1]);
    h.Add(_control[0]);
    h.Add(_control[1]);
    h.Add(_reverse);
}

}  // namespace Engine::UI

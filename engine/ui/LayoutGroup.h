#pragma once
// Base of the layout groups: places the active children of its object (those with a
// rectangle and not ignoring layout, in sibling order) inside its rectangle less the
// padding, aligned by ChildAlignment. A placed child is anchored at the group's top-left
// corner. A group is also a layout element: its sizes are what its children need.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/Text.h"

namespace Engine::UI {

class RectTransform;

struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int Horizontal() const { return left + right; }
    int Vertical() const { return top + bottom; }
};

class LayoutGroup : public Component, public ILayoutElement, public ILayoutGroup, public ILayoutInputs {
public:
    RectOffset Padding() const { return _padding; }
    void SetPadding(const RectOffset& p) { _padding = p; }
    TextAnchor ChildAlignment() const { return _childAlignment; }
    void SetChildAlignment(TextAnchor a) { _childAlignment = a; }

    void CalculateLayoutInputHorizontal() override;
    float MinWidth() const override { return _totalMin[0]; }
    float PreferredWidth() const override { return _totalPreferred[0]; }
    float FlexibleWidth() const override { return _totalFlexible[0]; }
    float MinHeight() const override { return _totalMin[1]; }
    float PreferredHeight() const override { return _totalPreferred[1]; }
    float FlexibleHeight() const override { return _totalFlexible[1]; }
    void HashLayoutInputs(LayoutHasher& h) const override;

    void Awake() override;

protected:
    const std::vector<RectTransform*>& RectChildren() const { return _rectChildren; }
    RectTransform& Rect() const;
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float TotalMinSize(int axis) const { return _totalMin[axis]; }
    float TotalPreferredSize(int axis) const { return _totalPreferred[axis]; }
    float TotalFlexibleSize(int axis) const { return _totalFlexible[axis]; }
    // 0, 0.5 or 1: where the alignment puts the children along an axis (y: 0 at the top).
    float GetAlignmentOnAxis(int axis) const;
    // The distance from the top-left edge where content of `requiredSpaceWithoutPadding`
    // starts along the axis.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    // Places a child `pos` from the group's top-left edge along the axis, with `size`.
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
    // The same, keeping the child's size.
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos);

private:
    RectOffset _padding;
    TextAnchor _childAlignment = TextAnchor::UpperLeft;
    std::vector<RectTransform*> _rectChildren;
    glm::vec2 _totalMin{0.0f}, _totalPreferred{0.0f}, _totalFlexible{0.0f};
};

}  // namespace Engine::UI

#pragma once
// Children in a row (horizontal) or a column (vertical), Spacing apart. With ChildControl
// the group sets the children's sizes from their layout sizes (minimum, then preferred,
// then shares of the surplus by flexible size); without it their own sizes are kept. With
// ChildForceExpand every child counts as flexible, so the children spread over the space.
#include "engine/ui/LayoutGroup.h"

namespace Engine::UI {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing() const { return _spacing; }
    void SetSpacing(float v) { _spacing = v; }
    bool ChildForceExpandWidth() const { return _forceExpand[0]; }
    void SetChildForceExpandWidth(bool v) { _forceExpand[0] = v; }
    bool ChildForceExpandHeight() const { return _forceExpand[1]; }
    void SetChildForceExpandHeight(bool v) { _forceExpand[1] = v; }
    bool ChildControlWidth() const { return _control[0]; }
    void SetChildControlWidth(bool v) { _control[0] = v; }
    bool ChildControlHeight() const { return _control[1]; }
    void SetChildControlHeight(bool v) { _control[1] = v; }
    // Lays the children out from the end (right or bottom) first.
    bool ReverseArrangement() const { return _reverse; }
    void SetReverseArrangement(bool v) { _reverse = v; }

    void HashLayoutInputs(LayoutHasher& h) const override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : _vertical(vertical) {}
    void CalcAlongAxis(int axis);
    void SetChildrenAlongAxis(int axis);

private:
    void GetChildSizes(const RectTransform& child, int axis, float& min, float& preferred, float& flexible) const;
    bool _vertical;
    float _spacing = 0.0f;
    bool _forceExpand[2] = {true, true};
    bool _control[2] = {true, true};
    bool _reverse = false;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
    void CalculateLayoutInputHorizontal() override {
        LayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
    void CalculateLayoutInputHorizontal() override {
        LayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1); }
};

}  // namespace Engine::UI

#pragma once
// Children in a grid of equal cells: CellSize each, Spacing apart, filled row by row
// (StartAxis horizontal) or column by column from the StartCorner. Without a constraint
// as many columns (or rows) fit as the rectangle allows; with one, ConstraintCount columns
// or rows are fixed. The grid block is aligned inside the padding by ChildAlignment.
#include <glm/glm.hpp>

#include "engine/ui/LayoutGroup.h"

namespace Engine::UI {

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class StartAxis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    glm::vec2 CellSize() const { return _cellSize; }
    void SetCellSize(const glm::vec2& v) { _cellSize = v; }
    glm::vec2 Spacing() const { return _spacing; }
    void SetSpacing(const glm::vec2& v) { _spacing = v; }
    Corner StartCorner() const { return _startCorner; }
    void SetStartCorner(Corner c) { _startCorner = c; }
    StartAxis GetStartAxis() const { return _startAxis; }
    void SetStartAxis(StartAxis a) { _startAxis = a; }
    Constraint GetConstraint() const { return _constraint; }
    void SetConstraint(Constraint c) { _constraint = c; }
    // At least 1.
    int ConstraintCount() const { return _constraintCount; }
    void SetConstraintCount(int n) { _constraintCount = n < 1 ? 1 : n; }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }
    void HashLayoutInputs(LayoutHasher& h) const override;

private:
    void SetCellsAlongAxis(int axis);

    glm::vec2 _cellSize{100.0f};
    glm::vec2 _spacing{0.0f};
    Corner _startCorner = Corner::UpperLeft;
    StartAxis _startAxis = StartAxis::Horizontal;
    Constraint _constraint = Constraint::Flexible;
    int _constraintCount = 2;
};

}  // namespace Engine::UI

/*
 * Lays children out in a grid of equal cells. The two Calculate methods report the space needed
 * per axis; with a flexible constraint the vertical one reads the current width, so the width has
 * to be settled before it runs. SetCellsAlongAxis then sizes the children on axis 0 and places
 * them on both axes on axis 1.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace Engine::UI {

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int count = int(RectChildren().size());
    int minColumns = 0, preferredColumns = 0;
    if (_constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = _constraintCount;
    } else if (_constraint == Constraint::FixedRowCount) {
        // Rounds up: 7 children in 3 rows need 3 columns. The 0.001 keeps a tiny float error in an
        // exact quotient from adding a column.
        minColumns = preferredColumns = int(std::ceil(float(count) / float(_constraintCount) - 0.001f));
    } else {
        minColumns = 1;
        // Aims at a roughly square grid: 10 children have a root of about 3.16, giving 4 columns.
        preferredColumns = int(std::ceil(std::sqrt(float(count))));
    }
    const float pad = float(Padding().Horizontal());
    // One spacing is taken off because n cells have n - 1 gaps. Three cells of 100 with spacing 10
    // and padding 20 need 20 + 330 - 10 = 340.
    SetLayoutInputForAxis(pad + (_cellSize.x + _spacing.x) * float(minColumns) - _spacing.x,
                          pad + (_cellSize.x + _spacing.x) * float(preferredColumns) - _spacing.x, -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int count = int(RectChildren().size());
    int minRows = 0;
    if (_constraint == Constraint::FixedColumnCount) {
        minRows = int(std::ceil(float(count) / float(_constraintCount) - 0.001f));
    } else if (_constraint == Constraint::FixedRowCount) {
        minRows = _constraintCount;
    } else {
        const float width = Rect().GetRect().width;
        // Adding one spacing makes up for the last cell having no gap after it: a width of 340
        // with padding 20, cells of 100 and spacing 10 gives 330 / 110 = 3. The 0.001 keeps such
        // an exact fit from rounding down to 2.
        const int cellCountX = std::max(
            1, int(std::floor((width - float(Padding().Horizontal()) + _spacing.x + 0.001f) / (_cellSize.x + _spacing.x))));
        minRows = int(std::ceil(float(count) / float(cellCountX)));
    }
    const float minSpace = float(Padding().Vertical()) + (_cellSize.y + _spacing.y) * float(minRows) - _spacing.y;
    // Minimum and preferred height are equal, as the row count is already settled here.
    SetLayoutInputForAxis(minSpace, minSpace, -1.0f, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const auto& children = RectChildren();
    const int count = int(children.size());
    if (axis == 0) {
        // Sizes first; the positions of both axes are set in the vertical pass.
        for (RectTransform* child : children) {
            child->SetAnchors(glm::vec2(0.0f, 1.0f), glm::vec2(0.0f, 1.0f));
            child->SetSizeDelta(_cellSize);
        }
        return;
    }
    // Also protects the clamps below, whose upper bound must not be less than 1.
    if (count == 0) return;
    const glm::vec2 size = Rect().GetRect().Size();
    const RectOffset pad = Padding();
    int cellCountX = 1, cellCountY = 1;
    if (_constraint == Constraint::FixedColumnCount) {
        cellCountX = _constraintCount;
        if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
    } else if (_constraint == Constraint::FixedRowCount) {
        cellCountY = _constraintCount;
        if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
    } else {
        // When a cell plus its spacing takes no room, any number fits; this avoids dividing by
        // zero, and the clamps below cut INT_MAX down.
        cellCountX = _cellSize.x + _spacing.x <= 0.0f
                         ? INT_MAX
                         : std::max(1, int(std::floor((size.x - float(pad.Horizontal()) + _spacing.x + 0.001f) /
                                                      (_cellSize.x + _spacing.x))));
        cellCountY = _cellSize.y + _spacing.y <= 0.0f
                         ? INT_MAX
                         : std::max(1, int(std::floor((size.y - float(pad.Vertical()) + _spacing.y + 0.001f) /
                                                      (_cellSize.y + _spacing.y))));
    }
    // The low bit mirrors columns and the next bit mirrors rows, so a value of 3 flips both.
    const int cornerX = int(_startCorner) % 2;
    const int cornerY = int(_startCorner) / 2;
    int cellsPerMainAxis, actualX, actualY;
    // The actual counts cover only the cells in use, so that the start offset aligns the occupied
    // block. Five children at 3 per row give 3 columns and 2 rows.
    if (_startAxis == StartAxis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        actualX = std::clamp(cellCountX, 1, count);
        actualY = std::clamp(cellCountY, 1, int(std::ceil(float(count) / float(cellsPerMainAxis))));
    } else {
        cellsPerMainAxis = cellCountY;
        actualY = std::clamp(cellCountY, 1, count);
        actualX = std::clamp(cellCountX, 1, int(std::ceil(float(count) / float(cellsPerMainAxis))));
    }
    const glm::vec2 required(float(actualX) * _cellSize.x + float(actualX - 1) * _spacing.x,
                             float(actualY) * _cellSize.y + float(actualY - 1) * _spacing.y);
    const glm::vec2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    for (int i = 0; i < count; ++i) {
        int x, y;
        if (_startAxis == StartAxis::Horizontal) {
            x = i % cellsPerMainAxis;
            y = i / cellsPerMainAxis;
        } else {
            x = i / cellsPerMainAxis;
            y = i % cellsPerMainAxis;
        }
        // Mirrors within the occupied block: with 3 columns, child 3 of a horizontal fill is at x
        // = 0, y = 1 and moves to x = 2.
        if (cornerX == 1) x = actualX - 1 - x;
        if (cornerY == 1) y = actualY - 1 - y;
        SetChildAlongAxis(*children[size_t(i)], 0, start.x + (_cellSize.x + _spacing.x) * float(x), _cellSize.x);
        SetChildAlongAxis(*children[size_t(i)], 1, start.y + (_cellSize.y + _spacing.y) * float(y), _cellSize.y);
    }
}

// A new setting that affects the layout must be added here too, or changing it leaves the hash the
// same.
void GridLayoutGroup::HashLayoutInputs(LayoutHasher& h) const {
    LayoutGroup::HashLayoutInputs(h);
    h.Add(_cellSize);
    h.Add(_spacing);
    h.Add(int(_startCorner));
    h.Add(int(_startAxis));
    h.Add(int(_constraint));
    h.Add(_constraintCount);
}

}  // namespace Engine::UI

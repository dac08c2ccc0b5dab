/*
 * Checks where layout groups place their children and what sizes they give them. Each test builds
 * a group at a fixed corner, fills it, and runs a layout pass, either at once through
 * ForceRebuildLayoutImmediate or by stepping the runtime. Results are read from world corners and
 * turned into offsets from the group's upper-left corner. Rows and grids are table-driven; the
 * other tests cover texts with a size fitter, skipped children and which changes make the next
 * pass lay out again.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace Engine;
using namespace Engine::UI;

namespace {

class LayoutTest : public Tests::UiTest {
protected:
    // A group rectangle of `size` whose upper-left corner is at (100, 900) on screen.
    RectTransform* Group(glm::vec2 size) {
        RectTransform* g = RectTransform::Of(CreateUIObject("group", Root()));
        // With both anchors on one point, the size delta is the size itself and the position
        // counts from the root's lower-left corner.
        g->SetAnchors({0, 0}, {0, 0});
        // The pivot in the upper-left corner keeps that corner in place when a fitter changes the
        // group's height.
        g->SetPivot({0, 1});
        g->SetSizeDelta(size);
        g->SetAnchoredPosition({100, 900});
        return g;
    }
    RectTransform* Child(RectTransform* group, glm::vec2 size, const char* name = "child") {
        RectTransform* c = RectTransform::Of(CreateUIObject(name, &group->GetGameObject()));
        // Just a starting size: a group that controls its children's size overwrites it.
        c->SetSizeDelta(size);
        return c;
    }
    // A child's place as (left, top) measured from the group's upper-left corner, x right
    // and y down, and its size.
    static glm::vec4 Placement(const RectTransform* group, const RectTransform* child) {
        // Corner 0 is the lower left, 1 the upper left and 2 the upper right. The y difference is
        // taken group minus child, so that down counts as positive.
        const auto g = group->GetWorldCorners();
        const auto c = child->GetWorldCorners();
        return {c[1].x - g[1].x, g[1].y - c[1].y, c[2].x - c[1].x, c[1].y - c[0].y};
    }
};

struct RowCase {
    const char* name;
    TextAnchor alignment;
    bool controlWidth;
    bool expandWidth;
    // Left edges in child order, measured from the group's edge, so the padding of 10 is included.
    std::array<float, 3> lefts;
    float width;
    float top;
};

void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class HorizontalLayout : public LayoutTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(HorizontalLayout, PlacesChildrenInARow) {
    const RowCase& c = GetParam();
    RectTransform* group = Group({400, 100});
    auto* layout = group->GetGameObject().AddComponent<HorizontalLayoutGroup>();
    layout->SetPadding({10, 10, 5, 5});
    layout->SetSpacing(10);
    layout->SetChildAlignment(c.alignment);
    layout->SetChildControlWidth(c.controlWidth);
    layout->SetChildForceExpandWidth(c.expandWidth);
    // Height is neither controlled nor expanded, so the children keep their 40 and the alignment
    // alone sets the top: centred, 5 + (90 - 40) / 2 = 30.
    layout->SetChildControlHeight(false);
    layout->SetChildForceExpandHeight(false);
    std::array<RectTransform*, 3> children{Child(group, {50, 40}), Child(group, {50, 40}), Child(group, {50, 40})};
    LayoutRebuilder::ForceRebuildLayoutImmediate(group);
    for (size_t i = 0; i < 3; ++i) {
        const glm::vec4 p = Placement(group, children[i]);
        EXPECT_NEAR(p.x, c.lefts[i], 1e-3f) << "child " << i;
        EXPECT_NEAR(p.y, c.top, 1e-3f) << "child " << i;
        EXPECT_NEAR(p.z, c.width, 1e-3f) << "child " << i;
        EXPECT_NEAR(p.w, 40, 1e-3f) << "child " << i;
    }
}

// Centred, the row starts at 10 + (380 - 170) / 2 = 115. Expanding gives cells of (380 - 20) / 3 =
// 120 that start 130 apart; a child that keeps its 50 sits 35 into its cell, so the first one is
// at 10 + 35 = 45.
INSTANTIATE_TEST_SUITE_P(
    Cases, HorizontalLayout,
    ::testing::Values(
        // Content 170 wide in 380 of room (400 less the padding), 40 high in 90.
        RowCase{"upper_left", TextAnchor::UpperLeft, false, false, {10, 70, 130}, 50, 5},
        RowCase{"middle_center", TextAnchor::MiddleCenter, false, false, {115, 175, 235}, 50, 30},
        RowCase{"lower_right", TextAnchor::LowerRight, false, false, {220, 280, 340}, 50, 55},
        // Expanding without size control spreads the cells; each child sits in its cell.
        RowCase{"expand_cells_centred", TextAnchor::UpperCenter, false, true, {45, 175, 305}, 50, 5},
        // With size control the children take the cells' width.
        RowCase{"controlled_and_expanded", TextAnchor::UpperLeft, true, true, {10, 140, 270}, 120, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, VerticalLayoutOfTextsWithAFitterSizesTheGroup) {
    // The height of 10 is a placeholder that the fitter replaces; the width of 300 stays.
    RectTransform* group = Group({300, 10});
    auto* layout = group->GetGameObject().AddComponent<VerticalLayoutGroup>();
    layout->SetPadding({0, 0, 10, 10});
    layout->SetSpacing(5);
    layout->SetChildForceExpandHeight(false);
    group->GetGameObject().AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    auto addText = [&](const char* text) {
        RectTransform* r = Child(group, {10, 10});
        auto* t = r->GetGameObject().AddComponent<Text>();
        t->SetFontSize(20);  // the built-in measure: 24 per line
        t->SetText(text);
        return r;
    };
    RectTransform* one = addText("one line");
    RectTransform* two = addText("two<br>lines");
    LayoutRebuilder::ForceRebuildLayoutImmediate(group);
    EXPECT_EQ(group->Size().y, 10 + 24 + 5 + 48 + 10);
    // The texts start 10 wide but take the group's full 300, as the layout controls width by
    // default. The second one starts at 10 + 24 + 5 = 39.
    EXPECT_EQ(Placement(group, one), glm::vec4(0, 10, 300, 24));
    EXPECT_EQ(Placement(group, two), glm::vec4(0, 39, 300, 48));
}

TEST_F(LayoutTest, LayoutSkipsIgnoredAndInactiveChildrenAndHonoursLayoutElements) {
    RectTransform* group = Group({400, 100});
    auto* layout = group->GetGameObject().AddComponent<HorizontalLayoutGroup>();
    layout->SetChildForceExpandWidth(false);
    RectTransform* a = Child(group, {50, 40});
    RectTransform* ignored = Child(group, {50, 40});
    ignored->GetGameObject().AddComponent<LayoutElement>()->SetIgnoreLayout(true);
    // No layout would choose this position, so finding it unchanged shows that the pass left the
    // child alone.
    ignored->SetAnchoredPosition({-999, 0});
    RectTransform* hidden = Child(group, {50, 40});
    hidden->GetGameObject().SetActive(false);
    RectTransform* b = Child(group, {50, 40});
    // The preferred width of 70 wins over the rectangle's own 50. As "b" then starts at exactly
    // 70, the two skipped children took no room between them.
    a->GetGameObject().AddComponent<LayoutElement>()->SetPreferredWidth(70);
    LayoutRebuilder::ForceRebuildLayoutImmediate(group);
    EXPECT_EQ(Placement(group, a).x, 0);
    EXPECT_EQ(Placement(group, a).z, 70);
    EXPECT_EQ(Placement(group, b).x, 70);
    EXPECT_EQ(ignored->AnchoredPosition().x, -999);
}

struct GridCase {
    const char* name;
    GridLayoutGroup::Constraint constraint;
    GridLayoutGroup::Corner corner;
    GridLayoutGroup::StartAxis axis;
    std::array<glm::vec2, 5> cells;  // (left, top) of each child
};

void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class GridLayout : public LayoutTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridLayout, PlacesChildrenInCells) {
    const GridCase& c = GetParam();
    RectTransform* group = Group({340, 400});
    auto* grid = group->GetGameObject().AddComponent<GridLayoutGroup>();
    grid->SetCellSize({100, 50});
    grid->SetSpacing({10, 10});
    grid->SetConstraint(c.constraint);
    // Matters to the fixed constraints; the flexible case gets three columns in spite of it.
    grid->SetConstraintCount(2);
    grid->SetStartCorner(c.corner);
    grid->SetStartAxis(c.axis);
    std::array<RectTransform*, 5> children{};
    // The odd size of 7 must not survive: the grid gives its children the cell size.
    for (auto& child : children) child = Child(group, {7, 7});
    LayoutRebuilder::ForceRebuildLayoutImmediate(group);
    for (size_t i = 0; i < children.size(); ++i) {
        const glm::vec4 p = Placement(group, children[i]);
        EXPECT_EQ(glm::vec2(p), c.cells[i]) << "child " << i;
        EXPECT_EQ(glm::vec2(p.z, p.w), glm::vec2(100, 50)) << "child " << i;
    }
}

using C = GridLayoutGroup::Constraint;
using K = GridLayoutGroup::Corner;
using A = GridLayoutGroup::StartAxis;
// From the lower right, five children in two columns make three rows, a block 210 wide and 170
// high. The first child takes (110, 120), filling runs left and then up, and the fifth ends alone
// at (110, 0).
INSTANTIATE_TEST_SUITE_P(
    Cases, GridLayout,
    ::testing::Values(
        GridCase{"two_columns", C::FixedColumnCount, K::UpperLeft, A::Horizontal,
                 {glm::vec2{0, 0}, {110, 0}, {0, 60}, {110, 60}, {0, 120}}},
        // 340 wide fits three columns of 100 with spacing 10.
        GridCase{"flexible", C::Flexible, K::UpperLeft, A::Horizontal,
                 {glm::vec2{0, 0}, {110, 0}, {220, 0}, {0, 60}, {110, 60}}},
        GridCase{"two_rows_by_column", C::FixedRowCount, K::UpperLeft, A::Vertical,
                 {glm::vec2{0, 0}, {0, 60}, {110, 0}, {110, 60}, {220, 0}}},
        GridCase{"from_lower_right", C::FixedColumnCount, K::LowerRight, A::Horizontal,
                 {glm::vec2{110, 120}, {0, 120}, {110, 60}, {0, 60}, {110, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, CanvasPassRebuildsWhenTheLayoutsInputsChange) {
    RectTransform* group = Group({400, 100});
    auto* layout = group->GetGameObject().AddComponent<HorizontalLayoutGroup>();
    // Children keep their own widths, so "b" starts where "a" ends: at 50 first, and at 80 after
    // the resize.
    layout->SetChildControlWidth(false);
    layout->SetChildForceExpandWidth(false);
    RectTransform* a = Child(group, {50, 40});
    rt.Step();
    RectTransform* b = Child(group, {50, 40});
    EXPECT_NE(Placement(group, b).x, 50);  // not yet
    rt.Step();
    EXPECT_EQ(Placement(group, b).x, 50);
    // Moving a child by hand (a tween) changes no input: the next pass leaves it.
    a->SetAnchoredPosition(a->AnchoredPosition() + glm::vec2(0, 30));
    rt.Step();
    // Moved up by 30, which reads as -30 because Placement counts downwards.
    EXPECT_EQ(Placement(group, a).y, -30);
    // A size change of a child is an input: the row is laid out again.
    a->SetSizeDelta({80, 40});
    rt.Step();
    // The new pass places the whole row, so the offset set by hand is gone as well.
    EXPECT_EQ(Placement(group, a).y, 0);
    EXPECT_EQ(Placement(group, b).x, 80);
    // So is a child turning inactive.
    a->GetGameObject().SetActive(false);
    rt.Step();
    EXPECT_EQ(Placement(group, b).x, 0);
}

}  // namespace

/*
 * Works out by hand where a RectTransform must land on screen and compares that with what its
 * anchors, pivot, anchored position and size delta produce. The table-driven cases lay out one
 * child under a parent of known bounds and check its corners and pivot. The single tests then move
 * the transform, resize or swap the parent, or scale the canvas, and check which value is kept and
 * which is worked out anew.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "tests/engine/ui/UiTestScene.h"

using namespace Engine;
using namespace Engine::UI;

namespace {

// The small tolerance absorbs float rounding. These are EXPECT checks, so both axes are reported
// and the test goes on.
void ExpectNear(glm::vec2 actual, glm::vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

class RectTransformTest : public Tests::UiTest {
protected:
    RectTransformTest() {
        // 400×200 centred at (500, 500): it spans 300..700 by 400..600.
        parent = Box("parent", Root(), {500, 500}, {400, 200});
    }
    RectTransform* parent = nullptr;
};

struct LayoutCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    glm::vec2 lowerLeft, upperRight;
};

// GoogleTest finds this through argument-dependent lookup and shows the case name on failure;
// without it the struct would be printed as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class RectPlacement : public RectTransformTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RectPlacement, CornersOnScreen) {
    const LayoutCase& c = GetParam();
    RectTransform* r = RectTransform::Of(CreateUIObject("child", &parent->GetGameObject()));
    r->SetAnchors(c.anchorMin, c.anchorMax);
    r->SetPivot(c.pivot);
    r->SetSizeDelta(c.sizeDelta);
    r->SetAnchoredPosition(c.anchoredPosition);
    // Corners run clockwise from the lower-left. Two opposite ones fix the rect, and the other two
    // are mixed from their coordinates, which also shows that the rect is upright.
    const auto corners = r->GetWorldCorners();
    ExpectNear(glm::vec2(corners[0]), c.lowerLeft, "lower-left");
    ExpectNear(glm::vec2(corners[2]), c.upperRight, "upper-right");
    ExpectNear(glm::vec2(corners[1]), {c.lowerLeft.x, c.upperRight.y}, "upper-left");
    ExpectNear(glm::vec2(corners[3]), {c.upperRight.x, c.lowerLeft.y}, "lower-right");
    // The transform holds the pivot.
    const glm::vec2 pivotOnScreen = c.lowerLeft + (c.upperRight - c.lowerLeft) * c.pivot;
    ExpectNear(glm::vec2(r->GetTransform().Position()), pivotOnScreen, "pivot");
}

// The size delta is added to the span between the anchors. In stretched_with_inset that span is
// 400 by 200, so (-20, -10) leaves 380 by 190 around (500, 500). In horizontal_band both y anchors
// meet at 500, so the height is just 50, and the pivot at the bottom edge puts it at 510..560.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectPlacement,
    ::testing::Values(
        LayoutCase{"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {450, 450}, {550, 550}},
        LayoutCase{"lower_left_corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 30}, {310, 420}, {360, 450}},
        LayoutCase{"upper_right_corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {40, 40}, {655, 555}, {695, 595}},
        LayoutCase{"stretched_with_inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {310, 405}, {690, 595}},
        LayoutCase{"stretched_offset_pivot", {0, 0}, {1, 1}, {0, 0}, {5, 0}, {0, 0}, {305, 400}, {705, 600}},
        LayoutCase{"horizontal_band", {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 10}, {0, 50}, {300, 510}, {700, 560}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
    RectTransform* r = Box("r", &parent->GetGameObject(), {50, 50}, {20, 20});
    r->GetTransform().SetPosition({400, 480, 0});  // parent's lower-left is (300, 400)
    // The anchored position is the pivot measured from the anchor point: 400 - 300 and 480 - 400.
    ExpectNear(r->AnchoredPosition(), {100, 80}, "after a world move");
    r->GetTransform().Translate({5, -5, 0});
    ExpectNear(r->AnchoredPosition(), {105, 75}, "after a translate");
    r->SetPosition({310, 410, 0});
    ExpectNear(r->AnchoredPosition(), {10, 10}, "after SetPosition");
}

TEST_F(RectTransformTest, AParentResizeMovesAnchoredChildren) {
    RectTransform* r = RectTransform::Of(CreateUIObject("r", &parent->GetGameObject()));
    r->SetAnchors({1, 1}, {1, 1});
    r->SetAnchoredPosition({-10, -10});
    parent->SetSizeDelta({600, 300});  // now 200..800 by 350..650
    // The anchor point rides on the parent's upper-right corner, which goes from (700, 600) to
    // (800, 650); the child's offset of -10 is then taken from there.
    ExpectNear(glm::vec2(r->GetTransform().Position()), {790, 640}, "corner-anchored child");
    ExpectNear(r->AnchoredPosition(), {-10, -10}, "anchored position kept");
}

TEST_F(RectTransformTest, ReparentingKeepsWhatTheTransformKept) {
    RectTransform* other = Box("other", Root(), {1000, 500}, {200, 200});  // lower-left (900, 400)
    RectTransform* r = Box("r", &parent->GetGameObject(), {50, 50}, {20, 20});  // at (350, 450)
    r->GetGameObject().SetParent(&other->GetGameObject(), true);
    ExpectNear(glm::vec2(r->GetTransform().Position()), {350, 450}, "world kept");
    // Keeping the world position means measuring again from the new parent's corner: 350 - 900 and
    // 450 - 400.
    ExpectNear(r->AnchoredPosition(), {-550, 50}, "anchored follows the world position");
    // With false the anchored position is held instead and the world position gives way: 300 - 550
    // is -250, and 400 + 50 is 450.
    r->GetGameObject().SetParent(&parent->GetGameObject(), false);
    ExpectNear(r->AnchoredPosition(), {-550, 50}, "anchored kept with the local position");
    ExpectNear(glm::vec2(r->GetTransform().Position()), {-250, 450}, "placed in the new parent");
}

TEST_F(RectTransformTest, ScreenCanvasFollowsTheScreenAndScale) {
    RectTransform* full = RectTransform::Of(CreateUIObject("full", Root()));
    full->StretchToParent();
    Screen::SetResolution(800, 600);
    canvas->SetScaleFactor(2.0f);
    // Size is in canvas units, 800 by 600 pixels at two pixels a unit. The world corners include
    // the root's scale, so they come out in pixels again.
    EXPECT_EQ(full->Size(), glm::vec2(400, 300));
    const auto corners = full->GetWorldCorners();
    ExpectNear(glm::vec2(corners[0]), {0, 0}, "lower-left");
    ExpectNear(glm::vec2(corners[2]), {800, 600}, "upper-right");
    EXPECT_EQ(Root()->GetTransform().LocalScale().x, 2.0f);
}

TEST_F(RectTransformTest, OffsetsAndSizesWithCurrentAnchors) {
    RectTransform* r = RectTransform::Of(CreateUIObject("r", &parent->GetGameObject()));
    r->SetAnchors({0, 0}, {1, 1});
    r->SetOffsetMin({10, 20});
    r->SetOffsetMax({-30, -40});
    // Positive minimum and negative maximum offsets both shrink the rect: 400 - 10 - 30 and 200 -
    // 20 - 40.
    EXPECT_EQ(r->Size(), glm::vec2(360, 140));
    ExpectNear(glm::vec2(r->GetWorldCorners()[0]), {310, 420}, "inset lower-left");
    r->SetSizeWithCurrentAnchors(Axis::Horizontal, 100);
    EXPECT_EQ(r->Size().x, 100);
    // The anchors stay 400 apart, so a width of 100 needs a delta of 100 - 400.
    EXPECT_EQ(r->SizeDelta().x, -300);
}

}  // namespace

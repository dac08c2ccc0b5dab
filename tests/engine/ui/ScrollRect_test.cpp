/*
 * Scrolls content that is larger than its view and checks the link between normalised and anchored
 * positions, the fling after a drag, the return from beyond an edge and the change event. Tests
 * set positions directly or send pointer events through Drag. They then step frames, because
 * movement after a release and the report to listeners take place as frames pass.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace Engine;
using namespace Engine::UI;

namespace {

class ScrollRectTest : public Tests::UiTest {
protected:
    // A 400×400 view at (300..700, 300..700) over a list 1000 high (top-anchored) and
    // 1200 wide (left-anchored).
    ScrollRectTest() {
        RectTransform* view = Box("view", Root(), {500, 500}, {400, 400});
        view->GetGameObject().AddComponent<Image>();
        scroll = view->GetGameObject().AddComponent<ScrollRect>();
        content = RectTransform::Of(CreateUIObject("content", &view->GetGameObject()));
        // Anchor and pivot share the top-left corner, so an anchored position of zero shows the
        // start of the content. Scrolling right makes x negative, and scrolling down makes y
        // positive.
        content->SetAnchors({0, 1}, {0, 1});
        content->SetPivot({0, 1});
        content->SetSizeDelta({1200, 1000});
        content->SetAnchoredPosition({0, 0});
        scroll->SetContent(content);
    }
    // The path needs at least one point, since front() and back() are undefined on an empty
    // vector. A frame passes after the press and after each move, which spreads the drag over time
    // and so gives it a speed. None passes after the release, so callers see the state at the
    // moment of letting go.
    void Drag(std::vector<glm::vec2> path) {
        events->PointerDown(0, path.front());
        rt.Step();
        for (size_t i = 1; i < path.size(); ++i) {
            events->PointerMove(0, path[i]);
            rt.Step();
        }
        events->PointerUp(0, path.back());
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

struct NormalisedCase {
    // Also used as an index into the glm vectors: 0 is x, 1 is y.
    int axis;
    float value;
    float anchored;  // the content's anchored coordinate on that axis
};

void PrintTo(const NormalisedCase& c, std::ostream* os) { *os << (c.axis ? "vertical " : "horizontal ") << c.value; }

class ScrollNormalised : public ScrollRectTest, public ::testing::WithParamInterface<NormalisedCase> {};

TEST_P(ScrollNormalised, SetThenGetRoundTrips) {
    const NormalisedCase& c = GetParam();
    if (c.axis == 0) scroll->SetHorizontalNormalizedPosition(c.value);
    else scroll->SetVerticalNormalizedPosition(c.value);
    EXPECT_NEAR(scroll->NormalizedPosition()[c.axis], c.value, 1e-4f);
    EXPECT_NEAR(content->AnchoredPosition()[c.axis], c.anchored, 1e-3f);
}

// Across, the anchored x is -800 times the value, so 0.25 gives -200. Down, it is 600 times one
// minus the value, so 0.5 gives 300.
INSTANTIATE_TEST_SUITE_P(Cases, ScrollNormalised,
                         ::testing::Values(
                             // 800 hidden across; 0 shows the left edge.
                             NormalisedCase{0, 0.0f, 0.0f}, NormalisedCase{0, 0.25f, -200.0f},
                             NormalisedCase{0, 1.0f, -800.0f},
                             // 600 hidden down; 1 shows the top.
                             NormalisedCase{1, 1.0f, 0.0f}, NormalisedCase{1, 0.5f, 300.0f},
                             NormalisedCase{1, 0.0f, 600.0f}));

TEST_F(ScrollRectTest, ContentNoLargerThanTheViewDoesNotScroll) {
    content->SetSizeDelta({300, 300});
    // At 300 in a view of 400 nothing is hidden, so there is no range to divide by; both axes read
    // zero and setting a position moves nothing.
    EXPECT_EQ(scroll->NormalizedPosition(), glm::vec2(0, 0));
    scroll->SetVerticalNormalizedPosition(0.0f);
    EXPECT_EQ(content->AnchoredPosition(), glm::vec2(0, 0));
}

TEST_F(ScrollRectTest, AFlingKeepsMovingAndSlowsToAStop) {
    scroll->SetHorizontal(false);
    Drag({{500, 400}, {500, 420}, {500, 440}, {500, 460}, {500, 480}, {500, 500}});
    const float released = content->AnchoredPosition().y;
    // The content follows the pointer one to one, and 100 is well inside the range of 600, so no
    // edge affects the fling.
    EXPECT_NEAR(released, 100, 1e-3f);
    EXPECT_GT(scroll->Velocity().y, 500);
    float lastSpeed = scroll->Velocity().y;
    for (int i = 0; i < 10; ++i) {
        rt.Step();
        EXPECT_LT(scroll->Velocity().y, lastSpeed);
        lastSpeed = scroll->Velocity().y;
    }
    EXPECT_GT(content->AnchoredPosition().y, released);
    // The comparison is exact, so the speed has to be cut to zero in the end and not merely shrink
    // towards it.
    EXPECT_TRUE(rt.StepUntil([&] { return scroll->Velocity() == glm::vec2(0); }, 600));
    // Horizontal scrolling is off: x never moved.
    EXPECT_EQ(content->AnchoredPosition().x, 0);
}

TEST_F(ScrollRectTest, ContentBeyondTheEdgeReturns) {
    struct Case {
        MovementType type;
        bool returns;
    };
    for (Case c : {Case{MovementType::Elastic, true}, Case{MovementType::Clamped, true},
                   Case{MovementType::Unrestricted, false}}) {
        scroll->SetMovementType(c.type);
        // All three cases share one content, so speed left over from the previous case must be
        // cleared before it is placed again.
        scroll->StopMovement();
        content->SetAnchoredPosition({0, -150});  // pulled down past the top
        rt.StepFrames(90);
        // The valid range starts at 0. Half a unit is allowed because an elastic return may still
        // be closing in after 90 frames.
        EXPECT_EQ(std::fabs(content->AnchoredPosition().y) < 0.5f, c.returns) << int(c.type);
    }
}

TEST_F(ScrollRectTest, ValueChangedHearsEveryMoveOncePerFrame) {
    std::vector<glm::vec2> heard;
    // This frame comes before the listener is added, so a change caused by the setup is not
    // counted. The next one shows that a list at rest stays silent.
    rt.Step();
    scroll->OnValueChanged().AddListener([&](glm::vec2 v) { heard.push_back(v); });
    rt.Step();
    EXPECT_TRUE(heard.empty());
    scroll->SetVerticalNormalizedPosition(0.5f);
    scroll->SetHorizontalNormalizedPosition(0.5f);
    rt.Step();
    // Two moves on different axes within one frame make a single call that carries both.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NEAR(heard[0].x, 0.5f, 1e-4f);
    EXPECT_NEAR(heard[0].y, 0.5f, 1e-4f);
}

}  // namespace

/*
 * Checks which element a screen point hits when boxes, groups, masks and canvases compete for it.
 * The fixture lays a small box over a larger one, and tests change one or more settings and ask
 * for the topmost hit, often at the shared centre, so a skipped top box shows up as a hit on the
 * one below. A table of cases covers what takes an element out of the running. The remaining tests
 * cover order between canvases, scaling and a canvas placed in the world.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/camera/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace Engine;
using namespace Engine::UI;

namespace {

class HitTest : public Tests::UiTest {
protected:
    HitTest() {
        // bottom and top overlap at (500, 500); top is the later sibling inside a holder.
        bottom = ImageBox("bottom", Root(), {500, 500}, {200, 200});
        // The holder has no graphic, so it is not a hit itself. It spans 300 to 700, which puts
        // top's (200, 200) at (500, 500) on screen. Top then covers 450 to 550 and bottom 400 to
        // 600 on both axes, so (420, 420) belongs to bottom alone.
        holder = &Box("holder", Root(), {500, 500}, {400, 400})->GetGameObject();
        top = ImageBox("top", holder, {200, 200}, {100, 100});
    }
    Image* bottom = nullptr;
    GameObject* holder = nullptr;
    Image* top = nullptr;
};

TEST_F(HitTest, LaterSiblingIsOnTopAndAllHitsComeTopmostFirst) {
    auto hits = events->RaycastAll({500, 500});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject, &top->GetGameObject());
    EXPECT_EQ(hits[1].gameObject, &bottom->GetGameObject());
    // Outside the top box only the bottom one is there; outside both, nothing.
    EXPECT_EQ(TopHit({420, 420}), &bottom->GetGameObject());
    EXPECT_EQ(TopHit({50, 50}), nullptr);
    // Edges count.
    EXPECT_EQ(TopHit({550, 550}), &top->GetGameObject());
    EXPECT_EQ(TopHit({551, 550}), &bottom->GetGameObject());
}

struct SkipCase {
    const char* name;
    // Applied to the finished fixture just before the hit test. It gets both objects so that a
    // case can change the element, its parent or the two together.
    std::function<void(Image* top, GameObject* holder)> change;
    // When false, the hit must fall through to bottom; finding nothing at all would fail the case
    // too.
    bool topStillHit;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// SkipCase. Failures then print the case's name instead of its raw bytes.
void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.name; }

class HitTestSkips : public HitTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(HitTestSkips, TopmostCatchingElementWins) {
    GetParam().change(top, holder);
    const GameObject* expected = GetParam().topStillHit ? &top->GetGameObject() : &bottom->GetGameObject();
    EXPECT_EQ(TopHit({500, 500}), expected);
}

// The last argument turns the case names into test names, so they must be unique and use just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, HitTestSkips,
    ::testing::Values(
        SkipCase{"not_a_raycast_target", [](Image* t, GameObject*) { t->SetRaycastTarget(false); }, false},
        SkipCase{"graphic_disabled", [](Image* t, GameObject*) { t->SetEnabled(false); }, false},
        SkipCase{"object_inactive", [](Image* t, GameObject*) { t->GetGameObject().SetActive(false); }, false},
        SkipCase{"parent_inactive", [](Image*, GameObject* h) { h->SetActive(false); }, false},
        SkipCase{"group_not_blocking",
                 [](Image*, GameObject* h) { h->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); }, false},
        SkipCase{"outer_group_not_blocking_wins_over_inner_blocking",
                 [](Image* t, GameObject* h) {
                     h->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
                     // The inner group keeps its default of blocking, yet the holder's refusal
                     // still counts for top.
                     t->GetGameObject().AddComponent<CanvasGroup>();
                 },
                 false},
        SkipCase{"inner_group_ignoring_parents",
                 [](Image* t, GameObject* h) {
                     h->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
                     // Ignoring parents cuts the holder's group off, which leaves the inner
                     // group's own blocking to decide.
                     t->GetGameObject().AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
                 },
                 true},
        SkipCase{"disabled_group_has_no_say",
                 [](Image*, GameObject* h) {
                     auto* g = h->AddComponent<CanvasGroup>();
                     g->SetBlocksRaycasts(false);
                     g->SetEnabled(false);
                 },
                 true},
        SkipCase{"non_interactable_group_still_blocks",
                 [](Image*, GameObject* h) { h->AddComponent<CanvasGroup>()->SetInteractable(false); }, true},
        SkipCase{"transparent_still_blocks",
                 [](Image* t, GameObject* h) {
                     // Both the group and the image are made fully transparent, since either alpha
                     // could otherwise be thought to matter to the hit.
                     h->AddComponent<CanvasGroup>()->SetAlpha(0.0f);
                     t->SetAlpha(0.0f);
                 },
                 true},
        SkipCase{"moved_to_first_sibling_goes_below",
                 [](Image*, GameObject* h) { SetAsFirstSibling(*h); }, false},
        SkipCase{"clipped_by_a_mask",
                 [](Image* t, GameObject* h) {
                     // The holder shrinks to 375..425; the top box stays centred at 500.
                     h->GetComponent<RectTransform>()->SetSizeDelta({50, 50});
                     h->GetComponent<RectTransform>()->SetAnchoredPosition({400, 400});
                     // Measured from the holder's new lower-left corner: 375 + 125 = 500. The
                     // tested point is still inside top but outside the mask's rectangle.
                     t->GetRectTransform()->SetAnchoredPosition({125, 125});
                     h->AddComponent<RectMask2D>();
                 },
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HitTest, CanvasOrderDecidesAcrossCanvases) {
    // A second canvas created later, at a lower sorting order, is below.
    Canvas* low = MakeCanvas("low", -1);
    Image* lowImage = ImageBox("lowImage", &low->GetGameObject(), {500, 500}, {50, 50});
    EXPECT_EQ(TopHit({500, 500}), &top->GetGameObject());
    // Raised above, it wins.
    low->SetSortingOrder(5);
    EXPECT_EQ(TopHit({500, 500}), &lowImage->GetGameObject());
    // At an equal order the later canvas is on top.
    low->SetSortingOrder(0);
    EXPECT_EQ(TopHit({500, 500}), &lowImage->GetGameObject());
    // A camera canvas stays below overlay canvases whatever its order.
    low->SetRenderMode(RenderMode::ScreenSpaceCamera);
    low->SetSortingOrder(100);
    EXPECT_EQ(TopHit({500, 500}), &top->GetGameObject());
    // A canvas without a raycaster catches nothing.
    low->SetRenderMode(RenderMode::ScreenSpaceOverlay);
    // The sorting order is still 100, above the fixture's canvas, so the disabled raycaster is the
    // one reason this canvas loses.
    low->GetGameObject().GetComponent<GraphicRaycaster>()->SetEnabled(false);
    EXPECT_EQ(TopHit({500, 500}), &top->GetGameObject());
}

TEST_F(HitTest, NestedCanvasOverridingSortingRisesAboveLaterSiblings) {
    Canvas* nested = bottom->GetGameObject().AddComponent<Canvas>();
    // With the override, bottom sorts by its own order of 1 instead of its place among the
    // siblings, and so passes top, which stays in the outer canvas.
    nested->SetOverrideSorting(true);
    nested->SetSortingOrder(1);
    EXPECT_EQ(TopHit({500, 500}), &bottom->GetGameObject());
    nested->SetEnabled(false);  // a disabled nested canvas is not drawn: its subtree is skipped
    EXPECT_EQ(TopHit({420, 420}), nullptr);
}

TEST_F(HitTest, ScaleFactorScalesTheCanvasOnScreen) {
    // Screen points are halved on the way in: (1190, 1000) becomes (595, 500), inside bottom but
    // right of top's edge at 550, while (500, 500) becomes (250, 250), outside both.
    canvas->SetScaleFactor(2.0f);
    // The box at canvas (500, 500) of size 200 now covers screen 800..1200.
    EXPECT_EQ(TopHit({1190, 1000}), &bottom->GetGameObject());
    EXPECT_EQ(TopHit({1000, 1000}), &top->GetGameObject());
    EXPECT_EQ(TopHit({500, 500}), nullptr);
}

TEST_F(HitTest, WorldCanvasIsHitWhereTheCameraSeesIt) {
    GameObject* camObject = GameObject::Create("Camera");
    camObject->SetTag(Camera::MainCameraTag);
    camObject->GetTransform().SetPosition({0, 0, -10});
    auto* camera = camObject->AddComponent<Camera>();
    Canvas* world = MakeCanvas("world", 0, RenderMode::WorldSpace);
    auto* worldRect = world->GetGameObject().GetComponent<RectTransform>();
    worldRect->SetSizeDelta({4, 4});
    // The position is the rectangle's centre, so the canvas covers x 0 to 4 and y -1 to 3. The
    // panel fills it, and x = 4.5 below is half a unit past the right edge.
    worldRect->SetPosition({2, 1, 0});
    Image* panel = ImageBox("panel", &world->GetGameObject(), {2, 2}, {4, 4});
    // Asking the camera for the point keeps the test independent of screen size and field of view.
    const glm::vec2 at(camera->WorldToScreenPoint({2.5f, 1.5f, 0}));
    EXPECT_EQ(TopHit(at), &panel->GetGameObject());
    EXPECT_EQ(TopHit(glm::vec2(camera->WorldToScreenPoint({4.5f, 1, 0}))), nullptr);
    // Behind the camera nothing is hit.
    worldRect->SetPosition({2, 1, -20});
    EXPECT_EQ(TopHit(at), nullptr);
}

}  // namespace

/*
 * Checks that touches and mouse buttons read by the input system reach a UI button as clicks. The
 * fixture builds an event system, a canvas with a raycaster and one centred button, and counts its
 * clicks. Tests script the source, step the runtime and compare the count; a press and its release
 * need separate frames to be seen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/camera/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Hierarchy.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;
using namespace Engine::UI;

namespace {

// Notes in its Update whether the button clicked earlier in the same frame.
class ClickWatcher : public Component {
public:
    // Borrowed from the fixture, and to be set before the first step, since Update dereferences
    // it.
    int* clicks = nullptr;
    std::vector<int> seenInUpdate;
    void Update() override { seenInUpdate.push_back(*clicks); }
};

class PointerBridgeTest : public ::testing::Test {
protected:
    // The body runs after the members are initialised, so the runtime and input system already
    // exist when the objects are created.
    PointerBridgeTest() {
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        GameObject* canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<GraphicRaycaster>();
        // A 200×200 button centred on screen.
        GameObject* b = CreateUIObject("button", canvasObject);
        b->GetComponent<RectTransform>()->SetSizeDelta({200, 200});
        b->AddComponent<Image>();
        button = b->AddComponent<Button>();
        button->OnClick().AddListener([this] { ++clicks; });
    }

    Testing::TestRuntime rt;
    std::shared_ptr<ScriptedInputSource> source = std::make_shared<ScriptedInputSource>();
    InputSystem input{source};
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(PointerBridgeTest, ATapClicksBeforeTheFramesUpdate) {
    auto* watcher = GameObject::Create("watcher")->AddComponent<ClickWatcher>();
    watcher->clicks = &clicks;
    // Press, a 5 pixel drift that stays on the button, then release. The watcher sees 0, 0, 1: the
    // click of the third frame is delivered before that frame's Update.
    source->Script({{{7, {960, 540}}}, {{7, {965, 540}}}, {}});
    rt.StepFrames(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(watcher->seenInUpdate, (std::vector<int>{0, 0, 1}));
}

TEST_F(PointerBridgeTest, MouseLeftButtonClicksAndOtherButtonsDoNot) {
    source->SetMousePosition({960, 540});
    for (int b : {1, 2, 0}) {
        source->SetMouseButton(b, true);
        rt.Step();
        source->SetMouseButton(b, false);
        rt.Step();
    }
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerBridgeTest, ATouchDraggedOffTheButtonOrCancelledDoesNotClick) {
    // The release happens at x 1500, 540 away from the button's centre and far outside its half
    // width of 100.
    source->Script({{{0, {960, 540}}}, {{0, {1500, 540}}}, {}});
    rt.StepFrames(3);
    source->TouchDown(1, {960, 540});
    rt.Step();
    source->TouchCancel(1);
    // The first step delivers the cancellation and the second shows that no late click follows;
    // the pointer with the touch's id must no longer count as pressed.
    rt.StepFrames(2);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(EventSystem::Current()->IsPointerPressed(1));
}

TEST_F(PointerBridgeTest, NothingReachesTheUiWhenFeedingIsOff) {
    // The same press and release would click the button with feeding left on.
    input.SetFeedUi(false);
    source->Script({{{0, {960, 540}}}, {}});
    rt.StepFrames(2);
    EXPECT_EQ(clicks, 0);
}

}  // namespace

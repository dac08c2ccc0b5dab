/*
 * Feeds key and mouse events into a desktop input source and checks what two real joysticks, an
 * aiming helper and the camera make of them. An event becomes visible only after frames have run:
 * the driver turns it into a virtual finger, the touch manager passes that to a stick, and the
 * stick's output or the helper's fire callback is then read. Directions are compared on screen
 * rather than in stick space, so the same expectation holds for a normal and a flipped arena. The
 * driver gets its sticks, player position and camera through a callback set before the first step.
 */
#include "match/client/input/DesktopStickDriver.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/window/DesktopInputSource.h"
#include "match/client/camera/MatchCameraContainer.h"
#include "match/client/camera/MatchCameraManager.h"
#include "match/client/input/JoystickAimingHelper.h"
#include "match/client/input/JoystickTemplates.h"
#include "match/client/input/RuvoJoystick.h"
#include "match/client/input/UserTouchManager.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Match::Testing {
namespace {

// The desktop's keys and buttons on real sticks, through the window's input source (no window):
// the virtual fingers come back as touches the touch manager hands to the sticks.
class DesktopStickDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Screen::SetResolution(1280, 720);
        input = std::make_unique<Engine::InputSystem>(source, false);
        Engine::GameObject::Create("TouchManager")->AddComponent<UserTouchManager>();
        Engine::GameObject* canvas = Engine::GameObject::Create("Canvas");
        canvas->AddComponent<Engine::UI::Canvas>();
        movement = MakeStick(canvas, {0.2f, 0.25f}, 1);
        regular = MakeStick(canvas, {0.8f, 0.25f}, 2);
        Engine::GameObject* rigObject = Engine::GameObject::Create("Camera");
        rig = MatchCameraContainer::Build(*rigObject);
        camera = rigObject->AddComponent<MatchCameraManager>();
        camera->Configure(*rig, MatchCameraSettings{});
        player = Engine::GameObject::Create("Player");
        driver = Engine::GameObject::Create("Driver")->AddComponent<DesktopStickDriver>();
        // The callback captures the fixture and builds the sources anew on each call, so a moved
        // player or a changed stick pointer is picked up without configuring the driver again.
        driver->SourcesOf = [this] {
            DesktopStickDriver::Sources s;
            s.Movement = movement;
            s.Regular = regular;
            s.PlayerPosition = player->GetTransform().Position();
            s.Camera = rig->Camera();
            return s;
        };
        helper = static_cast<JoystickAimingHelper*>(regular->AddAimingHelper());
        // Each shot stores the stick's pull at the moment of firing. That lets a test count shots
        // and also tell a tap, stored as about 0, from a fully aimed shot, stored as about 1.
        helper->Initialize(0.5f, [this] { fired.push_back(regular->PullMagnitude()); }, false, 0.0f);
        rt.Step();
    }
    void TearDown() override { input.reset(); }
    RuvoJoystick* MakeStick(Engine::GameObject* canvas, glm::vec2 centre, int priority) {
        JoystickSettings s;
        s.Priority = priority;
        s.Center = centre;
        s.UseExtendedActivationArea = false;
        s.EnableFollowing = false;
        RuvoJoystick* stick = JoystickTemplateBuilder::Build(*Engine::GameObject::Create("Stick", canvas), s);
        stick->Activate(false, 0.0f);
        return stick;
    }
    glm::vec2 ScreenOf(const glm::vec3& world) const { return glm::vec2(rig->Camera()->WorldToScreenPoint(world)); }
    // The world direction a stick's output stands for, as seen on screen from the player.
    glm::vec2 ScreenDirection(const IRuvoJoystick& stick) const {
        // The output is laid on the ground plane 3 units from the player, and both ends are
        // projected through the camera. Taking the difference includes any camera rotation. A
        // stick at rest gives a zero vector, which must not be normalized, so callers use this
        // only while a pull is held.
        const glm::vec3 at = player->GetTransform().Position();
        const glm::vec3 to = at + glm::vec3(stick.Horizontal(), 0.0f, stick.Vertical()) * 3.0f;
        return ScreenOf(to) - ScreenOf(at);
    }

    // Declared first and therefore destroyed last, after the input system and the source that the
    // tests run on top of it.
    Engine::Testing::TestRuntime rt;
    std::shared_ptr<Engine::DesktopInputSource> source = std::make_shared<Engine::DesktopInputSource>();
    std::unique_ptr<Engine::InputSystem> input;
    RuvoJoystick* movement = nullptr;
    RuvoJoystick* regular = nullptr;
    MatchCameraContainer* rig = nullptr;
    MatchCameraManager* camera = nullptr;
    Engine::GameObject* player = nullptr;
    DesktopStickDriver* driver = nullptr;
    JoystickAimingHelper* helper = nullptr;
    std::vector<float> fired;
};

TEST_F(DesktopStickDriverTest, KeysPushTheMovementStickTheWayTheScreenShows) {
    struct Case {
        Engine::KeyCode key;
        bool flipped;
        glm::vec2 onScreen;  // which way the player moves on screen
    };
    // The flipped cases must stay last: the camera's flip is set anew for each case, but the
    // stick's flip is never undone. W is expected to move the player up the screen in both arenas,
    // so the stick's output has to turn together with the camera.
    for (const Case c : {Case{Engine::KeyCode::D, false, {1, 0}}, Case{Engine::KeyCode::W, false, {0, 1}},
                         Case{Engine::KeyCode::W, true, {0, 1}}, Case{Engine::KeyCode::LeftArrow, true, {-1, 0}}}) {
        SCOPED_TRACE(testing::Message() << int(c.key) << (c.flipped ? " flipped" : ""));
        camera->SetIsArenaFlipped(c.flipped);
        if (c.flipped) movement->SetFlipped();
        source->Key(c.key, true);
        rt.StepFrames(4);
        EXPECT_NEAR(movement->PullMagnitude(), 1.0f, 1e-3f);
        const glm::vec2 seen = glm::normalize(ScreenDirection(*movement));
        // The vectors are unit length, so 0.9 allows roughly 25 degrees of deviation, enough to
        // tell the four directions apart while leaving room for the camera's projection.
        EXPECT_GT(glm::dot(seen, c.onScreen), 0.9f);
        source->Key(c.key, false);
        // The key's release needs frames too; without them the next case would begin with the
        // stick still pressed.
        rt.StepFrames(3);
        EXPECT_FALSE(movement->HandleIsPressed());
    }
}

TEST_F(DesktopStickDriverTest, AClickIsATapAndAHeldButtonAimsAtTheCursorOnAFlippedArena) {
    camera->SetIsArenaFlipped(true);
    regular->SetFlipped();
    const glm::vec2 playerOnScreen = ScreenOf(player->GetTransform().Position());
    const glm::vec2 right = playerOnScreen + glm::vec2(300.0f, 0.0f);
    source->MouseButton(0, true, right);
    // Press and release both arrive before any frame runs, so this also checks that a click
    // shorter than a frame is not lost.
    source->MouseButton(0, false, right);
    rt.StepFrames(4);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_NEAR(fired.back(), 0.0f, 1e-4f);  // a tap: the controller aims by itself

    source->MouseButton(0, true, right);
    rt.StepFrames(4);
    EXPECT_TRUE(helper->AimingActive());
    const glm::vec2 seen = glm::normalize(ScreenDirection(*regular));
    EXPECT_GT(seen.x, 0.99f);  // right on screen, as the cursor
    source->MouseButton(0, false, right);
    rt.StepFrames(3);
    // Two shots in all: the earlier tap and this release, which adds exactly one.
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_NEAR(fired.back(), 1.0f, 1e-3f);
}

TEST_F(DesktopStickDriverTest, AClickOnAnOverlayButtonFiresNothing) {
    Engine::GameObject* canvas = Engine::GameObject::Create("Overlay");
    canvas->AddComponent<Engine::UI::Canvas>();
    canvas->AddComponent<Engine::UI::GraphicRaycaster>();
    Engine::GameObject* button = Engine::GameObject::Create("Quit", canvas);
    auto* rect = Engine::UI::RectTransform::Of(*button);
    // Anchors and pivot at the top-left corner put the 100 x 100 button at x 0 to 100 and y 620 to
    // 720 on the 720 high screen, so the click at (50, 670) hits its middle.
    rect->SetAnchors({0, 1}, {0, 1});
    rect->SetPivot({0, 1});
    rect->SetSizeDelta({100, 100});
    rect->SetAnchoredPosition({0, 0});
    button->AddComponent<Engine::UI::Image>();
    button->AddComponent<Engine::UI::Button>();
    source->MouseButton(0, true, {50, 670});
    rt.StepFrames(3);
    source->MouseButton(0, false, {50, 670});
    rt.StepFrames(3);
    EXPECT_TRUE(fired.empty());
}

TEST_F(DesktopStickDriverTest, ArtilleryIsPulledToLandUnderTheCursor) {
    // Sets the stick and helper up a second time, as artillery: the radius is extended by half,
    // the dead zone is 0.25 and the range is 10. The target 5 away is thus within reach. The empty
    // callback keeps this test's shots out of the fired list.
    regular->Activate(true, 0.5f);
    helper->Initialize(0.25f, [] {}, true, 10.0f);
    helper->SetLocalPlayerObject(player);
    rt.Step();
    const glm::vec3 aimAt(4.0f, 0.0f, 3.0f);  // 5 away
    source->MouseButton(0, true, ScreenOf(aimAt));
    rt.StepFrames(4);
    rt.Step(0.1);  // a fixed step takes the pull
    EXPECT_NEAR(glm::length(helper->ArtilleryTargetPosition() - aimAt), 0.0f, 0.05f);
}

TEST_F(DesktopStickDriverTest, TheMouseStopsEmulatingATouchWhileTheDriverRunsAndAgainAfter) {
    EXPECT_FALSE(source->TouchEmulation());
    // No frame runs between the destruction and the check, so the driver has to hand emulation
    // back while it is being destroyed, not on a later update.
    Engine::DestroyImmediate(&driver->GetGameObject());
    EXPECT_TRUE(source->TouchEmulation());
}

}  // namespace
}  // namespace Ruvo::Match::Testing

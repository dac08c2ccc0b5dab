// The sticks in a real window: drawn at their idle opacity, and a click beside the player fired
// through the window's virtual fingers, on a flipped arena.
#include <glm/geometric.hpp>

#include "engine/camera/Camera.h"
#include "engine/ui/Canvas.h"
#include "match/client/camera/MatchCameraContainer.h"
#include "match/client/camera/MatchCameraManager.h"
#include "match/client/input/DesktopStickDriver.h"
#include "match/client/input/JoystickAimingHelper.h"
#include "match/client/input/JoystickTemplates.h"
#include "match/client/input/RuvoJoystick.h"
#include "match/client/input/UserTouchManager.h"
#include "tests/engine/window/WindowTest.h"

namespace Ruvo::Match::Testing {
namespace {

constexpr int W = 640;
// Also converts between the two y directions: screen points grow upwards, while the pushed mouse
// events count from the top.
constexpr int H = 360;

// Sets up the whole path of a click: the pushed mouse events reach the stick driver, which works
// the stick through a virtual finger, and the aiming helper on that stick reports the shot into
// `shots`.
class SticksInWindowTest : public Engine::Tests::WindowTest {
protected:
    void SetUp() override {
        Open(W, H);
        Engine::GameObject::Create("TouchManager")->AddComponent<UserTouchManager>();
        Engine::GameObject* canvas = Engine::GameObject::Create("Canvas");
        canvas->AddComponent<Engine::UI::Canvas>();
        JoystickSettings s;
        s.Center = {0.8f, 0.3f};
        s.Diameter = 120.0f;
        s.UseExtendedActivationArea = false;
        s.EnableFollowing = false;
        regular = JoystickTemplateBuilder::Build(*Engine::GameObject::Create("Regular", canvas), s);
        Engine::GameObject* rigObject = Engine::GameObject::Create("Camera");
        rig = MatchCameraContainer::Build(*rigObject);
        camera = rigObject->AddComponent<MatchCameraManager>();
        camera->Configure(*rig, MatchCameraSettings{});
        player = Engine::GameObject::Create("Player");
        auto* driver = Engine::GameObject::Create("Driver")->AddComponent<DesktopStickDriver>();
        // Builds the sources afresh on each call, so the driver gets the player's position as it
        // is then, not as it was during SetUp.
        driver->SourcesOf = [this] {
            DesktopStickDriver::Sources sources;
            sources.Regular = regular;
            sources.PlayerPosition = player->GetTransform().Position();
            sources.Camera = rig->Camera();
            return sources;
        };
        runtime.Step();
        regular->Activate(false, 0.0f);
        auto* helper = static_cast<JoystickAimingHelper*>(regular->AddAimingHelper());
        // Reads the stick's axes at the moment of firing, so each entry in `shots` is one shot
        // with its direction.
        helper->Initialize(0.5f, [this] { shots.push_back({regular->Horizontal(), regular->Vertical()}); }, false, 0.0f);
        runtime.Step();
    }
    glm::vec2 ScreenOf(const glm::vec3& world) const { return glm::vec2(rig->Camera()->WorldToScreenPoint(world)); }
    // Mean of the three colour channels, from 0 to 255.
    int Brightness(int x, int y) const {
        const auto p = Pixel(x, y);
        return (p.r + p.g + p.b) / 3;
    }

    RuvoJoystick* regular = nullptr;
    MatchCameraContainer* rig = nullptr;
    MatchCameraManager* camera = nullptr;
    Engine::GameObject* player = nullptr;
    std::vector<glm::vec2> shots;
};

TEST_F(SticksInWindowTest, AnIdleStickIsDrawnAtAQuarterOpacity) {
    runtime.StepFrames(2);
    const glm::vec2 centre = regular->CenterPosition();
    // On the ring, clear of the knob; and the same height left of the stick, where nothing is drawn.
    const int ring = Brightness(int(centre.x + 45.0f), int(centre.y));
    const int background = Brightness(int(centre.x - 150.0f), int(centre.y));
    // White drawn at opacity a over a background b gives b + a * (255 - b), so the gain is a *
    // (255 - b). For a background of 55 that is 0.25 * 200 = 50, and 38 to 62 passes.
    EXPECT_NEAR(ring - background, 0.25 * (255 - background), 12.0);
}

TEST_F(SticksInWindowTest, OnAFlippedArenaAClickRightOfThePlayerFiresRightOnScreen) {
    // Camera and stick are flipped together. With only one of them turned, a click on the right
    // would come out as a shot to the left on screen.
    camera->SetIsArenaFlipped(true);
    regular->SetFlipped();
    runtime.Step();
    // Measured after the step above, so the point is taken from the flipped view.
    const glm::vec2 at = ScreenOf(player->GetTransform().Position()) + glm::vec2(200.0f, 0.0f);
    // The pointer is moved there before the press. A screen y of 100 becomes 360 - 100 = 260 in
    // the window.
    PushMotion(int(at.x), H - int(at.y));
    PushButton(true, int(at.x), H - int(at.y));
    runtime.StepFrames(5);
    PushButton(false, int(at.x), H - int(at.y));
    runtime.StepFrames(3);
    ASSERT_EQ(shots.size(), 1u);
    const glm::vec3 origin = player->GetTransform().Position();
    // The stick's vertical axis maps to world z. Projecting the shot back through the camera
    // judges it as the player sees it: in the half-turned view a shot of about (-1, 0) points
    // right.
    const glm::vec2 onScreen = ScreenOf(origin + glm::vec3(shots[0].x, 0.0f, shots[0].y) * 3.0f) - ScreenOf(origin);
    // The x of a unit vector is the cosine of its angle to screen right, so 0.99 allows about 8
    // degrees.
    EXPECT_GT(glm::normalize(onScreen).x, 0.99f);
}

}  // namespace
}  // namespace Ruvo::Match::Testing

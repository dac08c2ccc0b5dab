/*
 * Installs the match controls twice over an existing scene hook, then runs the hooks to see that
 * they reach real objects. The scene hook must build one camera and still call the hook it
 * wrapped. An overlay with three sticks is then registered as the match UI, after which flipping
 * the view has to turn the camera and the sticks, and resetting touches has to empty the touch
 * manager.
 */
#include "match/client/input/MatchControlsInstall.h"

#include <gtest/gtest.h>

#include "contracts/matchclient/IMatchCameraManager.h"
#include "contracts/matchclient/IMatchUI.h"
#include "contracts/matchclient/JoystickTemplates.h"
#include "contracts/matchclient/MatchClientHooks.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "match/client/camera/MatchCameraContainer.h"
#include "match/client/camera/MatchCameraManager.h"
#include "match/client/input/RuvoJoystick.h"
#include "match/client/input/UserTouchManager.h"
#include "match/core/MatchScene.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Match::Testing {
namespace {

// The overlay as the installed pieces find it: its three sticks from the registered templates.
class Overlay : public IMatchUI {
public:
    // The order of the names matters: the accessors below return the sticks by index 0, 1 and 2.
    explicit Overlay(Engine::GameObject& canvas) {
        for (const char* name : {JoystickTemplates::Movement, JoystickTemplates::RegularAttack, JoystickTemplates::SuperShot})
            sticks.push_back(Engine::SceneManager::Instantiate(name, &canvas)->GetComponentInChildren<RuvoJoystick>());
    }
    IRuvoJoystick* MovementJoystick() override { return sticks[0]; }
    IRuvoJoystick* RegularAttackJoystick() override { return sticks[1]; }
    IRuvoJoystick* SuperShotJoystick() override { return sticks[2]; }
    std::vector<RuvoJoystick*> sticks;
};

class MatchControlsInstallTest : public ::testing::Test {
protected:
    // These hooks and instances are global and outlive the test. Without this cleanup a later test
    // would meet a pointer to the destroyed overlay, or a scene hook whose lambda refers to a dead
    // local counter.
    ~MatchControlsInstallTest() override {
        IMatchUI::Install(nullptr);
        IMatchCameraManager::Install(nullptr);
        MatchScene::AddSceneComponents = saved;
        MatchClientHooks::ResetTouches = [] {};
        MatchClientHooks::FlipLocalPlayerView = [] {};
    }
    Engine::Testing::TestRuntime rt;
    std::function<void(Engine::GameObject&)> saved = MatchScene::AddSceneComponents;
};

TEST_F(MatchControlsInstallTest, InstallingTwiceAddsOneCameraAndTheHooksReachTheRealPieces) {
    int composed = 0;
    // Set before installing, so that the installer has an earlier hook to keep. A second install
    // that wrapped the first again would show up below as a second camera.
    MatchScene::AddSceneComponents = [&](Engine::GameObject&) { ++composed; };
    InstallMatchControls();
    InstallMatchControls();
    ASSERT_NE(UserTouchManager::Instance(), nullptr);

    Engine::GameObject* root = Engine::GameObject::Create("MatchManager");
    MatchScene::AddSceneComponents(*root);
    EXPECT_EQ(composed, 1) << "the composition's own components come first, once";
    const auto cameras = root->GetComponentsInChildren<MatchCameraManager>();
    ASSERT_EQ(cameras.size(), 1u);
    EXPECT_EQ(IMatchCameraManager::Instance(), cameras[0]);

    Engine::GameObject* canvas = Engine::GameObject::Create("Canvas");
    canvas->AddComponent<Engine::UI::Canvas>();
    Overlay overlay(*canvas);
    IMatchUI::Install(&overlay);
    // Creating the sticks was enough to register them with the touch manager; nothing here adds
    // them by hand.
    ASSERT_EQ(UserTouchManager::Entities().size(), 3u);
    // The super stick (highest priority) is offered touches first.
    EXPECT_EQ(UserTouchManager::Entities().front(), overlay.sticks[2]);

    MatchClientHooks::FlipLocalPlayerView();
    EXPECT_TRUE(cameras[0]->IsArenaFlipped());
    for (RuvoJoystick* stick : overlay.sticks) EXPECT_TRUE(stick->IsFlipped());

    MatchClientHooks::ResetTouches();
    EXPECT_TRUE(UserTouchManager::Entities().empty());
}

}  // namespace
}  // namespace Ruvo::Match::Testing

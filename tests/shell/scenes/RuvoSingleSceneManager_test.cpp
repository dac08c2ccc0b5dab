/*
 * Checks how a scene manager and the lobby blocker pass a camera to UI canvases. The tests build
 * bare game objects through the shell fixture, call the camera methods directly and read the
 * result back from the canvases.
 */
#include "shell/scenes/RuvoSingleSceneManager.h"

#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/ui/Canvas.h"
#include "shell/scenes/LobbyUIBlocker.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

class ScreenBaseTest : public ::testing::Test, public ShellTesting::ShellFixture {};

TEST_F(ScreenBaseTest, CanvasesTakeTheCameraAtPlaneDistance85) {
    auto* camera = Engine::GameObject::Create("Camera")->AddComponent<Engine::Camera>();
    auto* root = Engine::GameObject::Create("Root")->AddComponent<Ruvo::Helpers::RootSceneManager>();
    EXPECT_EQ(root->SceneName(), "Root");
    root->ApplyCameraToCanvases(camera);  // no canvases: nothing happens
    auto* a = Engine::GameObject::Create("A")->AddComponent<Engine::UI::Canvas>();
    auto* b = Engine::GameObject::Create("B")->AddComponent<Engine::UI::Canvas>();
    // The list is filled by hand. The call above ran while it was empty, so the camera that a and
    // b now show comes from the second call.
    root->_canvases = {Engine::Handle<Engine::UI::Canvas>(a), Engine::Handle<Engine::UI::Canvas>(b)};
    root->ApplyCameraToCanvases(camera);
    for (auto* canvas : {a, b}) {
        EXPECT_EQ(canvas->WorldCamera(), camera);
        EXPECT_FLOAT_EQ(canvas->PlaneDistance(), 85.0f);
    }
}

TEST_F(ScreenBaseTest, TheBlockerStartsOffAndDrawsAboveTheScreens) {
    auto* object = Engine::GameObject::Create("Blocker");
    auto* canvas = object->AddComponent<Engine::UI::Canvas>();
    // The blocker picks up the canvas on its own object, and adding it is enough to switch that
    // object off, without a frame step.
    auto* blocker = object->AddComponent<Ruvo::UI::LobbyUIBlocker>();
    EXPECT_FALSE(object->ActiveSelf());
    EXPECT_EQ(blocker->GetCanvas(), canvas);
    auto* camera = Engine::GameObject::Create("Camera")->AddComponent<Engine::Camera>();
    blocker->ApplyCamera(camera);
    EXPECT_EQ(canvas->WorldCamera(), camera);
    EXPECT_FLOAT_EQ(canvas->PlaneDistance(), 90.0f);
    EXPECT_EQ(canvas->SortingOrder(), 100);
    blocker->SetEnabled(true);
    EXPECT_TRUE(object->ActiveSelf());
}

}  // namespace

#pragma once
// A client frame loop with scripted fingers, the touch manager's instance and a screen-space
// canvas of 1280 x 720 to put controls on.
#include <memory>

#include <gtest/gtest.h>

#include "engine/camera/Screen.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "match/client/input/UserTouchManager.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Match::Testing {

class InputFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Screen::SetResolution(1280, 720);
        input = std::make_unique<Engine::InputSystem>(source, false);
        Engine::GameObject::Create("TouchManager")->AddComponent<UserTouchManager>();
        canvasObject = Engine::GameObject::Create("Canvas");
        canvasObject->AddComponent<Engine::UI::Canvas>();
        raycaster = canvasObject->AddComponent<Engine::UI::GraphicRaycaster>();
        UserTouchManager::Instance()->AssignGraphicRaycaster(raycaster);
        rt.Step();
    }
    void TearDown() override { input.reset(); }

    // Puts fingers down (or moves them) and runs a frame.
    void Frame() { rt.Step(); }

    Engine::Testing::TestRuntime rt;
    std::shared_ptr<Engine::ScriptedInputSource> source = std::make_shared<Engine::ScriptedInputSource>();
    std::unique_ptr<Engine::InputSystem> input;
    Engine::GameObject* canvasObject = nullptr;
    Engine::UI::GraphicRaycaster* raycaster = nullptr;
};

}  // namespace Ruvo::Match::Testing

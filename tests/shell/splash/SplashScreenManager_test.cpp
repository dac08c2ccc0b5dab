/*
 * Runs the splash screen through its life on stepped time: start, play, early end, waiting
 * callers, duplicates and the dedicated server. MakeSplash wires the component to an animator and
 * a canvas, and a frame step then lets it start and become Main. PlaySplash returns a promise that
 * the tests follow while they step time or feed scripted input.
 */
#include "shell/splash/SplashScreenManager.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

class SplashTest : public ::testing::Test, public ShellTesting::ShellFixture {
protected:
    // Fields are filled after AddComponent but before the caller's first step, so the component
    // starts with its handles and time in place. The canvas sits on a child object, so hiding it
    // leaves the splash object itself active.
    SplashScreenManager* MakeSplash(float seconds = 3.0f) {
        auto* object = Engine::GameObject::Create("Splash");
        auto* splash = object->AddComponent<SplashScreenManager>();
        animator = object->AddComponent<Engine::Animator>();
        auto* canvasObject = Engine::GameObject::Create("SplashCanvas", object);
        canvas = canvasObject->AddComponent<Engine::UI::Canvas>();
        splash->_splashAnimator = Engine::Handle<Engine::Animator>(animator);
        splash->_splashCanvas = Engine::Handle<Engine::UI::Canvas>(canvas);
        splash->_timeToSplash = seconds;
        return splash;
    }
    Engine::Animator* animator = nullptr;
    Engine::UI::Canvas* canvas = nullptr;
    Engine::ScopedLogCapture log;
};

TEST_F(SplashTest, PlaysForItsTimeThenHidesTheCanvas) {
    auto* splash = MakeSplash(3.0f);
    Rt().Step(0.1);
    ASSERT_EQ(SplashScreenManager::Main(), splash);
    auto end = splash->PlaySplash();
    EXPECT_EQ(animator->TriggerCount("Play"), 1);
    // 29 steps of 0.1 s make 2.9 s, just short of the 3 s. The two later steps bring 3.1 s, so a
    // rounding error in the summed time cannot leave the promise pending.
    for (int i = 0; i < 29; ++i) Rt().Step(0.1);
    EXPECT_TRUE(end.IsPending());
    EXPECT_TRUE(canvas->GetGameObject().ActiveSelf());
    Rt().Step(0.1);
    Rt().Step(0.1);
    EXPECT_TRUE(end.IsResolved());
    EXPECT_FALSE(canvas->GetGameObject().ActiveSelf());
}

TEST_F(SplashTest, AFingerOnTheScreenOrAZeroTimeEndsItAtOnce) {
    auto source = std::make_shared<Engine::ScriptedInputSource>();
    Engine::InputSystem input(source, false);
    auto* splash = MakeSplash(3.0f);
    source->SetMouseButton(0, true);
    Rt().Step();
    auto end = splash->PlaySplash();
    EXPECT_TRUE(end.IsResolved());
    EXPECT_EQ(animator->TriggerCount("Play"), 1);
    EXPECT_FALSE(canvas->GetGameObject().ActiveSelf());

    // The finger is lifted and the canvas shown again, so the zero time alone can end this second
    // play.
    source->SetMouseButton(0, false);
    Rt().Step();
    canvas->GetGameObject().SetActive(true);
    splash->_timeToSplash = 0.0f;
    EXPECT_TRUE(splash->PlaySplash().IsResolved());
}

TEST_F(SplashTest, AlertWhenInitializedWaitsForTheComponent) {
    Engine::Promise<void> ready;
    SplashScreenManager::AlertWhenInitialized(ready);
    Rt().StepFrames(3);
    EXPECT_TRUE(ready.IsPending());
    MakeSplash();
    Rt().Step();  // the component starts
    Rt().Step();
    EXPECT_TRUE(ready.IsResolved());
    Engine::Promise<void> now;
    SplashScreenManager::AlertWhenInitialized(now);
    EXPECT_TRUE(now.IsResolved());
}

TEST_F(SplashTest, ADuplicateDestroysItself) {
    auto* first = MakeSplash();
    Rt().Step();
    MakeSplash();
    // The first one became Main in its own step, so it is the later one that goes.
    Rt().Step();
    EXPECT_TRUE(log.Contains("Duplicate SplashScreenManager, should only be one - destroying self"));
    EXPECT_EQ(SplashScreenManager::Main(), first);
}

TEST_F(SplashTest, NoneOnTheDedicatedServer) {
    Engine::Application::SetCommandLineArgs({"--port", "1"});
    MakeSplash();
    Rt().Step();
    EXPECT_TRUE(log.Contains("Destroying SplashScreenManager"));
    EXPECT_EQ(SplashScreenManager::Main(), nullptr);
}

}  // namespace

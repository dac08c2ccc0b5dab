/*
 * Tests two waiting indicators on stepped time: a looping bar whose ring scales in and out, and a
 * loading screen built from a template on first use. For the bar, MakeBar builds an object and
 * wakes it, then the tests call Show and Hide and step the clock to check touch blocking, scale,
 * shade and fill. Touch blocking changes at the call itself, while the visible part follows later.
 * The loading screen is reached through static calls that share one current instance.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "shell/ui/EndlessLoadingBarController.h"
#include "shell/ui/GenericLoadingScreen.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

using Ruvo::UI::EndlessLoadingBarController;
using Ruvo::UI::GenericLoadingScreen;

class EndlessLoadingBarTest : public ::testing::Test, public ShellTesting::ShellFixture {
protected:
    // enabledOnAwake decides whether the bar is already shown when this returns. mono makes it
    // claim the global instance while waking, so neither needs a frame step.
    EndlessLoadingBarController* MakeBar(bool enabledOnAwake = false, bool mono = false) {
        // Fields are set before the object wakes, as a scene's content does.
        auto* object = Engine::GameObject::Create("Bar");
        object->SetActive(false);
        auto* bar = object->AddComponent<EndlessLoadingBarController>();
        auto* ring = Engine::GameObject::Create("Ring", object);
        bar->_transformToScale = Engine::Handle<Engine::GameObject>(ring);
        auto* shade = Engine::GameObject::Create("Shade", object)->AddComponent<Engine::UI::Image>();
        bar->_imageTofade = Engine::Handle<Engine::UI::Image>(shade);
        for (int i = 0; i < 2; ++i)
            bar->_fillImages.emplace_back(
                Engine::GameObject::Create("Fill", ring)->AddComponent<Engine::UI::Image>());
        // There are as many curves as fill images. The first peaks at 0.5, which is what the fill
        // test below samples from the first image.
        bar->_easeCurves = {Engine::AnimationCurve::Linear(0, 0, 1, 0.5f), Engine::AnimationCurve::Linear(0, 0, 1, 1)};
        bar->_isEnabledOnAwake = enabledOnAwake;
        bar->_isMonoInstance = mono;
        object->SetActive(true);  // wakes
        return bar;
    }
    // The 1e-9 margin stops a rounding error in the summed steps from adding one more: 0.3 s at
    // 0.05 s is meant to be six steps, even if the sum ends a hair under 0.3.
    void StepSeconds(double seconds, double dt = 0.05) {
        for (double t = 0; t < seconds - 1e-9; t += dt) Rt().Step(dt);
    }
    Engine::ScopedLogCapture log;
};

TEST_F(EndlessLoadingBarTest, StartsHiddenOrShownAsConfigured) {
    auto* hidden = MakeBar(false);
    EXPECT_FALSE(hidden->GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(hidden->ScaleX(), 0.0f);
    EXPECT_FALSE(hidden->BlocksTouches());
    auto* shown = MakeBar(true);
    EXPECT_TRUE(shown->GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(shown->ScaleX(), 1.0f);
    EXPECT_TRUE(shown->BlocksTouches());
    EXPECT_FLOAT_EQ(shown->_imageTofade.Get()->GetColor().a, 0.75f);
}

TEST_F(EndlessLoadingBarTest, AQuickWaitShowsNothing) {
    auto* bar = MakeBar();
    Rt().Step();
    bar->Show(0.6f);
    EXPECT_TRUE(bar->BlocksTouches());
    bool everShown = false;
    for (int i = 0; i < 6; ++i) {
        Rt().Step(0.05);
        everShown |= bar->GetGameObject().ActiveSelf();
    }
    bar->Hide(true);
    EXPECT_FALSE(bar->BlocksTouches());
    for (int i = 0; i < 40; ++i) {
        Rt().Step(0.05);
        // After the hide, an active object counts as shown when its scale is above zero, so one
        // that is on for an empty shrink passes. The 40 steps cover 2 s, well beyond the 0.6 s
        // wait.
        everShown |= bar->GetGameObject().ActiveSelf() && bar->ScaleX() > 0;
    }
    EXPECT_FALSE(everShown);
    EXPECT_FALSE(bar->GetGameObject().ActiveSelf());
}

TEST_F(EndlessLoadingBarTest, AHideWithinTheMinimumTimeShrinksWhenItEnds) {
    auto* bar = MakeBar();
    Rt().Step();
    bar->Show(0.6f);
    StepSeconds(0.3);
    bar->Hide(false);
    EXPECT_FALSE(bar->BlocksTouches());  // released at once
    // This brings the time to 0.5 s since the show, before the 0.6 s minimum. The next 0.3 s lead
    // to 0.8 s, past it.
    StepSeconds(0.2);
    EXPECT_FALSE(bar->GetGameObject().ActiveSelf());
    StepSeconds(0.3);
    // The shrink ran at 0.6 s and took no time, since the ring was at zero at the hide call.
    EXPECT_FALSE(bar->GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(bar->ScaleX(), 0.0f);
}

TEST_F(EndlessLoadingBarTest, ShownThenHiddenShrinksOverTheHideDuration) {
    auto* bar = MakeBar();
    Rt().Step();
    bar->Show(0.6f);
    StepSeconds(2.0);
    EXPECT_TRUE(bar->GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(bar->ScaleX(), 1.0f);
    EXPECT_NEAR(bar->_imageTofade.Get()->GetColor().a, 0.75f, 1e-4);
    bar->Hide(false);
    // Half of the hide time: the shrink lasts 0.4 s, so the scale is about 0.866 here, and the
    // further 0.25 s pass its end.
    StepSeconds(0.2);
    EXPECT_TRUE(bar->GetGameObject().ActiveSelf());
    // InCirc: half way through, the ring has shrunk by 1 - sqrt(1 - 0.25).
    EXPECT_NEAR(bar->ScaleX(), std::sqrt(1.0f - 0.25f), 0.02f);
    StepSeconds(0.25);
    EXPECT_FALSE(bar->GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(bar->ScaleX(), 0.0f);
}

TEST_F(EndlessLoadingBarTest, ANewShowReplacesAHideThatWaitsForTheMinimumTime) {
    auto* bar = MakeBar();
    Rt().Step();
    bar->Show(0.0f);
    StepSeconds(0.2);
    bar->Hide(false);  // waits until 0.6 s after the show
    bar->Show(0.0f);
    // The old hide would have fallen due 0.4 s into this wait. 1.5 s goes far beyond that, so a
    // hide left over from before the second show would be seen here.
    StepSeconds(1.5);
    EXPECT_TRUE(bar->GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(bar->ScaleX(), 1.0f);
}

TEST_F(EndlessLoadingBarTest, TheRingGrowsClockwiseAndEmptiesCounterClockwise) {
    auto* bar = MakeBar(true);
    struct Sample {
        double time;
        bool clockwise;
        float firstFill;
    };
    // First image: curve 0..0.5 over 0..1; phase 2 s.
    const Sample samples[] = {{0.25, true, 0.125f}, {0.5, true, 0.25f}, {1.25, false, 0.375f}, {1.5, false, 0.25f}};
    double now = 0;
    for (const auto& s : samples) {
        // Steps are the gaps between samples, so the clock lands on the sample times. In the first
        // second the fill is half the time, 0.25 s giving 0.125. In the next it runs back, 1.25 s
        // giving 0.5 * (1 - 0.25) = 0.375.
        Rt().Step(s.time - now);
        now = s.time;
        ASSERT_NEAR(Engine::Time::GameTime(), s.time, 1e-9);
        auto* fill = bar->_fillImages[0].Get();
        EXPECT_EQ(fill->FillClockwise(), s.clockwise) << s.time;
        EXPECT_NEAR(fill->FillAmount(), s.firstFill, 1e-4) << s.time;
    }
}

TEST_F(EndlessLoadingBarTest, OneGlobalBarServesTheOverlayLoader) {
    auto* first = MakeBar(false, true);
    EXPECT_EQ(EndlessLoadingBarController::Instance(), first);
    // A second claim is refused and logged while the first bar stays the instance, so the overlay
    // calls below reach the first.
    MakeBar(false, true);
    EXPECT_TRUE(log.Contains("Cannot create more than one mini instance of this class!"));
    EXPECT_EQ(EndlessLoadingBarController::Instance(), first);
    Ruvo::Helpers::RuvoScenesManager::ShowOverlayLoader();
    EXPECT_TRUE(log.Contains("Showing load overlay..."));
    EXPECT_TRUE(first->BlocksTouches());
    Ruvo::Helpers::RuvoScenesManager::HideOverlayLoader();
    EXPECT_TRUE(log.Contains("Hiding load overlay..."));
    EXPECT_FALSE(first->BlocksTouches());
}

class GenericLoadingScreenTest : public ::testing::Test, public ShellTesting::ShellFixture {
protected:
    void SetUp() override {
        // The static calls build the screen from this template when none exists. The container
        // holds both backgrounds and starts off, so a fresh copy is hidden until Show.
        Engine::SceneManager::RegisterTemplate(GenericLoadingScreen::TEMPLATE_PATH, [](Engine::GameObject& o) {
            auto* screen = o.AddComponent<GenericLoadingScreen>();
            auto* container = Engine::GameObject::Create("Container", &o);
            container->SetActive(false);
            screen->_container = Engine::Handle<Engine::GameObject>(container);
            screen->_regularBackgroundContainer =
                Engine::Handle<Engine::GameObject>(Engine::GameObject::Create("Regular", container));
            screen->_tournamentsBackgroundContainer =
                Engine::Handle<Engine::GameObject>(Engine::GameObject::Create("Tournament", container));
        });
    }
    Engine::ScopedLogCapture log;
};

TEST_F(GenericLoadingScreenTest, HideBeforeShowCreatesItHidden) {
    GenericLoadingScreen::Hide();
    ASSERT_NE(GenericLoadingScreen::Current(), nullptr);
    EXPECT_FALSE(GenericLoadingScreen::IsShown());
    GenericLoadingScreen::Show();
    EXPECT_TRUE(GenericLoadingScreen::IsShown());
    EXPECT_TRUE(GenericLoadingScreen::Current()->_regularBackgroundContainer.Get()->ActiveSelf());
    EXPECT_FALSE(GenericLoadingScreen::Current()->_tournamentsBackgroundContainer.Get()->ActiveSelf());
    TournamentContext::SetTournamentContext(true);
    // The background is picked at the time of the call, so a second Show while the screen is up is
    // enough to swap it after the context changes.
    GenericLoadingScreen::Show();
    EXPECT_FALSE(GenericLoadingScreen::Current()->_regularBackgroundContainer.Get()->ActiveSelf());
    EXPECT_TRUE(GenericLoadingScreen::Current()->_tournamentsBackgroundContainer.Get()->ActiveSelf());
}

TEST_F(GenericLoadingScreenTest, OnlyOneCopyAndNoneOnTheServer) {
    GenericLoadingScreen::Show();
    auto* first = GenericLoadingScreen::Current();
    Engine::SceneManager::Instantiate(GenericLoadingScreen::TEMPLATE_PATH);
    EXPECT_TRUE(log.Contains("Destroying GenericLoadingScreen"));
    EXPECT_EQ(GenericLoadingScreen::Current(), first);
}

TEST_F(GenericLoadingScreenTest, NoneOnTheDedicatedServer) {
    Engine::Application::SetCommandLineArgs({"--port", "7000"});
    GenericLoadingScreen::Show();
    EXPECT_TRUE(log.Contains("Destroying GenericLoadingScreen"));
}

}  // namespace

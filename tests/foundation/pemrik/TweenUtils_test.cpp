/*
 * Steps a test runtime through exact frame times and compares what the tween helpers report, move
 * or resolve after each step. The timer tests attach listeners to a TweenPromise and check the
 * progress values and the settling frame. The scroll tests watch a real scroll view, and the popup
 * tests watch a transform's scale and a canvas group's alpha. Nothing advances between steps, so a
 * value read right after a call shows what that call did by itself. Several tests also pin down
 * which promises stay pending when their owner or target goes away or a later animation takes
 * over.
 */
#include "foundation/pemrik/TweenUtils.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/curves/Easing.h"
#include "tests/engine/ui/UiTestScene.h"
#include "tests/foundation/pemrik/PromiseTestHelpers.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;
using FoundationTesting::Outcome;
using Pemrik::TWeener::TweenPromise;
using Pemrik::TWeener::TweenUtils;

namespace {

struct Host : Component {};

// Records every reported progress and the frame at which the timer resolved.
struct Recorder {
    std::vector<float> reports;
    // Stays at -1 until the continuation runs, which no real frame number can be mistaken for.
    int64_t resolvedFrame = -1;
    // Both callbacks capture this, so the recorder has to stay where it is for as long as frames
    // can still step the timer.
    void Attach(TweenPromise& t) {
        t.Update([this](float p) { reports.push_back(p); });
        t.Then([this] { resolvedFrame = Time::FrameCount(); });
    }
};

class TweenUtilsTest : public ::testing::Test {
protected:
    Testing::TestRuntime rt;
};

// Each frame reports the time elapsed before it and only then adds its own delta. With a duration
// of 1 and steps of 0.25 the fourth frame therefore reports 0.75 and resolves, and a progress of 1
// is never reported. Listeners that need the end value must use the continuation. The two extra
// steps show that nothing is reported after settling.
TEST_F(TweenUtilsTest, TimerReportsLinearProgressAndResolvesWhenTheTimeIsUp) {
    TweenPromise timer = TweenUtils::Timer(1.0f);
    Recorder r;
    r.Attach(timer);
    rt.StepFrames(3, 0.25);
    EXPECT_TRUE(timer.IsPending());
    rt.Step(0.25);
    EXPECT_EQ(r.reports, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(r.resolvedFrame, 4);
    rt.StepFrames(2, 0.25);
    EXPECT_EQ(r.reports.size(), 4u);
}

// A zero or negative duration still waits for one frame, so a caller has time to attach listeners
// before the single report of 0. The runtime is shared by both rounds, which is why the expected
// frame is counted from startFrame.
TEST_F(TweenUtilsTest, TimerWithoutDurationReportsZeroOnceAtTheNextFrame) {
    for (float duration : {0.0f, -1.0f}) {
        SCOPED_TRACE(duration);
        const int64_t startFrame = Time::FrameCount();
        TweenPromise timer = TweenUtils::Timer(duration);
        Recorder r;
        r.Attach(timer);
        EXPECT_TRUE(timer.IsPending());
        rt.Step(0.25);
        EXPECT_EQ(r.reports, std::vector<float>{0.0f});
        EXPECT_EQ(r.resolvedFrame, startFrame + 1);
    }
}

// Stop only asks the timer to end: it is still pending right after the call. The next frame
// reports 0.5 / 10 = 0.05 as usual and then resolves, long before the ten seconds are over.
TEST_F(TweenUtilsTest, StopResolvesAfterOneMoreReport) {
    TweenPromise timer = TweenUtils::Timer(10.0f);
    Recorder r;
    r.Attach(timer);
    rt.StepFrames(2, 0.25);
    timer.Stop();
    EXPECT_TRUE(timer.IsPending());
    rt.Step(0.25);
    EXPECT_EQ(r.reports, (std::vector<float>{0.0f, 0.025f, 0.05f}));
    EXPECT_EQ(Outcome(timer), "resolved");
}

// A listener that returns bool acts as a validator, one that returns nothing merely listens. The
// third report is 0.5 / 10 = 0.05, which is not below 0.05, so the first validator fails. The
// second validator and the plain listener do not hear that value, and their lists end at 0.025.
TEST_F(TweenUtilsTest, FailingValidatorResolvesAtOnceAndSilencesThatReport) {
    TweenPromise timer = TweenUtils::Timer(10.0f);
    std::vector<float> validated;
    std::vector<float> actions;
    std::vector<float> laterValidator;
    timer.Update([&](float p) {
        validated.push_back(p);
        return p < 0.05f;
    });
    timer.Update([&](float p) { laterValidator.push_back(p); return true; });
    timer.Update([&](float p) { actions.push_back(p); });
    const size_t routinesBefore = Routines::RunningCount();
    rt.StepFrames(3, 0.25);
    EXPECT_EQ(Outcome(timer), "resolved");
    EXPECT_EQ(validated, (std::vector<float>{0.0f, 0.025f, 0.05f}));
    EXPECT_EQ(laterValidator, (std::vector<float>{0.0f, 0.025f}));
    EXPECT_EQ(actions, (std::vector<float>{0.0f, 0.025f}));
    // The timer's routine has ended within the same step and is not left running for a promise
    // that is already settled.
    EXPECT_EQ(Routines::RunningCount(), routinesBefore - 1);
}

// The timer depends on the component it was given. Once that object is inactive, eight steps of
// 0.25 cover twice the duration without a report or a resolution, so code waiting on such a
// promise may wait forever.
TEST_F(TweenUtilsTest, TimerOnADeactivatedOwnerStaysPendingAndSilent) {
    GameObject* object = GameObject::Create("Owner");
    TweenPromise timer = TweenUtils::Timer(1.0f, object->AddComponent<Host>());
    Recorder r;
    r.Attach(timer);
    rt.Step(0.25);
    object->SetActive(false);
    rt.StepFrames(8, 0.25);
    EXPECT_TRUE(timer.IsPending());
    EXPECT_EQ(r.reports, std::vector<float>{0.0f});
}

// A time scale of 0 does not stop the reports: each frame still sends one, with the progress
// unchanged at 0. After the scale is back at 1, two steps of 0.25 make up the full 0.5.
TEST_F(TweenUtilsTest, PausedGameTimeHoldsTheTimer) {
    TweenPromise timer = TweenUtils::Timer(0.5f);
    Recorder r;
    r.Attach(timer);
    Time::SetTimeScale(0.0f);
    rt.StepFrames(4, 0.25);
    EXPECT_EQ(r.reports, (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));
    Time::SetTimeScale(1.0f);
    rt.StepFrames(2, 0.25);
    EXPECT_EQ(Outcome(timer), "resolved");
}

// quadIn squares the linear progress: 0.25 gives 0.0625, 0.5 gives 0.25 and 0.75 gives 0.5625. As
// with the plain timer, the final value of 1 is not reported.
TEST_F(TweenUtilsTest, EasePromiseReportsTheEasedProgress) {
    TweenPromise eased = TweenUtils::EasePromise(1.0f, &Korvel::TWeener::Easing::quadIn);
    Recorder r;
    r.Attach(eased);
    rt.StepFrames(4, 0.25);
    EXPECT_EQ(r.reports, (std::vector<float>{0.0f, 0.0625f, 0.25f, 0.5625f}));
    EXPECT_EQ(Outcome(eased), "resolved");
}

// The steps after the rejection cover the whole duration, yet the timer neither reports again nor
// replaces the caller's rejection with its own resolution.
TEST_F(TweenUtilsTest, TimerSettledElsewhereEndsWithoutTouchingIt) {
    TweenPromise timer = TweenUtils::Timer(1.0f);
    Recorder r;
    r.Attach(timer);
    rt.Step(0.25);
    ScopedLogCapture quiet;  // the recorder's continuation is rejected too
    timer.Reject("cancelled by caller");
    rt.StepFrames(4, 0.25);
    EXPECT_EQ(r.reports, std::vector<float>{0.0f});
    EXPECT_EQ(Outcome(timer), "rejected: cancelled by caller");
}

// The inner listener is added while progress 0 is being reported and must not be called for it.
// Its first value is the 0.25 of the second frame.
TEST_F(TweenUtilsTest, ListenerAddedDuringAReportFirstHearsTheNextOne) {
    TweenPromise timer = TweenUtils::Timer(1.0f);
    std::vector<float> late;
    bool added = false;
    timer.Update([&](float) {
        // Without this guard every report would add one more listener.
        if (added) return;
        added = true;
        timer.Update([&](float p) { late.push_back(p); });
    });
    rt.StepFrames(2, 0.25);
    EXPECT_EQ(late, std::vector<float>{0.25f});
}

// The constructor has to call the given function before it returns, because resolve is invoked
// straight afterwards and would otherwise still be empty.
TEST_F(TweenUtilsTest, ResolverConstructorHandsOutTheSettleCallbacks) {
    std::function<void()> resolve;
    TweenPromise tween([&](std::function<void()> res, std::function<void(Error)>) { resolve = std::move(res); });
    EXPECT_TRUE(tween.IsPending());
    resolve();
    EXPECT_EQ(Outcome(tween.AsPromise()), "resolved");
}

}  // namespace

using namespace Engine;
using namespace Engine::UI;
using FoundationTesting::Outcome;
using Pemrik::TWeener::TweenUtils;

namespace {

// A 400-wide view over a 1200-wide content: the horizontal position moves the content.
class ScrollToPositionTest : public Tests::UiTest {
protected:
    // The content is 800 wider than the view, so a normalized position of 0.75 means 600 units of
    // travel. Inertia is off and movement is clamped so that the view adds no motion of its own to
    // the positions the tests read.
    ScrollToPositionTest() {
        RectTransform* view = Box("view", Root(), {500, 500}, {400, 400});
        scroll = view->GetGameObject().AddComponent<ScrollRect>();
        scroll->SetMovementType(MovementType::Clamped);
        scroll->SetInertia(false);
        content = RectTransform::Of(CreateUIObject("content", &view->GetGameObject()));
        content->SetAnchors({0, 1}, {0, 1});
        content->SetPivot({0, 1});
        content->SetSizeDelta({1200, 400});
        scroll->SetContent(content);
        scroll->SetHorizontalNormalizedPosition(0.0f);
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

// Zero and negative durations take the same path: the position is set and the promise resolved
// before the call returns, without a frame. The position goes back to 0 in each round, or the
// second would pass without moving anything.
TEST_F(ScrollToPositionTest, WithoutADurationSetsTheTargetAndResolvesInsideTheCall) {
    for (float duration : {0.0f, -1.0f}) {
        SCOPED_TRACE(duration);
        scroll->SetHorizontalNormalizedPosition(0.0f);
        Promise<void> done = TweenUtils::ScrollToPositionPromise(scroll, 0.75f, duration);
        EXPECT_EQ(Outcome(done), "resolved");
        EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0.75f);
    }
}

// The call itself moves nothing, and the first step already shows eased progress. At s = 0.25 the
// curve gives 0.1875 - 0.03125 = 0.15625, so the position is 0.2 + 0.4 * 0.15625 = 0.2625.
// Positions on the way are compared with a tolerance, the last one as the target itself.
TEST_F(ScrollToPositionTest, EasesInAndOutOverGameTimeAndEndsExactlyOnTheTarget) {
    scroll->SetHorizontalNormalizedPosition(0.2f);
    Promise<void> done = TweenUtils::ScrollToPositionPromise(scroll, 0.6f, 1.0f);
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.2f, 1e-4f);
    // 3s² - 2s³ at s = 0.25, 0.5, 0.75 of the way from 0.2 to 0.6.
    const float expected[] = {0.2f + 0.4f * 0.15625f, 0.4f, 0.2f + 0.4f * 0.84375f};
    for (float position : expected) {
        rt.Step(0.25);
        EXPECT_TRUE(done.IsPending());
        EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), position, 1e-4f);
    }
    rt.Step(0.25);
    EXPECT_EQ(Outcome(done), "resolved");
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0.6f);
}

// Six steps of 0.25 run well past the one-second duration after the view is destroyed. The promise
// is neither resolved nor rejected, so no continuation may be relied on for cleanup.
TEST_F(ScrollToPositionTest, RunsOnTheHiddenRunnerAndStopsSilentlyWhenTheViewGoes) {
    Promise<void> done = TweenUtils::ScrollToPositionPromise(scroll, 1.0f, 1.0f);
    rt.Step(0.25);
    Destroy(&scroll->GetGameObject());
    rt.StepFrames(6, 0.25);
    EXPECT_EQ(Outcome(done), "pending");
}

// The null view is reported by an exception from the call itself, not by a rejected promise.
TEST(ScrollToPositionArguments, NeedsAScrollView) {
    Testing::TestRuntime rt;
    EXPECT_THROW(TweenUtils::ScrollToPositionPromise(nullptr, 1.0f, 1.0f), std::invalid_argument);
}

struct Popup : RuvoSceneBehaviour {};

class PopupAnimationTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the runtime already exists when the popup object
    // is created.
    PopupAnimationTest() {
        GameObject* o = GameObject::Create("popup");
        popup = o->AddComponent<Popup>();
        group = o->AddComponent<CanvasGroup>();
    }
    Transform& Body() { return popup->GetTransform(); }
    // Reading x is enough because the tests set the same scale on all three axes.
    float Scale() { return Body().LocalScale().x; }

    Testing::TestRuntime rt;
    Popup* popup = nullptr;
    CanvasGroup* group = nullptr;
};

TEST_F(PopupAnimationTest, AnimateInStartsSmallAndTransparentAndResolvesWhenTheSequenceCompletes) {
    const struct {
        float duration;
        float startScale;
    } cases[] = {{TweenUtils::ANIMATION_DURATION, TweenUtils::START_SCALE_SIZE}, {0.5f, 0.4f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        // Scale 2 and alpha 0.3 are neither start nor end values, so the checks after the call
        // prove that AnimateIn overwrites both at once, before any frame.
        Body().SetLocalScale(glm::vec3(2.0f));
        group->SetAlpha(0.3f);
        Promise<void> shown = TweenUtils::AnimateIn(*popup, Body(), *group, c.duration, c.startScale);
        EXPECT_EQ(Body().LocalScale(), glm::vec3(c.startScale));
        EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);

        rt.Step(c.duration / 2);
        EXPECT_EQ(Outcome(shown), "pending");
        EXPECT_NEAR(group->Alpha(), 0.5f, 1e-4f);  // linear fade
        // Only the direction is checked halfway, since the scale, unlike the alpha, is not assumed
        // to be linear.
        EXPECT_GT(Scale(), c.startScale);

        rt.Step(c.duration / 2);
        EXPECT_EQ(Outcome(shown), "resolved");
        EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
        EXPECT_EQ(Body().LocalScale(), glm::vec3(1.0f));
    }
}

// Unlike AnimateIn, this keeps whatever scale and alpha it finds, so a half-shown popup does not
// jump. The defaults finish in two steps of 0.125: alpha goes from 0.8 through 0.4 to 0, and scale
// from 0.9 down to 0.7.
TEST_F(PopupAnimationTest, AnimateOutStartsFromTheCurrentValues) {
    Body().SetLocalScale(glm::vec3(0.9f));
    group->SetAlpha(0.8f);
    Promise<void> hidden = TweenUtils::AnimateOut(*popup, Body(), *group);
    EXPECT_FLOAT_EQ(Scale(), 0.9f);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.8f);

    rt.Step(0.125);
    EXPECT_NEAR(group->Alpha(), 0.4f, 1e-4f);
    EXPECT_LT(Scale(), 0.9f);
    EXPECT_GT(Scale(), 0.7f);
    rt.Step(0.125);
    EXPECT_EQ(Outcome(hidden), "resolved");
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(Scale(), 0.7f);
}

// Three animations compete for the same transform and group, and only the last may write to them.
// The second is replaced before it gets a single frame. The promises of both replaced animations
// stay pending, so their continuations do not run.
TEST_F(PopupAnimationTest, ALaterAnimationKillsTheEarlierOneWhosePromiseNeverResolves) {
    Promise<void> first = TweenUtils::AnimateIn(*popup, Body(), *group);
    rt.Step(0.125);
    Promise<void> second = TweenUtils::AnimateOut(*popup, Body(), *group);
    Promise<void> third = TweenUtils::AnimateIn(*popup, Body(), *group);
    rt.StepFrames(4, 0.125);
    EXPECT_EQ(Outcome(first), "pending");
    EXPECT_EQ(Outcome(second), "pending");
    EXPECT_EQ(Outcome(third), "resolved");
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(PopupAnimationTest, DestroyingTheTargetFreezesTheAnimationAndLeavesItsPromisePending) {
    Promise<void> shown = TweenUtils::AnimateIn(*popup, Body(), *group);
    rt.Step(0.125);
    Destroy(popup);
    // This short step lets the destruction take effect before alpha is sampled. Only the popup
    // component was destroyed, not its object, so the group can still be read.
    rt.Step(0.05);
    const float alpha = group->Alpha();
    rt.StepFrames(4, 0.125);
    EXPECT_EQ(Outcome(shown), "pending");
    EXPECT_FLOAT_EQ(group->Alpha(), alpha);
    EXPECT_LT(alpha, 1.0f);
}

}  // namespace

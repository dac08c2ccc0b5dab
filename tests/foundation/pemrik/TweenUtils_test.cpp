#include "foundation/pemrik/TweenUtils.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "foundation/curves/Easing.h"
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
    int64_t resolvedFrame = -1;
    void Attach(TweenPromise& t) {
        t.Update([this](float p) { reports.push_back(p); });
        t.Then([this] { resolvedFrame = Time::FrameCount(); });
    }
};

class TweenUtilsTest : public ::testing::Test {
protected:
    Testing::TestRuntime rt;
};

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
    EXPECT_EQ(Routines::RunningCount(), routinesBefore - 1);
}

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

TEST_F(TweenUtilsTest, EasePromiseReportsTheEasedProgress) {
    TweenPromise eased = TweenUtils::EasePromise(1.0f, &Korvel::TWeener::Easing::quadIn);
    Recorder r;
    r.Attach(eased);
    rt.StepFrames(4, 0.25);
    EXPECT_EQ(r.reports, (std::vector<float>{0.0f, 0.0625f, 0.25f, 0.5625f}));
    EXPECT_EQ(Outcome(eased), "resolved");
}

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

TEST_F(TweenUtilsTest, ListenerAddedDuringAReportFirstHearsTheNextOne) {
    TweenPromise timer = TweenUtils::Timer(1.0f);
    std::vector<float> late;
    bool added = false;
    timer.Update([&](float) {
        if (added) return;
        added = true;
        timer.Update([&](float p) { late.push_back(p); });
    });
    rt.StepFrames(2, 0.25);
    EXPECT_EQ(late, std::vector<float>{0.25f});
}

TEST_F(TweenUtilsTest, ResolverConstructorHandsOutTheSettleCallbacks) {
    std::function<void()> resolve;
    TweenPromise tween([&](std::function<void()> res, std::function<void(Error)>) { resolve = std::move(res); });
    EXPECT_TRUE(tween.IsPending());
    resolve();
    EXPECT_EQ(Outcome(tween.AsPromise()), "resolved");
}

}  // namespace

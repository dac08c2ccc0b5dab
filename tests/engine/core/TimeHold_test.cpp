#include "engine/core/TimeHold.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/FrameLoop.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/TimeMark.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;

namespace {

Routine WaitOneSecond(bool* done) {
    co_await WaitForSeconds{1.0f};
    *done = true;
}

}  // namespace

// While held, frames pass without game time: no fixed step, the game and mark clocks and a game
// time wait stand, real time runs on; nested holds keep it held until the last goes, and the
// time scale set meanwhile applies from the next frame after.
TEST(TimeHold, HeldFramesPassWithoutGameTimeUntilTheLastHoldGoes) {
    Testing::TestRuntime rt;
    Time::SetFixedDeltaTime(1.0f / 30.0f);
    int fixedSteps = 0;
    FrameLoop::AddHook(LoopPhase::FixedStepBegin, "count", [&] { ++fixedSteps; });
    bool waited = false;
    Routines::Start(WaitOneSecond(&waited));
    rt.StepFrames(3, 0.1);
    TimeMark::Set();
    const double game = Time::GameTime();
    const double real = Time::RealtimeSinceStartup();
    fixedSteps = 0;

    std::optional<TimeHold> outer(std::in_place);
    {
        TimeHold inner;
        EXPECT_TRUE(TimeHold::AnyHeld());
        rt.StepFrames(20, 0.1);
    }
    EXPECT_TRUE(TimeHold::AnyHeld());
    Time::SetTimeScale(0.5f);
    rt.StepFrames(20, 0.1);
    EXPECT_EQ(fixedSteps, 0);
    EXPECT_EQ(Time::GameTime(), game);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_EQ(TimeMark::Since(), 0.0);
    EXPECT_FALSE(waited);
    EXPECT_NEAR(Time::RealtimeSinceStartup() - real, 4.0, 1e-9);

    outer->Release();
    outer->Release();  // a second release takes no other hold away
    EXPECT_FALSE(TimeHold::AnyHeld());
    rt.Step(0.1);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
    EXPECT_EQ(TimeMark::Since(), 0.05);
    rt.StepFrames(14, 0.1);
    EXPECT_TRUE(waited);  // 0.3 s before the hold and 0.75 s after it
}

// The frames after a hold run the same fixed steps at the same mark times as frames that never
// held: a hold of any length only puts frames without game time in between.
TEST(TimeHold, AHoldOfAnyLengthLeavesTheFixedStepsAfterItAsWithout) {
    auto run = [](int heldFrames) {
        Testing::TestRuntime rt;
        Time::SetFixedDeltaTime(1.0f / 30.0f);
        std::vector<double> steps;
        FrameLoop::AddHook(LoopPhase::FixedStepBegin, "seen", [&] { steps.push_back(TimeMark::Since()); });
        rt.StepFrames(2, 0.1);
        TimeMark::Set();
        {
            TimeHold hold;
            rt.StepFrames(heldFrames, 0.1);
        }
        rt.StepFrames(50, 0.1);
        return steps;
    };
    const std::vector<double> without = run(0);
    ASSERT_FALSE(without.empty());
    for (int held : {1, 7, 100}) EXPECT_EQ(run(held), without) << held << " held frames";
}

// A hold of an earlier runtime releases nothing of the next one.
TEST(TimeHold, AHoldOfAnEarlierRuntimeReleasesNothingOfTheNext) {
    std::optional<TimeHold> stale;
    {
        Testing::TestRuntime first;
        stale.emplace();
    }
    Testing::TestRuntime second;
    EXPECT_FALSE(TimeHold::AnyHeld());
    TimeHold current;
    stale.reset();
    EXPECT_TRUE(TimeHold::AnyHeld());
    second.Step(0.1);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
}

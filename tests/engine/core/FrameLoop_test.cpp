/*
 * Drives single frames on a manual clock and checks the order of the phases, the number of fixed
 * steps, the time values, and how hooks, quitting and runtime resets behave. Each test creates its
 * runtime first, since objects, hooks and routines are then set up inside it, and steps it by
 * chosen amounts so that the expected numbers are exact.
 */
#include "engine/core/FrameLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/core/Time.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;

namespace {
// Components, routines and hooks all append here. It outlives a test, so a test that uses it
// clears it first.
std::vector<std::string> g_order;

struct Phases : Component {
    void FixedUpdate() override { g_order.push_back("fixed"); }
    void Update() override { g_order.push_back("update"); }
    void LateUpdate() override { g_order.push_back("late"); }
};

// It waits before it records, so starting it adds nothing; the first entry comes when a frame
// resumes it.
Routine Resumer() {
    for (;;) {
        co_await NextFrame{};
        g_order.push_back("routine");
    }
}
Routine EndOfFrameResumer() {
    for (;;) {
        co_await EndOfFrame{};
        g_order.push_back("end of frame");
    }
}
}  // namespace

TEST(FrameLoop, PhasesRunInOrder) {
    Testing::TestRuntime rt;
    g_order.clear();
    Time::SetFixedDeltaTime(0.1f);
    GameObject::Create("p")->AddComponent<Phases>();
    Routines::Start(Resumer());
    Routines::Start(EndOfFrameResumer());
    FrameLoop::AddHook(LoopPhase::FixedStepBegin, "fb", [] { g_order.push_back("fixed begin"); });
    FrameLoop::AddHook(LoopPhase::FixedStepEnd, "fe", [] { g_order.push_back("fixed end"); });
    FrameLoop::AddHook(LoopPhase::EarlyUpdate, "early", [] { g_order.push_back("early"); });
    FrameLoop::AddLateUpdateListener("lateEvent", [] { g_order.push_back("late event"); });
    FrameLoop::AddHook(LoopPhase::Poll, "poll", [] { g_order.push_back("poll"); });
    // The frame is as long as the fixed step, so exactly one fixed step runs.
    rt.Step(0.1);
    // The hooks were added in another order than they run in, poll before the frame and late event
    // last of all but one, so the phase decides the order and not the registration.
    EXPECT_EQ(g_order, (std::vector<std::string>{"fixed begin", "fixed", "fixed end", "early", "update", "routine",
                                                 "late", "late event", "end of frame", "poll"}));
}

struct FixedCase {
    double frame;
    int frames;
    int expectedSteps;
};

TEST(FrameLoop, FixedStepsComeFromAnAccumulatorWithACap) {
    // Ten frames of 0.01 add up to one step of 0.1, four of 0.05 to two, and three of 0.1 to
    // three. A frame of 5.0 would be worth 50 steps but is cut to 8. The sums land right on a step
    // boundary, so a change in rounding can change the count.
    for (auto c : {FixedCase{0.01, 10, 1}, FixedCase{0.05, 4, 2}, FixedCase{0.1, 3, 3}, FixedCase{5.0, 1, 8}}) {
        // A fresh runtime for each case, so no time left in the accumulator carries over to the
        // next.
        Testing::TestRuntime rt;
        Time::SetFixedDeltaTime(0.1f);
        int steps = 0;
        FrameLoop::AddHook(LoopPhase::FixedStepBegin, "count", [&] { ++steps; });
        rt.StepFrames(c.frames, c.frame);
        EXPECT_EQ(steps, c.expectedSteps) << c.frame << " x " << c.frames;
    }
}

TEST(FrameLoop, TimeScaleAndFixedTime) {
    Testing::TestRuntime rt;
    Time::SetFixedDeltaTime(0.1f);
    rt.Step(0.5);
    EXPECT_DOUBLE_EQ(Time::GameTime(), 0.5);
    // At scale 0 game time stands still at 0.5 while unscaled time goes on to 1.0 and the frame
    // still counts.
    Time::SetTimeScale(0.0f);
    rt.Step(0.5);
    EXPECT_DOUBLE_EQ(Time::GameTime(), 0.5);
    EXPECT_DOUBLE_EQ(Time::UnscaledTime(), 1.0);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_EQ(Time::FrameCount(), 2);
    Time::SetTimeScale(2.0f);
    rt.Step(0.25);
    // At scale 2 the frame of 0.25 adds 0.5 to game time, from 0.5 to 1.0, but just 0.25 to
    // unscaled time.
    EXPECT_DOUBLE_EQ(Time::GameTime(), 1.0);
    EXPECT_NEAR(Time::FixedTime(), 1.0, 1e-6);
    // Moves the clock without running a frame: 1.25 + 0.125 gives 1.375 in real time.
    rt.clock.Advance(0.125);
    EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 1.375) << "real time is read live";
    EXPECT_DOUBLE_EQ(Time::UnscaledTime(), 1.25) << "frame time is fixed for the frame";
}

TEST(FrameLoop, ThrowingHookIsLoggedAndTheFrameGoesOn) {
    Testing::TestRuntime rt;
    ScopedLogCapture log;
    int after = 0;
    // Added before the good hook, so that one running shows the phase continues past the failure.
    FrameLoop::AddHook(LoopPhase::Poll, "bad", [] { throw std::runtime_error("poll failed"); });
    FrameLoop::AddHook(LoopPhase::Poll, "good", [&] { ++after; });
    rt.Step();
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Hook bad: poll failed"));
}

TEST(FrameLoop, HookRemovingItselfWhileRunning) {
    Testing::TestRuntime rt;
    int runs = 0;
    HookId id = 0;
    id = FrameLoop::AddHook(LoopPhase::EarlyUpdate, "once", [&] {
        ++runs;
        FrameLoop::RemoveHook(id);
    });
    rt.StepFrames(3);
    EXPECT_EQ(runs, 1);
}

TEST(FrameLoop, QuitNotifiesComponentsAndStopsWithTheExitCode) {
    Testing::TestRuntime rt;
    struct QuitListener : Component {
        int quits = 0;
        void OnApplicationQuit() override { ++quits; }
        void OnApplicationPause(bool p) override { paused = p; }
        void OnApplicationFocus(bool f) override { focused = f; }
        // The starting values are the opposite of what is raised below, so the checks fail if a
        // call does not arrive.
        bool paused = false, focused = true;
    };
    auto* q = GameObject::Create("q")->AddComponent<QuitListener>();
    Application::RaisePause(true);
    Application::RaiseFocus(false);
    EXPECT_TRUE(q->paused);
    EXPECT_FALSE(q->focused);
    Application::Quit(3);
    // The second request changes nothing: the component is told once and the first exit code, 3,
    // stays.
    Application::Quit(4);
    EXPECT_EQ(q->quits, 1);
    EXPECT_TRUE(FrameLoop::QuitRequested());
    EXPECT_EQ(FrameLoop::ExitCode(), 3);
}

TEST(Runtime, ResetHandlersRunAtStartAndEndAfterObjectsAreGone) {
    // These are static because the handler is not removed here and may still run after the test
    // has returned.
    static int calls = 0;
    static bool objectsGone = true;
    Runtime::AddResetHandler("test", [] {
        ++calls;
        // Once false it stays false, so one check at the end covers the calls at both start and
        // end.
        objectsGone = objectsGone && World::AllObjects().empty();
    });
    int before = calls;
    {
        Testing::TestRuntime rt;
        EXPECT_EQ(calls, before + 1);
        // Left alive on purpose: the handler that runs at the end must already find no objects.
        GameObject::Create("left behind");
    }
    EXPECT_EQ(calls, before + 2);
    EXPECT_TRUE(objectsGone);
    EXPECT_THROW(
        {
            Testing::TestRuntime a;
            Testing::TestRuntime b;
        },
        std::logic_error);
}

/*
 * Runs small coroutines on the frame loop and counts how far they get, which shows when a wait
 * resumes and what ends a routine. Starting one runs its body at once up to the first suspension;
 * the later steps come from rt.Step. A routine is started either through a component, which hosts
 * it and ends it when deactivated or destroyed, or through Routines::Start, which ties it to no
 * object. The coroutines write through pointers to locals of the test, so those must stay valid
 * while frames are stepped.
 */
#include "engine/core/Routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;

namespace {

struct Host : Component {};

// Adds one before each wait and one at the end. With frames = 3, steps is 1 after the start and 4
// after three more frames, when the routine is done.
Routine CountFrames(int* steps, int frames) {
    for (int i = 0; i < frames; ++i) {
        ++*steps;
        co_await NextFrame{};
    }
    ++*steps;
}

Routine Child(std::vector<std::string>* log) {
    log->push_back("child start");
    co_await NextFrame{};
    log->push_back("child end");
}

Routine Parent(std::vector<std::string>* log) {
    log->push_back("parent start");
    // The child begins inside this expression, and the parent resumes in the same step in which
    // the child ends, with no frame lost between them.
    co_await Child(log);
    log->push_back("parent resumed");
}

Routine WaitGame(bool* done, float seconds) {
    co_await WaitForSeconds{seconds};
    *done = true;
}

Routine WaitReal(bool* done, float seconds) {
    co_await WaitForSecondsRealtime{seconds};
    *done = true;
}

Routine Throws(int* steps) {
    ++*steps;
    // Suspends first, so the exception is raised during a frame and not inside the starting call.
    co_await NextFrame{};
    throw std::runtime_error("routine broke");
}

Routine EndFrame(std::vector<std::string>* log) {
    co_await EndOfFrame{};
    log->push_back("end of frame " + std::to_string(Time::FrameCount()));
}

// Starts `count` counting routines from inside its own step (enough to move the runner's task
// list), then waits on game time and for a nested routine: its own waits must still be its own.
Routine Spawner(int* spawnedSteps, int* ownSteps, int count) {
    // Moves the loop below into the runner's own pass; without this wait it would run inside the
    // starting call.
    co_await NextFrame{};
    for (int i = 0; i < count; ++i) Routines::Start(CountFrames(spawnedSteps, 10));
    ++*ownSteps;
    // Even a wait of zero seconds suspends until the next frame.
    co_await WaitForSeconds{0.0f};
    ++*ownSteps;
    // Adds one at once and one a frame later, so with the three increments here ownSteps ends at
    // 5.
    co_await CountFrames(ownSteps, 1);
    ++*ownSteps;
}

}  // namespace

class RoutineTest : public ::testing::Test {
protected:
    Testing::TestRuntime rt;
};

TEST_F(RoutineTest, FirstStepRunsInsideTheStartingCallThenOncePerFrame) {
    int steps = 0;
    auto handle = Routines::Start(CountFrames(&steps, 3));
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(handle.IsRunning());
    rt.Step();
    EXPECT_EQ(steps, 2);
    rt.StepFrames(2);
    EXPECT_EQ(steps, 4);
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(RoutineTest, RoutineStartedDuringUpdateWaitsForTheNextFrame) {
    struct Starter : Component {
        int steps = 0;
        void Update() override {
            // The flag limits this to one routine, whose first step runs inside this update and
            // sets steps to 1.
            if (!started) StartRoutine(CountFrames(&steps, 5));
            started = true;
        }
        bool started = false;
    };
    auto* s = GameObject::Create("s")->AddComponent<Starter>();
    rt.Step();
    EXPECT_EQ(s->steps, 1) << "not resumed again in the frame that started it";
    rt.Step();
    EXPECT_EQ(s->steps, 2);
}

TEST_F(RoutineTest, NestedRoutineRunsAtOnceAndResumesItsParentWhenDone) {
    std::vector<std::string> log;
    Routines::Start(Parent(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
    rt.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start", "child end", "parent resumed"}));
}

TEST_F(RoutineTest, RoutinesStartedInsideAStepWaitForTheNextFrameAndTheRestOfThePassRunsOnce) {
    int spawned = 0, own = 0, before = 0, after = 0;
    Routines::Start(CountFrames(&before, 10));
    Routines::Start(Spawner(&spawned, &own, 2000));
    Routines::Start(CountFrames(&after, 10));
    rt.Step();
    EXPECT_EQ(spawned, 2000) << "each started routine ran its first step only";
    EXPECT_EQ(own, 1);
    EXPECT_EQ(before, 2);
    EXPECT_EQ(after, 2) << "the routines after the starter still ran once in that frame";
    rt.Step();
    EXPECT_EQ(spawned, 4000);
    EXPECT_EQ(own, 3) << "the starter's time wait, then its nested routine's first step";
    // The first of these frames finishes the nested routine and then Spawner, taking own from 3 to
    // 5. after stands at 1 from its start plus four frames.
    rt.StepFrames(2);
    EXPECT_EQ(own, 5);
    EXPECT_EQ(after, 5);
}

TEST_F(RoutineTest, HostedRoutineEndsSilentlyOnDeactivationAndDestroy) {
    for (bool destroy : {false, true}) {
        auto* o = GameObject::Create("host");
        auto* host = o->AddComponent<Host>();
        int steps = 0;
        auto handle = host->StartRoutine(CountFrames(&steps, 100));
        rt.Step();
        EXPECT_EQ(steps, 2);
        if (destroy)
            Destroy(o);
        else
            o->SetActive(false);
        rt.Step();
        EXPECT_FALSE(handle.IsRunning());
        // Activating the host again must not revive the routine; three more steps would push the
        // count past the bound below.
        if (!destroy) o->SetActive(true);
        rt.StepFrames(3);
        // Destruction waits for the end of the frame, so one more step, from 2 to 3, is allowed
        // after Destroy.
        EXPECT_LE(steps, 3) << (destroy ? "destroy" : "deactivate");
    }
}

TEST_F(RoutineTest, StartOnInactiveHostIsRefused) {
    ScopedLogCapture log;
    auto* o = GameObject::Create("host");
    auto* host = o->AddComponent<Host>();
    o->SetActive(false);
    int steps = 0;
    // The refusal comes before the body runs, so steps stays 0, and the caller gets an invalid
    // handle rather than an exception.
    EXPECT_FALSE(host->StartRoutine(CountFrames(&steps, 1)).Valid());
    EXPECT_EQ(steps, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "inactive"));
}

TEST_F(RoutineTest, StopByHandleAndStopAll) {
    auto* host = GameObject::Create("h")->AddComponent<Host>();
    int a = 0, b = 0;
    auto ha = host->StartRoutine(CountFrames(&a, 100));
    host->StartRoutine(CountFrames(&b, 100));
    // a keeps the 1 from its start, while b goes on to 2 in the next frame.
    Routines::Stop(ha);
    rt.Step();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    host->StopAllRoutines();
    rt.Step();
    EXPECT_EQ(b, 2);
    EXPECT_EQ(Routines::RunningCount(), 0u);
}

TEST_F(RoutineTest, PersistentRunnerSurvivesSingleSceneLoad) {
    SceneManager::RegisterScene("Next", [](Scene&) { GameObject::Create("next object"); });
    auto* host = GameObject::Create("scene object")->AddComponent<Host>();
    int hosted = 0, unhosted = 0;
    host->StartRoutine(CountFrames(&hosted, 100));
    Routines::Start(CountFrames(&unhosted, 100));
    // The load destroys the host, which freezes hosted at 1. The other routine has no host and
    // reaches 1 + 3 = 4.
    SceneManager::LoadScene("Next");
    rt.StepFrames(3);
    EXPECT_EQ(hosted, 1);
    EXPECT_EQ(unhosted, 4);
}

TEST_F(RoutineTest, GameTimeWaitFreezesAtTimeScaleZeroButRealTimeWaitDoesNot) {
    bool game = false, real = false;
    Routines::Start(WaitGame(&game, 1.0f));
    Routines::Start(WaitReal(&real, 1.0f));
    Time::SetTimeScale(0.0f);
    // Eight frames of 0.25 s make 2 s of real time, enough for the realtime wait, while game time
    // stands still.
    rt.StepFrames(8, 0.25);
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
    Time::SetTimeScale(1.0f);
    // Game time reaches 0.75 s here, and the single step after it makes exactly 1 s, since 0.25
    // adds up without rounding.
    rt.StepFrames(3, 0.25);
    EXPECT_FALSE(game);
    rt.Step(0.25);
    EXPECT_TRUE(game);
}

TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutineAndIsLogged) {
    ScopedLogCapture log;
    int broken = 0, fine = 0;
    Routines::Start(Throws(&broken));
    Routines::Start(CountFrames(&fine, 5));
    // The throw falls in the first of these frames. The other routine runs in all three and
    // reaches 1 + 3 = 4.
    rt.StepFrames(3);
    EXPECT_EQ(broken, 1);
    EXPECT_EQ(fine, 4);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "routine broke"));
}

TEST_F(RoutineTest, EndOfFrameResumesInTheSameFrame) {
    std::vector<std::string> log;
    // Uses up frame 1, so the expected text shows that the routine resumed within frame 2 and not
    // one frame later.
    rt.Step();
    Routines::Start(EndFrame(&log));
    rt.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"end of frame 2"}));
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrame) {
    int checks = 0;
    bool open = false, passed = false;
    // The coroutine lambda takes pointers as parameters because parameters are copied into the
    // coroutine frame, whereas captures stay in the lambda object and die with it.
    auto r = [](int* checks, bool* open, bool* passed) -> Routine {
        co_await WaitUntil{[=] {
            ++*checks;
            return *open;
        }};
        *passed = true;
    };
    Routines::Start(r(&checks, &open, &passed));
    // The condition is tested once during the start, so the two frames below bring the count to 3.
    EXPECT_EQ(checks, 1);
    rt.StepFrames(2);
    EXPECT_EQ(checks, 3);
    open = true;
    rt.Step();
    EXPECT_TRUE(passed);
}

TEST_F(RoutineTest, ManyRoutinesOnOneHostEndAndStopInAnyOrder) {
    auto* host = GameObject::Create("h")->AddComponent<Host>();
    // Sized once and never resized, because the routines hold pointers to its elements.
    std::vector<int> steps(50, 0);
    std::vector<RoutineHandle> handles;
    for (int i = 0; i < 50; ++i) handles.push_back(host->StartRoutine(CountFrames(&steps[i], i % 3 == 0 ? 1 : 100)));
    // Hits 1, 5, 9 and so on. Some of these, such as 9, are also short routines, which get stopped
    // before they can finish.
    for (int i = 1; i < 50; i += 4) Routines::Stop(handles[i]);
    rt.StepFrames(2);  // the i % 3 == 0 ones finish on their own
    size_t running = 0;
    for (int i = 0; i < 50; ++i) running += handles[i].IsRunning();
    // The host's list must shrink both when a routine finishes and when it is stopped, or the two
    // counts would differ.
    EXPECT_EQ(running, host->HostedRoutineIds().size());
    host->StopAllRoutines();
    EXPECT_TRUE(host->HostedRoutineIds().empty());
    EXPECT_EQ(Routines::RunningCount(), 0u);
}

TEST_F(RoutineTest, WaitUntilInALoopWithCapturingConditions) {
    int gate = 0, passes = 0;
    std::string label = "a label long enough to live on the heap, not inline";
    // label is passed by value, so the frame owns a copy, and each round's condition captures
    // another one.
    auto r = [](int* gate, int* passes, std::string label) -> Routine {
        for (int i = 0; i < 5; ++i) {
            // Named, not a temporary: g++ 12 can destroy a capturing closure temporary of a
            // co_await expression twice.
            auto open = [gate, i, label] { return *gate > i && !label.empty(); };
            co_await WaitUntil{open};
            ++*passes;
        }
    };
    Routines::Start(r(&gate, &passes, label));
    // At the start gate is 0, so the first wait holds. Frame 1 has 1 > 0 and passes once, then i =
    // 1 waits for gate 2. Frame 5 gives the fifth pass; the sixth finds the routine finished.
    for (int i = 0; i < 6; ++i) {
        ++gate;
        rt.Step();
    }
    EXPECT_EQ(passes, 5);
}

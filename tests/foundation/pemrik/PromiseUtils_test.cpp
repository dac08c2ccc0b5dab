/*
 * Steps a test runtime frame by frame and checks when the promises from the helpers settle and
 * with what outcome. A wait that does not settle inside its own call moves on only when a test
 * steps the runtime, and a touch end happens only when a test raises it, so the state between two
 * steps can be checked exactly. Late updates depend on the CoroutineService that the fixture
 * creates before each test. Time-outs, and waits in seconds by default, count scaled game time.
 * Finally, Then and IgnoreValue need no frames, as their continuations run inside the call that
 * settles the source.
 */
#include "foundation/pemrik/PromiseUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "foundation/game/CoroutineService.h"
#include "foundation/game/UserTouchManagerEvents.h"
#include "tests/foundation/pemrik/PromiseTestHelpers.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;
using FoundationTesting::Outcome;
using Pemrik::Utils::NamedCondition;
using Pemrik::Utils::PromiseUtils;

namespace {

// An empty component, so that a wait can be given an owner whose game object the test switches
// off.
struct Host : Component {};

class PromiseUtilsTest : public ::testing::Test {
protected:
    // The runtime's reset starts the helpers' static state afresh for each test.
    void SetUp() override { service = GameObject::Create("Services")->AddComponent<CoroutineService>(); }

    Testing::TestRuntime rt;
    // Not owned here: the component belongs to its game object, which one test destroys to see
    // what a late-update wait does without it.
    CoroutineService* service = nullptr;
};

// ---- waits that settle inside the call ----

struct ImmediateCase {
    const char* name;
    // Held as a factory so that the wait starts inside the loop, under its own trace, and not
    // while the table is being built.
    std::function<Promise<void>()> start;
};

// Zero and negative durations or frame counts, and a condition that already holds, need no frame
// at all. No step is taken in this test, so a wait that put off its end even by one frame would
// show as pending.
TEST_F(PromiseUtilsTest, WaitsWhoseEndAlreadyHoldsSettleInsideTheCall) {
    const std::vector<ImmediateCase> cases = {
        {"WaitSeconds(0)", [] { return PromiseUtils::WaitSeconds(0.0f); }},
        {"WaitSeconds(-1)", [] { return PromiseUtils::WaitSeconds(-1.0f); }},
        {"WaitSeconds(0) real time", [] { return PromiseUtils::WaitSeconds(0.0f, nullptr, true); }},
        {"WaitSeconds(-2) with an abort condition",
         [] { return PromiseUtils::WaitSeconds(-2.0f, nullptr, false, {"Never", [] { return false; }}); }},
        {"WaitFrames(0)", [] { return PromiseUtils::WaitFrames(0); }},
        {"WaitFrames(-3)", [] { return PromiseUtils::WaitFrames(-3); }},
        {"WaitCondition(true)", [] { return PromiseUtils::WaitCondition([] { return true; }); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Promise<void> p = c.start();
        EXPECT_EQ(Outcome(p), "resolved");
        // A continuation attached to a settled promise runs inside Then itself, so the flag is
        // already set on the next line.
        bool ranAtOnce = false;
        p.Then([&] { ranAtOnce = true; });
        EXPECT_TRUE(ranAtOnce);
    }
}

TEST_F(PromiseUtilsTest, WaitFramesResolvesThatManyFramesLater) {
    // For 3 frames, the promise is still pending after steps 1 and 2 and resolves in step 3. For 1
    // frame the inner loop has no pass, so the check after it is the one that shows the wait did
    // not end inside the call.
    for (int frames : {1, 3}) {
        SCOPED_TRACE(frames);
        Promise<void> p = PromiseUtils::WaitFrames(frames);
        for (int i = 1; i < frames; ++i) {
            rt.Step();
            EXPECT_TRUE(p.IsPending()) << "after frame " << i;
        }
        EXPECT_TRUE(p.IsPending());
        rt.Step();
        EXPECT_EQ(Outcome(p), "resolved");
    }
}

TEST_F(PromiseUtilsTest, WaitConditionResolvesAtTheFirstCheckThatHolds) {
    // Counts the calls of the condition, to pin down when it is evaluated as well as when the
    // promise resolves.
    int checks = 0;
    bool open = false;
    Promise<void> p = PromiseUtils::WaitCondition([&] {
        ++checks;
        return open;
    });
    // The first check is made inside the call, before any frame has passed.
    EXPECT_EQ(checks, 1);
    rt.Step();
    EXPECT_TRUE(p.IsPending());
    open = true;
    rt.Step();
    EXPECT_EQ(Outcome(p), "resolved");
    rt.Step();
    // One check in the call and one in each of the first two steps make 3. The last step adds
    // none, so the condition is dropped once it has held.
    EXPECT_EQ(checks, 3);
}

// ---- seconds, time scale and real time ----

struct SecondsCase {
    const char* name;
    bool isRealTime;
    float timeScale;
    int framesToResolve;  // at 0.25 s per frame; -1: still pending after 20 frames
};

// Each frame adds 0.25 s times the time scale to a game-time wait: 1 s takes 4 frames at scale 1
// and 8 frames at scale 0.5, where a frame adds 0.125 s. At scale 0 nothing is added, while a
// real-time wait still ends after 4 frames.
TEST_F(PromiseUtilsTest, WaitSecondsCountsGameTimeOrRealTime) {
    const std::vector<SecondsCase> cases = {
        {"game time", false, 1.0f, 4},
        {"game time at half speed", false, 0.5f, 8},
        {"game time paused", false, 0.0f, -1},
        {"real time", true, 1.0f, 4},
        {"real time while paused", true, 0.0f, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Time::SetTimeScale(c.timeScale);
        Promise<void> p = PromiseUtils::WaitSeconds(1.0f, nullptr, c.isRealTime);
        int frames = 0;
        // The limit of 20 frames ends the loop for the paused case, whose promise would otherwise
        // keep it running forever.
        while (p.IsPending() && frames < 20) {
            rt.Step(0.25);
            ++frames;
        }
        if (c.framesToResolve < 0)
            EXPECT_TRUE(p.IsPending());
        else
            EXPECT_EQ(frames, c.framesToResolve);
        // Puts the normal speed back so that a case's scale does not outlive its own pass.
        Time::SetTimeScale(1.0f);
    }
}

// The condition is checked once inside the call, so a wait that is already cancelled is rejected
// before any frame. Later it is checked as frames pass, and the name given with it ends the
// rejection message.
TEST_F(PromiseUtilsTest, AbortConditionRejectsWithItsName) {
    Promise<void> already = PromiseUtils::WaitSeconds(5.0f, nullptr, false, {"IsCancelled", [] { return true; }});
    EXPECT_EQ(Outcome(already), "rejected: Aborted by delegate IsCancelled");

    bool cancel = false;
    // This wait runs on real time, which shows that the abort condition works in that mode as
    // well.
    Promise<void> later = PromiseUtils::WaitSeconds(5.0f, nullptr, true, {"UserLeft", [&] { return cancel; }});
    rt.Step(0.25);
    EXPECT_TRUE(later.IsPending());
    cancel = true;
    rt.Step(0.25);
    EXPECT_EQ(Outcome(later), "rejected: Aborted by delegate UserLeft");
}

// Finishing wins over aborting when both fall in the same step. The condition is asked in the call
// and at 0.25 s, which makes 2; at 0.5 s the time is up and the wait resolves without asking
// again, although the condition would now return true.
TEST_F(PromiseUtilsTest, AbortConditionIsNotConsultedOnceTheTimeIsUp) {
    int consulted = 0;
    bool cancel = false;
    Promise<void> p = PromiseUtils::WaitSeconds(0.5f, nullptr, false, {"Late", [&] {
                                                    ++consulted;
                                                    return cancel;
                                                }});
    rt.Step(0.25);
    cancel = true;  // holds from the step at which the time is up
    rt.Step(0.25);
    EXPECT_EQ(Outcome(p), "resolved");
    EXPECT_EQ(consulted, 2);
}

// Switching off the owner's game object halts its waits without settling them. After one step both
// waits are half done, and the five steps that follow would be more than enough to end them, yet
// they neither resolve nor reject. Code that chains on such a wait must not count on hearing back.
TEST_F(PromiseUtilsTest, WaitOnAnOwnerThatIsDeactivatedStaysPending) {
    GameObject* object = GameObject::Create("Owner");
    Host* owner = object->AddComponent<Host>();
    Promise<void> seconds = PromiseUtils::WaitSeconds(0.5f, owner);
    Promise<void> frames = PromiseUtils::WaitFrames(2, owner);
    rt.Step(0.25);
    object->SetActive(false);
    rt.StepFrames(5, 0.25);
    EXPECT_TRUE(seconds.IsPending());
    EXPECT_TRUE(frames.IsPending());
}

// ---- late update ----

struct LateUpdateRequester : Component {
    // Set by the test right after the component is added, before the first step runs Update. The
    // list must outlive the component's last use of it.
    std::vector<std::string>* log = nullptr;
    // Limits the component to one request; otherwise each further Update would ask again and add
    // more lines to the log.
    bool requested = false;
    void Update() override {
        if (requested) return;
        requested = true;
        // The continuation captures this, so the component has to stay alive until the late update
        // has run.
        PromiseUtils::WaitForLateUpdate().Then([this] { log->push_back("resolved in frame " + std::to_string(Time::FrameCount())); });
        // Written after the continuation is attached but expected first in the log, which proves
        // that the request does not resolve inside the call.
        log->push_back("requested in frame " + std::to_string(Time::FrameCount()));
    }
};

// Requests made before the same late update get one promise, not one each, and its continuations
// run in the order they were attached.
TEST_F(PromiseUtilsTest, WaitForLateUpdateIsSharedUntilTheNextLateUpdate) {
    std::vector<std::string> log;
    Promise<void> first = PromiseUtils::WaitForLateUpdate();
    Promise<void> second = PromiseUtils::WaitForLateUpdate();
    EXPECT_TRUE(first.SameAs(second));
    first.Then([&] { log.push_back("first"); });
    second.Then([&] { log.push_back("second"); });
    EXPECT_TRUE(log.empty());
    rt.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));

    // The late update has used up the shared promise, so a request from outside the event starts a
    // new one with a subscription of its own.
    Promise<void> next = PromiseUtils::WaitForLateUpdate();
    EXPECT_FALSE(next.SameAs(first));
    EXPECT_TRUE(next.IsPending());
    EXPECT_EQ(CoroutineService::LateUpdateFired.Count(), 1u);
    rt.Step();
    // The helper unsubscribes when the event fires, so no handler is left behind while nobody is
    // waiting.
    EXPECT_EQ(CoroutineService::LateUpdateFired.Count(), 0u);
}

// Update comes before late update within a frame, so a request made in Update is answered in the
// same frame 1 and does not slip to frame 2.
TEST_F(PromiseUtilsTest, WaitForLateUpdateRequestedDuringUpdateResolvesInThatFrame) {
    std::vector<std::string> log;
    GameObject::Create("Requester")->AddComponent<LateUpdateRequester>()->log = &log;
    rt.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"requested in frame 1", "resolved in frame 1"}));
}

// While the event is resolving the shared promise, that promise is still the current one. A
// request from a continuation therefore gets a promise that is already resolved, and its own
// continuation runs at once.
TEST_F(PromiseUtilsTest, WaitForLateUpdateAskedByAContinuationGetsTheResolvedPromise) {
    bool innerRanInsideTheEvent = false;
    Promise<void> outer = PromiseUtils::WaitForLateUpdate();
    outer.Then([&] {
        Promise<void> inner = PromiseUtils::WaitForLateUpdate();
        EXPECT_TRUE(inner.SameAs(outer));
        inner.Then([&] { innerRanInsideTheEvent = true; });
    });
    // A single step is enough; a fresh promise for the inner request would have had to wait for a
    // second late update.
    rt.Step();
    EXPECT_TRUE(innerRanInsideTheEvent);
}

// The late update is raised through the service, so without one the promise just stays pending:
// the request neither fails nor falls back to another source.
TEST_F(PromiseUtilsTest, WaitForLateUpdateNeverResolvesWithoutTheService) {
    Destroy(&service->GetGameObject());
    rt.Step();
    Promise<void> p = PromiseUtils::WaitForLateUpdate();
    rt.StepFrames(3);
    EXPECT_TRUE(p.IsPending());
}

// ---- touch ends ----

TEST_F(PromiseUtilsTest, PendingTouchPromisesResolveTogetherInRequestOrder) {
    // Unlike late-update requests, each touch request gets a promise of its own, so that one can
    // be cancelled without the others.
    std::vector<std::string> log;
    Promise<void> a = PromiseUtils::OnTouchEndedPromise();
    Promise<void> b = PromiseUtils::OnTouchEndedPromise();
    a.Then([&] { log.push_back("a"); });
    b.Then([&] { log.push_back("b"); });
    // Both requests hang on one subscription, which goes away when the touch end fires.
    EXPECT_EQ(UserTouchManagerEvents::OnTouchEnded.Count(), 1u);
    UserTouchManagerEvents::RaiseTouchEnded();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(UserTouchManagerEvents::OnTouchEnded.Count(), 0u);
}

// Only the promise passed in is rejected; others waiting for the same touch end are left alone.
TEST_F(PromiseUtilsTest, RejectTouchPromiseWithdrawsOnlyThatOne) {
    Promise<void> kept = PromiseUtils::OnTouchEndedPromise();
    Promise<void> cancelled = PromiseUtils::OnTouchEndedPromise();
    PromiseUtils::RejectTouchPromise(cancelled);
    EXPECT_EQ(Outcome(cancelled), "rejected: User canceled");
    EXPECT_TRUE(kept.IsPending());
    UserTouchManagerEvents::RaiseTouchEnded();
    EXPECT_EQ(Outcome(kept), "resolved");
    // The touch end must not settle the withdrawn promise a second time, so its rejection still
    // stands.
    EXPECT_EQ(Outcome(cancelled), "rejected: User canceled");

    // Rejecting the last one leaves the subscription until the next touch end.
    Promise<void> only = PromiseUtils::OnTouchEndedPromise();
    PromiseUtils::RejectTouchPromise(only);
    EXPECT_EQ(Outcome(only), "rejected: User canceled");
    EXPECT_EQ(UserTouchManagerEvents::OnTouchEnded.Count(), 1u);
    // The handler also copes with having nothing left to resolve, and it still unsubscribes.
    UserTouchManagerEvents::RaiseTouchEnded();
    EXPECT_EQ(UserTouchManagerEvents::OnTouchEnded.Count(), 0u);
}

// A continuation may ask for a new touch promise while the pending ones are being resolved. The
// new one must not join the current round, and adding it must not keep the second promise from
// being resolved.
TEST_F(PromiseUtilsTest, TouchPromiseRequestedWhileResolvingWaitsForTheNextTouchEnd) {
    // Replaced inside the continuation. Had that not run, this unrelated promise would stay
    // pending and the last check would fail.
    Promise<void> late;
    Promise<void> first = PromiseUtils::OnTouchEndedPromise();
    Promise<void> second = PromiseUtils::OnTouchEndedPromise();
    first.Then([&] { late = PromiseUtils::OnTouchEndedPromise(); });
    UserTouchManagerEvents::RaiseTouchEnded();
    EXPECT_EQ(Outcome(second), "resolved");
    EXPECT_TRUE(late.IsPending());
    UserTouchManagerEvents::RaiseTouchEnded();
    EXPECT_EQ(Outcome(late), "resolved");
}

// ---- time-outs ----

struct TimeoutCase {
    const char* name;
    std::function<std::string(float timeout)> run;  // returns the promise's outcome after the steps
    float timeout;
    std::string expected;
};

// Each case steps 50 frames of 0.25 s, 12.5 s in all, which is past both the 10 s and the 2.5 s
// time-out. A promise that was settled earlier must keep its outcome when the time-out comes.
TEST_F(PromiseUtilsTest, TimeoutRejectsOnlyAStillPendingPromise) {
    const std::vector<TimeoutCase> cases = {
        {"plain, resolved first",
         [this](float t) {
             Promise<void> p;
             PromiseUtils::TimeoutRejectPromise(p, t, "x");
             // Settles before any frame has passed, so the time-out later finds nothing to reject.
             p.Resolve();
             rt.StepFrames(50, 0.25);
             return Outcome(p);
         },
         10.0f, "resolved"},
        {"plain, still pending",
         [this](float t) {
             Promise<void> p;
             // For a promise without a value the message has just the label; the overload for
             // promises with a value also gives the duration.
             PromiseUtils::TimeoutRejectPromise(p, t, "login");
             rt.StepFrames(50, 0.25);
             return Outcome(p);
         },
         10.0f, "rejected: Timeout: login"},
        {"value, still pending",
         [this](float t) {
             Promise<int> p;
             // The duration is written without trailing zeros: 10.0f gives "10" and 2.5f gives
             // "2.5".
             PromiseUtils::TimeoutRejectPromise(p, t, "tables");
             rt.StepFrames(50, 0.25);
             return Outcome(p);
         },
         10.0f, "rejected: Timeout after 10 seconds: tables"},
        {"value, fractional time-out",
         [this](float t) {
             Promise<std::string> p;
             PromiseUtils::TimeoutRejectPromise(p, t, "x");
             rt.StepFrames(50, 0.25);
             return Outcome(p);
         },
         2.5f, "rejected: Timeout after 2.5 seconds: x"},
        {"value, resolved first",
         [this](float t) {
             Promise<int> p;
             PromiseUtils::TimeoutRejectPromise(p, t, "x");
             p.Resolve(7);
             rt.StepFrames(50, 0.25);
             return Outcome(p);
         },
         2.5f, "resolved"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run(c.timeout), c.expected);
    }
}

// The 20 paused frames would be 5 s of real time but add nothing to a 1 s time-out. After that,
// three frames reach 0.75 s and the fourth reaches 1 s.
TEST_F(PromiseUtilsTest, TimeoutCountsGameTime) {
    Promise<void> p;
    PromiseUtils::TimeoutRejectPromise(p, 1.0f, "x");
    Time::SetTimeScale(0.0f);
    rt.StepFrames(20, 0.25);
    EXPECT_TRUE(p.IsPending());
    Time::SetTimeScale(1.0f);
    rt.StepFrames(3, 0.25);
    EXPECT_TRUE(p.IsPending());
    rt.Step(0.25);
    EXPECT_EQ(Outcome(p), "rejected: Timeout: x");
}

// ---- combinators ----

TEST_F(PromiseUtilsTest, FinallyRunsAfterEitherOutcomeAndSwallowsTheRejection) {
    // The action must not run while the source is pending and runs exactly once when it settles.
    // The result resolves in both cases, so a caller who needs to know about a failure has to look
    // at the source.
    for (bool reject : {false, true}) {
        SCOPED_TRACE(reject ? "rejected" : "resolved");
        Promise<void> source;
        int ran = 0;
        Promise<void> result = PromiseUtils::Finally(source, [&] { ++ran; });
        EXPECT_EQ(ran, 0);
        if (reject)
            source.Reject("boom");
        else
            source.Resolve();
        EXPECT_EQ(ran, 1);
        EXPECT_EQ(Outcome(result), "resolved");
    }
}

// When the action returns a promise, the result waits for it, and the source's rejection "first"
// does not come through. An action that throws rejects the result with the text of its exception.
TEST_F(PromiseUtilsTest, FinallyFollowsTheActionAndItsFailure) {
    Promise<void> step;
    Promise<void> followed = PromiseUtils::Finally(Promise<void>::Rejected("first"), [&] { return step; });
    EXPECT_TRUE(followed.IsPending());
    step.Resolve();
    EXPECT_EQ(Outcome(followed), "resolved");

    Promise<void> failed =
        PromiseUtils::Finally(Promise<void>::Resolved(), [] { throw std::runtime_error("action broke"); });
    EXPECT_EQ(Outcome(failed), "rejected: action broke");
    // Handles the rejection so that it is not reported as unhandled.
    failed.Catch([](const Error&) {});
}

// After a rejection the action and the result both get the default value, 0 for int, which cannot
// be told apart from a real 0.
TEST_F(PromiseUtilsTest, ValueFinallyPassesTheValueOrTheDefault) {
    std::vector<int> seen;
    Promise<int> fromValue = PromiseUtils::Finally(Promise<int>::Resolved(5), [&](int v) { seen.push_back(v); });
    Promise<int> fromRejection = PromiseUtils::Finally(Promise<int>::Rejected("no"), [&](int v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<int>{5, 0}));
    EXPECT_EQ(fromValue.Value(), 5);
    EXPECT_EQ(fromRejection.Value(), 0);

    // An action that returns a promise with a value decides the result's type and value: 3 becomes
    // the string "6".
    Promise<std::string> followed = PromiseUtils::Finally(
        Promise<int>::Resolved(3), [](int v) { return Promise<std::string>::Resolved(std::to_string(v * 2)); });
    EXPECT_EQ(followed.Value(), "6");
}

// Then hands back the source itself and not a chained promise, so whatever is attached to the
// return value runs beside the action and not after it.
TEST_F(PromiseUtilsTest, ThenReturnsTheGivenPromiseAndDoesNotWaitForTheAction) {
    Promise<int> source;
    int calls = 0;
    Promise<void> actionStep;
    Promise<int> same = PromiseUtils::Then(source, [&] { ++calls; });
    Promise<int> sameAgain = PromiseUtils::Then(source, [&] { return actionStep; });
    EXPECT_TRUE(same.SameAs(source));
    EXPECT_TRUE(sameAgain.SameAs(source));
    // Starts at a value the source never delivers, so that a continuation that did not run would
    // show.
    int chained = -1;
    same.Then([&](int v) { chained = v; });
    source.Resolve(42);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(chained, 42);  // ran although actionStep is still pending
    actionStep.Resolve();

    Promise<void> plain;
    EXPECT_TRUE(PromiseUtils::Then(plain, [&] { ++calls; }).SameAs(plain));
    plain.Resolve();
    EXPECT_EQ(calls, 2);
}

// The action is skipped on rejection, and the continuation that the helper attaches must not count
// as a second, unhandled branch.
TEST_F(PromiseUtilsTest, ThenDoesNotCallTheActionOnRejectionNorReportTheRejectionTwice) {
    ScopedLogCapture log;
    int calls = 0;
    {
        // The inner block ends the source's lifetime before the log is read, so a report made on
        // release would be caught too.
        Promise<int> source;
        // The returned promise is the source, so this one Catch covers it.
        PromiseUtils::Then(source, [&] { ++calls; }).Catch([](const Error&) {});
        source.Reject("gone");
    }
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(log.Contains("Unhandled promise rejection"));
}

TEST_F(PromiseUtilsTest, IgnoreValueKeepsTheOutcomeAndDropsTheValue) {
    EXPECT_EQ(Outcome(PromiseUtils::IgnoreValue(Promise<int>::Resolved(1))), "resolved");
    Promise<void> rejected = PromiseUtils::IgnoreValue(Promise<std::string>::Rejected("bad row"));
    EXPECT_EQ(Outcome(rejected), "rejected: bad row");
    rejected.Catch([](const Error&) {});
}

// Takes the promise by value so that the suspended routine keeps its own handle. The flag is a
// plain pointer and must outlive the routine.
Routine AwaitThenMark(Promise<void> p, bool* done) {
    co_await PromiseUtils::WaitForPromise(p);
    *done = true;
}

// A promise that is already resolved lets the routine run to its end inside Start; otherwise it is
// suspended until the promise settles. A rejection ends the wait as well and does not stop the
// routine, so the line after the await is still reached.
TEST_F(PromiseUtilsTest, WaitForPromiseEndsOnceThePromiseSettles) {
    struct Case {
        const char* name;
        std::function<void(Promise<void>&)> beforeStart;
        std::function<void(Promise<void>&)> afterStart;
        bool doneInsideStart;
    };
    const std::vector<Case> cases = {
        {"already resolved", [](Promise<void>& p) { p.Resolve(); }, nullptr, true},
        {"resolved later", nullptr, [](Promise<void>& p) { p.Resolve(); }, false},
        {"rejected later", nullptr, [](Promise<void>& p) { p.Reject("failed"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Promise<void> p;
        bool done = false;
        // Either hook may be empty, and calling an empty std::function throws, hence the tests.
        if (c.beforeStart) c.beforeStart(p);
        Routines::Start(AwaitThenMark(p, &done));
        EXPECT_EQ(done, c.doneInsideStart);
        if (c.afterStart) c.afterStart(p);
        rt.StepFrames(2);
        EXPECT_TRUE(done);
    }
}

}  // namespace

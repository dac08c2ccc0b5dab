/*
 * Covers a single tween from creation to its end, plus the operations that act on many tweens at
 * once. A tween is made with a getter, a setter, an end value and a duration; it reads its start
 * value when it first plays, is advanced by the runtime's frames, writes through the setter and
 * then calls its callbacks. Tests vary one part of that path at a time, such as delay, loops,
 * direction, ease or target. Handles may outlive their tweens, and several tests use one after the
 * tween is gone.
 */
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;

namespace {

// Exact in binary, which lets most tests compare values with EXPECT_EQ.
constexpr double kFrame = 0.25;

class TweenTest : public ::testing::Test {
protected:
    Testing::TestRuntime rt;
    void Step(int frames = 1) { rt.StepFrames(frames, kFrame); }

    // A linear tween of `value` from its current value to `end`.
    static Tween Linear(float& value, float end, float duration) {
        // Getter and setter hold a reference to the variable, so it must live as long as the tween
        // can still step.
        return Tween::To<float>([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear);
    }
};

// A component that serves both as a tween target and as a way to run code in the middle of a
// frame.
struct Holder : Component {
    float value = 0.0f;
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) {
            // The function is moved to a local before the call, so it may assign a new onUpdate
            // without destroying itself while it runs.
            auto f = std::move(onUpdate);
            f();
        }
    }
};

}  // namespace

TEST_F(TweenTest, ReachesItsEndOnTheFrameItsTimeRunsOutAndIsKilled) {
    float x = 0.0f;
    int completed = 0, killed = 0, updates = 0;
    Tween t = Linear(x, 1.0f, 1.0f)
                  .OnComplete([&] { ++completed; })
                  .OnKill([&] { ++killed; })
                  .OnUpdate([&] { ++updates; });
    EXPECT_EQ(x, 0.0f) << "nothing moves inside the making call";
    std::vector<float> seen;
    // Four frames fill the 1 s and the fifth shows that the value holds. OnUpdate also fires on
    // the completing frame, hence 4 updates.
    for (int i = 0; i < 5; ++i) {
        Step();
        seen.push_back(x);
    }
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f}));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 1);
    EXPECT_EQ(updates, 4);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndCanBeChanged) {
    float x = 0.0f;
    Tween::To<float>([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f);
    Step(2);
    // OutQuad at half time is 1 - 0.5^2 = 0.75.
    EXPECT_FLOAT_EQ(x, 0.75f);
    // The default applies to tweens made from now on. It lasts until the runtime shuts down, so it
    // does not leak into the next test.
    Tween::SetDefaultEase(Ease::Linear);
    float y = 0.0f;
    Tween::To<float>([&] { return y; }, [&](float v) { y = v; }, 1.0f, 1.0f);
    Step(2);
    EXPECT_FLOAT_EQ(y, 0.5f);
}

TEST_F(TweenTest, MadeDuringAFrameTakesItsFirstStepAtTheNextFrame) {
    auto* h = GameObject::Create("h")->AddComponent<Holder>();
    float x = 0.0f;
    Step();  // starts the component
    h->onUpdate = [&] { Linear(x, 1.0f, 0.5f); };
    // The tween is made during this frame's Update and does not move in it. The next frame
    // advances it 0.25 of 0.5 s, to 0.5.
    Step();
    EXPECT_EQ(x, 0.0f);
    Step();
    EXPECT_EQ(x, 0.5f);
    Step();
    EXPECT_EQ(x, 1.0f);
}

TEST_F(TweenTest, StartValueIsReadWhenTheTweenStartsNotWhenMade) {
    float x = 0.0f;
    Linear(x, 1.0f, 1.0f).SetDelay(0.5f);
    // Set after the tween was made but before its delay ends, so it becomes the start value. One
    // frame past the delay gives 0.5 + 0.25 * 0.5 = 0.625.
    x = 0.5f;
    Step();
    EXPECT_EQ(x, 0.5f) << "still in its delay";
    Step();
    EXPECT_EQ(x, 0.5f) << "the delay ends exactly here: the tween starts at its start value";
    Step();
    EXPECT_EQ(x, 0.625f);
}

TEST_F(TweenTest, LoopsPlayFramebyFrame) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        std::vector<float> values;  // one per frame of 0.25 s, tween of 0.5 s from 0 to 1
        int completeFrame;          // 1-based; 0 = never within the frames
    };
    // One loop takes two frames. An even number of yoyo loops ends back at 0, an odd number ends
    // at 1. Incremental adds the distance covered by each loop, so the second one runs from 1 to
    // 2.
    const Case cases[] = {
        {"restart x2", 2, LoopType::Restart, {0.5f, 1.0f, 0.5f, 1.0f, 1.0f}, 4},
        {"yoyo x2", 2, LoopType::Yoyo, {0.5f, 1.0f, 0.5f, 0.0f, 0.0f}, 4},
        {"yoyo x3", 3, LoopType::Yoyo, {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f, 1.0f}, 6},
        {"incremental x2", 2, LoopType::Incremental, {0.5f, 1.0f, 1.5f, 2.0f, 2.0f}, 4},
        {"forever", -1, LoopType::Restart, {0.5f, 1.0f, 0.5f, 1.0f, 0.5f, 1.0f, 0.5f, 1.0f}, 0},
        {"forever yoyo", -1, LoopType::Yoyo, {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f}, 0},
        {"zero loops count as one", 0, LoopType::Restart, {0.5f, 1.0f, 1.0f}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float x = 0.0f;
        int completeFrame = 0;
        int frame = 0;
        Tween t = Linear(x, 1.0f, 0.5f).SetLoops(c.loops, c.type).OnComplete([&] { completeFrame = frame; });
        std::vector<float> seen;
        for (size_t i = 0; i < c.values.size(); ++i) {
            // Raised before the step so that OnComplete records a 1-based frame.
            ++frame;
            Step();
            seen.push_back(x);
        }
        EXPECT_EQ(seen, c.values);
        EXPECT_EQ(completeFrame, c.completeFrame);
        EXPECT_EQ(t.IsActive(), c.completeFrame == 0);
        // The endless rows are still running and hold a reference to this iteration's x, so they
        // must be killed before it goes out of scope. For the finished rows this does nothing.
        t.Kill();
    }
}

TEST_F(TweenTest, PlaysBackwardsToTheStartAndStopsThere) {
    float x = 0.0f;
    int completed = 0;
    Tween t = Linear(x, 1.0f, 1.0f).SetAutoKill(false).OnComplete([&] { ++completed; });
    // Completing a tween that has never stepped still reads its start value first, which is why
    // playing backwards from here can return to 0.
    t.Complete();
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(t.IsComplete());
    t.PlayBackwards();
    std::vector<float> seen;
    for (int i = 0; i < 5; ++i) {
        Step();
        seen.push_back(x);
    }
    // The start is reached on the fourth frame. The tween then stops but stays alive, neither
    // playing nor complete, ready for PlayForward.
    EXPECT_EQ(seen, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.0f, 0.0f}));
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_FALSE(t.IsComplete());
    EXPECT_EQ(completed, 1) << "reaching the start is no completion";
    t.PlayForward();
    Step(4);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(completed, 2);
    EXPECT_TRUE(t.IsActive()) << "auto-kill off keeps it";
}

TEST_F(TweenTest, StartedPausedWaitsForPlay) {
    float x = 0.0f;
    Tween t = Linear(x, 1.0f, 1.0f);
    t.Pause();
    Step(3);
    EXPECT_EQ(x, 0.0f);
    EXPECT_FALSE(t.IsPlaying());
    // A paused tween that has not started has read nothing yet. This value becomes its start, so
    // the first frame of play gives 0.5 + 0.25 * 0.5 = 0.625.
    x = 0.5f;
    t.Play();
    EXPECT_TRUE(t.IsPlaying());
    Step();
    EXPECT_EQ(x, 0.625f) << "it starts from the value it finds when it first plays";
    t.TogglePause();
    Step();
    EXPECT_EQ(x, 0.625f);
}

TEST_F(TweenTest, UnscaledTweensRunWhileTimeIsFrozen) {
    float scaled = 0.0f, unscaled = 0.0f, unscaledDelayed = 0.0f;
    Linear(scaled, 1.0f, 1.0f);
    Linear(unscaled, 1.0f, 1.0f).SetUnscaledTime();
    Linear(unscaledDelayed, 1.0f, 0.5f).SetUnscaledTime().SetDelay(0.5f);
    // At scale 0 a frame adds no game time. The delay of an unscaled tween also counts in unscaled
    // time: two frames of delay, then two frames of play.
    Time::SetTimeScale(0.0f);
    Step(2);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_EQ(unscaled, 0.5f);
    EXPECT_EQ(unscaledDelayed, 0.0f);
    Step(2);
    EXPECT_EQ(unscaled, 1.0f);
    EXPECT_EQ(unscaledDelayed, 1.0f);
    Time::SetTimeScale(2.0f);
    // At scale 2 a 0.25 s frame is 0.5 s of game time, half of the scaled tween's length.
    Step();
    EXPECT_EQ(scaled, 0.5f) << "scaled tweens run on game time";
}

TEST_F(TweenTest, ADestroyedTargetStopsItsTweenSilently) {
    auto* go = GameObject::Create("target");
    auto* h = go->AddComponent<Holder>();
    int callbacks = 0;
    // The lambdas hold a raw pointer to the component. SetTarget ties the tween to the component's
    // life, so they are not called once it is destroyed.
    Tween t = Tween::To<float>([h] { return h->value; }, [h](float v) { h->value = v; }, 1.0f, 1.0f)
                  .SetEase(Ease::Linear)
                  .SetTarget(h)
                  .OnUpdate([&] { ++callbacks; })
                  .OnComplete([&] { ++callbacks; })
                  .OnKill([&] { ++callbacks; });
    Step();
    ASSERT_EQ(h->value, 0.25f);
    // The first step already fired OnUpdate; starting again from 0 leaves just what happens after
    // the destruction.
    callbacks = 0;
    Destroy(go);
    // The same frame's destruction request already counts as gone.
    Step(6);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, ATargetDestroyedBeforeTheFirstStepIsNeverRead) {
    auto* go = GameObject::Create("target");
    int reads = 0;
    // The getter counts its calls. It stands for one that would read the target, which must not
    // happen after the Destroy below.
    Tween::To<float>([&] { ++reads; return 0.0f; }, [](float) {}, 1.0f, 1.0f).SetTarget(go);
    Destroy(go);
    Step(2);
    EXPECT_EQ(reads, 0);
}

TEST_F(TweenTest, KillAllWithCompletionFiresEachOnCompleteOnce) {
    float a = 0.0f, b = 0.0f, nested = 0.0f, done = 0.0f;
    int completeA = 0, completeSeq = 0, completeNested = 0, completeDone = 0, kills = 0;
    Linear(a, 1.0f, 10.0f).OnComplete([&] { ++completeA; }).OnKill([&] { ++kills; });
    Sequence s = Sequence::Create();
    s.Append(Linear(b, 2.0f, 1.0f)).Append(Linear(nested, 3.0f, 1.0f).OnComplete([&] { ++completeNested; }));
    s.OnComplete([&] { ++completeSeq; }).OnKill([&] { ++kills; });
    // A quarter-second tween completes in the single step below and is kept by auto-kill off, so
    // KillAll meets one tween that is already complete.
    Tween already = Linear(done, 1.0f, 0.25f).SetAutoKill(false).OnComplete([&] { ++completeDone; });
    Step();
    ASSERT_TRUE(already.IsComplete());
    ASSERT_EQ(completeDone, 1);
    float spawned = 0.0f;
    Tween child;
    // This tween's completion makes another tween while KillAll is still at work.
    Tween::Value(0.0f, 1.0f, 5.0f, [](float) {}).OnComplete([&] { child = Linear(spawned, 1.0f, 1.0f); });

    // The four are the tween on a, the sequence, the finished tween and the one that spawns a
    // child. Tweens nested in the sequence are completed with it but not counted.
    EXPECT_EQ(Tween::KillAll(true), 4);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 2.0f);
    EXPECT_EQ(nested, 3.0f);
    EXPECT_EQ(completeA, 1);
    EXPECT_EQ(completeSeq, 1);
    EXPECT_EQ(completeNested, 1);
    EXPECT_EQ(completeDone, 1) << "an already complete tween does not complete again";
    // Just the tween on a and the sequence have an OnKill; completing them first still leaves one
    // OnKill call each.
    EXPECT_EQ(kills, 2);
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(already.IsActive());
    EXPECT_TRUE(child.IsActive()) << "a tween made by a completion callback survives";
    EXPECT_EQ(Tween::ActiveCount(), 1);
    Step();
    EXPECT_EQ(spawned, 0.25f);
}

TEST_F(TweenTest, KillWithoutCompletingLeavesValuesWhereTheyAre) {
    float x = 0.0f;
    int completed = 0, killed = 0;
    // Killed after one frame, the value stays at 0.25 and OnKill fires without OnComplete.
    Tween t = Linear(x, 1.0f, 1.0f).OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
    Step();
    t.Kill();
    Step(4);
    EXPECT_EQ(x, 0.25f);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(killed, 1);
    t.Kill();
    t.Complete();
    EXPECT_EQ(killed, 1) << "a dead handle does nothing";
}

TEST_F(TweenTest, OperationsByTarget) {
    auto* go = GameObject::Create("t");
    auto* a = go->AddComponent<Holder>();
    auto* other = go->AddComponent<Holder>();
    float x = 0.0f, y = 0.0f, z = 0.0f;
    Linear(x, 1.0f, 1.0f).SetTarget(a);
    Linear(y, 1.0f, 1.0f).SetTarget(a);
    Linear(z, 1.0f, 1.0f).SetTarget(other);
    EXPECT_TRUE(Tween::IsTweening(a));
    // The bulk operations return how many tweens they touched. The tween on the other component of
    // the same game object is not among them and keeps running.
    EXPECT_EQ(Tween::PauseTweensOf(a), 2);
    Step();
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(z, 0.25f);
    EXPECT_EQ(Tween::PlayTweensOf(a), 2);
    Step();
    EXPECT_EQ(x, 0.25f);
    // Completion also ends these tweens, since auto-kill is on, so the target no longer counts as
    // tweening.
    EXPECT_EQ(Tween::CompleteTweensOf(a), 2);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 1.0f);
    EXPECT_FALSE(Tween::IsTweening(a));
    EXPECT_EQ(Tween::KillTweensOf(other), 1);
    EXPECT_EQ(Tween::KillTweensOf(nullptr), 0);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, CallbacksMayKillAndMakeTweens) {
    float a = 0.0f, b = 0.0f, c = 0.0f;
    // Declared before the lambda that captures it, and assigned once that tween exists. Stepping
    // follows creation order, so a's first update can still stop b before b moves.
    Tween tb;
    int aUpdates = 0;
    // a kills itself on its second step and kills b (later in order) on its first.
    Tween ta;
    ta = Linear(a, 1.0f, 1.0f).OnUpdate([&] {
        if (++aUpdates == 1) tb.Kill();
        // The value is written before OnUpdate runs, so a stands at 0.5 when it kills itself.
        if (aUpdates == 2) ta.Kill();
    });
    tb = Linear(b, 1.0f, 1.0f);
    // c replaces its own completion callback and makes a new tween when done.
    float d = 0.0f;
    int cCompletions = 0;
    Tween tc = Linear(c, 1.0f, 0.25f).SetAutoKill(false);
    tc.OnComplete([&] {
        ++cCompletions;
        // Replaces the callback that is running at this moment. The rest of the lambda must still
        // work, and the replacement takes over from the next completion on.
        tc.OnComplete([&] { cCompletions += 10; });
        Linear(d, 1.0f, 0.25f);
    });
    Step();
    EXPECT_EQ(a, 0.25f);
    EXPECT_EQ(b, 0.0f) << "killed before its turn in the same frame";
    EXPECT_EQ(cCompletions, 1);
    Step();
    EXPECT_EQ(a, 0.5f);
    EXPECT_FALSE(ta.IsActive());
    // Made during the first frame's completion, d took its one step in the second frame.
    EXPECT_EQ(d, 1.0f);
    tc.Restart();
    Step();
    // 1 from the first callback plus 10 from its replacement. A second run of the original would
    // have given 2.
    EXPECT_EQ(cCompletions, 11) << "the replacement callback ran";
}

TEST_F(TweenTest, ACallbackThatThrowsIsLoggedAndTheTweenGoesOn) {
    ScopedLogCapture log;
    float x = 0.0f;
    int steps = 0;
    Linear(x, 1.0f, 1.0f).OnUpdate([&] {
        ++steps;
        throw std::runtime_error("boom");
    });
    // The exception stays inside the update: the second frame still advances the tween and calls
    // the callback again.
    Step(2);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(x, 0.5f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
}

TEST_F(TweenTest, EaseByCurveAndByFunction) {
    // The three ease sources are compared at half time, where the eased progress is 1 for the
    // constant curve, 0.5^2 = 0.25 for the function and 0.5 for the stretched curve.
    float jump = 0.0f, custom = 0.0f;
    // A curve that is 1 everywhere makes a tween jump to its end.
    Linear(jump, 4.0f, 1.0f).SetEase(AnimationCurve::Constant(0.0f, 1.0f, 1.0f));
    Linear(custom, 1.0f, 1.0f).SetEase([](float t) { return t * t; });
    // The curve's time range is mapped onto the tween: keys from 0 to 2 s.
    float mapped = 0.0f;
    // At tween progress 0.5 the curve is read at its own time of 1 s, which gives 0.5. Reading it
    // at 0.5 s would give 0.25.
    Linear(mapped, 1.0f, 1.0f).SetEase(AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 1.0f));
    Step(2);
    EXPECT_EQ(jump, 4.0f);
    EXPECT_EQ(custom, 0.25f);
    EXPECT_FLOAT_EQ(mapped, 0.5f);
}

TEST_F(TweenTest, ZeroDurationCompletesAtTheFirstStep) {
    float x = 0.0f;
    int completed = 0;
    // With no duration to divide by, the first step goes straight to the end value. As with other
    // tweens, nothing happens inside the making call.
    Linear(x, 3.0f, 0.0f).OnComplete([&] { ++completed; });
    EXPECT_EQ(x, 0.0f);
    Step();
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, RelativeIntegerAndVectorValues) {
    float x = 2.0f;
    // Relative makes the end an offset from the start: 2 + 3 = 5, so a quarter of the way is 2.75.
    Linear(x, 3.0f, 1.0f).SetRelative();
    int n = 0;
    Tween::To<int>([&] { return n; }, [&](int v) { n = v; }, 10, 1.0f).SetEase(Ease::Linear);
    glm::vec4 colour(0.0f);
    Tween::To<glm::vec4>([&] { return colour; }, [&](const glm::vec4& c) { colour = c; }, glm::vec4(1, 0.5f, 0, 1), 1.0f)
        .SetEase(Ease::Linear);
    Step();
    EXPECT_EQ(x, 2.75f);
    EXPECT_EQ(n, 3) << "2.5 rounds to the nearest integer";
    EXPECT_EQ(colour, glm::vec4(0.25f, 0.125f, 0.0f, 0.25f));
    Step(3);
    EXPECT_EQ(x, 5.0f);
    EXPECT_EQ(n, 10);
}

TEST_F(TweenTest, GotoRewindAndRestart) {
    float x = 0.0f;
    Tween t = Linear(x, 1.0f, 1.0f).SetAutoKill(false).SetDelay(1.0f);
    // Goto measures from the end of the delay, so 0.5 is half of the 1 s tween. It leaves the
    // tween paused unless the second argument asks it to play.
    t.Goto(0.5f);
    EXPECT_EQ(x, 0.5f);
    EXPECT_FALSE(t.IsPlaying());
    t.Goto(0.75f, true);
    Step();
    EXPECT_EQ(x, 1.0f);
    EXPECT_TRUE(t.IsComplete());
    t.Rewind();
    EXPECT_EQ(x, 0.0f);
    EXPECT_FALSE(t.IsPlaying());
    t.Restart();
    // The delay of 1 s takes four frames and the tween moves on the fifth. Elapsed and Duration
    // leave the delay out.
    Step(4);
    EXPECT_EQ(x, 0.0f) << "restart waits the delay again";
    Step();
    EXPECT_EQ(x, 0.25f);
    EXPECT_FLOAT_EQ(t.Elapsed(), 0.25f);
    EXPECT_FLOAT_EQ(t.Duration(), 1.0f);
    EXPECT_FLOAT_EQ(t.ElapsedPercentage(), 0.25f);
}

TEST_F(TweenTest, EndlessTweenCompletesAtTheEndOfItsCurrentLoop) {
    float x = 0.0f;
    int completed = 0;
    Tween t = Linear(x, 1.0f, 1.0f).SetLoops(-1, LoopType::Incremental).OnComplete([&] { ++completed; });
    Step(5);  // 1.25 s: second loop
    // One full loop adds 1, and a quarter of the second adds 0.25.
    EXPECT_EQ(x, 1.25f);
    // A duration of -1 marks a tween that has no end.
    EXPECT_FLOAT_EQ(t.Duration(), -1.0f);
    // There is no last loop to jump to, so the current one is finished: the second loop ends at 2.
    t.Complete();
    EXPECT_EQ(x, 2.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, ARuntimeShutdownDropsEveryTweenWithoutCallbacks) {
    int callbacks = 0;
    float x = 0.0f;
    Linear(x, 1.0f, 1.0f).OnUpdate([&] { ++callbacks; }).OnKill([&] { ++callbacks; }).OnComplete([&] { ++callbacks; });
    Step();
    ASSERT_EQ(callbacks, 1);
    // Changed from the default so that the later check can tell a reset from a setting nobody
    // touched.
    Tween::SetDefaultEase(Ease::InBack);
    // Ends the runtime in place and builds a new one in the same storage. The fixture destroys rt
    // again at teardown, so a live object must be there by then.
    rt.~TestRuntime();
    new (&rt) Testing::TestRuntime();
    EXPECT_EQ(Tween::ActiveCount(), 0);
    EXPECT_EQ(TweenManager::Instance().RecordCount(), 0u);
    EXPECT_EQ(Tween::DefaultEase(), Ease::OutQuad) << "settings are back to their defaults";
    Step(4);
    // Still the single OnUpdate from before the shutdown: neither OnKill nor OnComplete fired.
    // This matters because callbacks capture locals of a test, which are gone when the fixture
    // tears down.
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(x, 0.25f);
    // The new runtime steps its own tweens.
    Linear(x, 0.0f, 0.25f);
    Step();
    EXPECT_EQ(x, 0.0f);
}

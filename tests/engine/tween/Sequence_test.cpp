/*
 * Runs sequences frame by frame and checks when their nested tweens, intervals and callbacks take
 * effect. Each test builds a sequence from tweens that write local variables, advances the runtime
 * in quarter-second frames, then compares the variables with values worked out from the timeline.
 * Building has to come before the first step, since a started sequence refuses additions. The
 * tests also cover loops, playing backwards, dead targets, nesting and refused misuse.
 */
#include "engine/tween/Sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;

namespace {

// A quarter is exact in binary, so the summed frame times carry no rounding error and the tests
// can compare floats with EXPECT_EQ.
constexpr double kFrame = 0.25;

class SequenceTest : public ::testing::Test {
protected:
    Testing::TestRuntime rt;
    int frame = 0;
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // Counted before the runtime steps, so a callback fired inside the first step records
            // frame 1, and 0 can stand for "not yet".
            ++frame;
            rt.Step(kFrame);
        }
    }
    // A linear 0 -> 1 value tween writing `out`; records the frame it completes on.
    Tween Track(float& out, float duration, int& completedAt) {
        // The tween keeps references to both variables, so they must outlive it. Linear is set
        // explicitly because the default ease would bend the expected values.
        return Tween::Value(0.0f, 1.0f, duration, [&out](float v) { out = v; })
            .SetEase(Ease::Linear)
            .OnComplete([this, &completedAt] { completedAt = frame; });
    }
};

struct Owner : Component {};

}  // namespace

TEST_F(SequenceTest, AppendJoinInsertIntervalAndCallbackLandOnTheirFrames) {
    // A: 0..1, B joins A: 0..0.5, C appended after A: 1..1.5, D inserted at 0.25: 0.25..0.75,
    // then 0.5 s of interval and a callback at 2.0.
    float a = -1, b = -1, c = -1, d = -1;
    // Values start at -1, which no tween here writes, so the rows can tell "not reached" from "at
    // its start value of 0".
    int aDone = 0, bDone = 0, cDone = 0, dDone = 0, callbackAt = 0, seqDone = 0;
    Sequence s = Sequence::Create();
    s.Append(Track(a, 1.0f, aDone))
        .Join(Track(b, 0.5f, bDone))
        .Append(Track(c, 0.5f, cDone))
        .Insert(0.25f, Track(d, 0.5f, dDone))
        .AppendInterval(0.5f)
        .AppendCallback([&] { callbackAt = frame; });
    s.OnComplete([&] { seqDone = frame; });
    // Only appended items lengthen this timeline: 1 for A, 0.5 for C and 0.5 of interval. B and D
    // lie inside the span of A.
    EXPECT_FLOAT_EQ(s.Duration(), 2.0f);

    struct Row {
        float a, b, c, d;
    };
    // Row i is the state after frame i + 1, at (i + 1) * 0.25 s. A tween reached exactly at its
    // start time writes its start value in that frame, so D goes from -1 to 0 in the first row and
    // C in the fourth.
    const std::vector<Row> expected = {
        {0.25f, 0.5f, -1, 0.0f},  // 0.25: D starts
        {0.5f, 1.0f, -1, 0.5f},   // 0.5: B ends
        {0.75f, 1.0f, -1, 1.0f},  // 0.75: D ends
        {1.0f, 1.0f, 0.0f, 1.0f}, // 1.0: A ends, C starts
        {1.0f, 1.0f, 0.5f, 1.0f}, // 1.25
        {1.0f, 1.0f, 1.0f, 1.0f}, // 1.5: C ends
        {1.0f, 1.0f, 1.0f, 1.0f}, // 1.75: interval
        {1.0f, 1.0f, 1.0f, 1.0f}, // 2.0: callback, sequence ends
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        Step();
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(a, expected[i].a);
        EXPECT_EQ(b, expected[i].b);
        EXPECT_EQ(c, expected[i].c);
        EXPECT_EQ(d, expected[i].d);
    }
    // Completion frames are end time divided by 0.25: B at 0.5 s is frame 2, C at 1.5 s is frame
    // 6.
    EXPECT_EQ(bDone, 2);
    EXPECT_EQ(dDone, 3);
    EXPECT_EQ(aDone, 4);
    EXPECT_EQ(cDone, 6);
    EXPECT_EQ(callbackAt, 8);
    EXPECT_EQ(seqDone, 8);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, PrependIntervalAndNestedDelaysShiftPlacement) {
    float a = -1, b = -1;
    int aDone = 0, bDone = 0, callbackAt = 0;
    Sequence s = Sequence::Create();
    s.Append(Track(a, 0.25f, aDone))
        .Append(Track(b, 0.25f, bDone).SetDelay(0.25f))
        .InsertCallback(0.0f, [&] { callbackAt = frame; })
        .PrependInterval(0.5f);
    // The prepended 0.5 s pushes everything back, including the callback inserted at 0. A runs 0.5
    // to 0.75, the delay of B takes 0.75 to 1.0, and B runs 1.0 to 1.25.
    EXPECT_FLOAT_EQ(s.Duration(), 1.25f);
    Step(2);
    EXPECT_EQ(a, 0.0f) << "reached at 0.5, after the prepended interval";
    EXPECT_EQ(callbackAt, 2);
    Step();
    EXPECT_EQ(aDone, 3);
    Step(2);
    EXPECT_EQ(bDone, 5);
}

TEST_F(SequenceTest, NestedTweensReadTheirStartWhenReached) {
    float x = 0.0f;
    auto to = [&](float end, float d) {
        return Tween::To<float>([&] { return x; }, [&](float v) { x = v; }, end, d).SetEase(Ease::Linear);
    };
    Sequence s = Sequence::Create();
    s.Append(to(1.0f, 0.5f)).Append(to(3.0f, 0.5f));
    // At 0.75 s the second tween is halfway from 1 to 3, which is 2. Had it read x when it was
    // appended, it would run from 0 and give 1.5.
    Step(3);
    EXPECT_EQ(x, 2.0f) << "the second tween started from 1";
    Step();
    EXPECT_EQ(x, 3.0f);
}

TEST_F(SequenceTest, LoopsRestartAndYoyo) {
    struct Case {
        const char* name;
        LoopType type;
        std::vector<float> values;
    };
    // Two 0.25 s tweens of the same value (0 -> 1, then 1 -> 2), two loops.
    const Case cases[] = {
        {"restart", LoopType::Restart, {1.0f, 2.0f, 1.0f, 2.0f, 2.0f}},
        {"yoyo", LoopType::Yoyo, {1.0f, 2.0f, 1.0f, 0.0f, 0.0f}},
    };
    // Two loops of 0.5 s end on frame 4, and the fifth frame shows the value holding. The sequence
    // is finished by then, so nothing still refers to x when the iteration ends.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float x = 0.0f;
        int callbacks = 0;
        Sequence s = Sequence::Create();
        s.Append(Tween::Value(0.0f, 1.0f, 0.25f, [&](float v) { x = v; }).SetEase(Ease::Linear))
            .Append(Tween::Value(1.0f, 2.0f, 0.25f, [&](float v) { x = v; }).SetEase(Ease::Linear))
            .InsertCallback(0.0f, [&] { ++callbacks; })
            .SetLoops(2, c.type);
        std::vector<float> seen;
        for (size_t i = 0; i < c.values.size(); ++i) {
            Step();
            seen.push_back(x);
        }
        EXPECT_EQ(seen, c.values);
        // The second yoyo loop passes time 0 backwards, so the callback inserted there does not
        // fire again.
        EXPECT_EQ(callbacks, c.type == LoopType::Restart ? 2 : 1) << "callbacks fire going forward only";
        EXPECT_FALSE(s.IsActive());
    }
}

TEST_F(SequenceTest, PausedKeptSequencePlaysForwardBackwardRewindsAndCompletes) {
    // Two scales shrinking together to 0, paused and kept: what a particle show/hide does.
    float s1 = 2.0f, s2 = 1.0f;
    auto shrink = [](float& v) {
        return Tween::To<float>([&v] { return v; }, [&v](float x) { v = x; }, 0.0f, 1.0f).SetEase(Ease::Linear);
    };
    Sequence seq = Sequence::Create();
    // Without auto-kill off, the sequence would be gone after its first completion and the later
    // rewinds and replays would have nothing to act on.
    seq.Append(shrink(s1)).Join(shrink(s2)).SetAutoKill(false);
    seq.Pause();
    Step(2);
    EXPECT_EQ(s1, 2.0f);
    seq.PlayBackwards();
    Step();
    EXPECT_EQ(s1, 2.0f) << "backwards from the start does nothing";
    EXPECT_FALSE(seq.IsPlaying());
    seq.PlayForward();
    // Half of the 1 s shrink: 2 becomes 1 and 1 becomes 0.5. Both keep the start values they read
    // here, which is what playing backwards returns to.
    Step(2);
    EXPECT_EQ(s1, 1.0f);
    EXPECT_EQ(s2, 0.5f);
    seq.PlayBackwards();
    Step();
    EXPECT_EQ(s1, 1.5f);
    // One frame is enough to reach the start from 1.5; the extra two show that the sequence stops
    // there instead of running past it.
    Step(3);
    EXPECT_EQ(s1, 2.0f);
    EXPECT_EQ(s2, 1.0f);
    EXPECT_FALSE(seq.IsPlaying());
    // Complete and Rewind write the values at once, with no step in between.
    seq.Complete();
    EXPECT_EQ(s1, 0.0f);
    EXPECT_EQ(s2, 0.0f);
    EXPECT_TRUE(seq.IsActive());
    seq.Rewind();
    EXPECT_EQ(s1, 2.0f);
    EXPECT_EQ(s2, 1.0f);
    seq.Complete();
    seq.PlayBackwards();
    Step(2);
    EXPECT_EQ(s1, 1.0f) << "after a jump to the end it grows back";
}

TEST_F(SequenceTest, ANestedTweenWhoseTargetDiesIsSkippedAndTheSequenceGoesOn) {
    auto* go = GameObject::Create("o");
    auto* owner = go->AddComponent<Owner>();
    float dead = 0.0f, alive = 0.0f;
    int deadCallbacks = 0, done = 0;
    Sequence s = Sequence::Create();
    s.Append(Tween::Value(0.0f, 1.0f, 1.0f, [&](float v) { dead = v; })
                 .SetEase(Ease::Linear)
                 .SetTarget(owner)
                 .OnComplete([&] { ++deadCallbacks; }))
        .Join(Tween::Value(0.0f, 1.0f, 1.0f, [&](float v) { alive = v; }).SetEase(Ease::Linear));
    s.OnComplete([&] { ++done; });
    Step();
    Destroy(go);
    // Four frames in all cover the 1 s sequence. The dead tween keeps the 0.25 of its single step
    // and its OnComplete stays silent, yet the sequence still runs its full length and completes.
    Step(3);
    EXPECT_EQ(dead, 0.25f);
    EXPECT_EQ(deadCallbacks, 0);
    EXPECT_EQ(alive, 1.0f);
    EXPECT_EQ(done, 1);
}

TEST_F(SequenceTest, MisuseIsRefusedWithAWarning) {
    ScopedLogCapture log;
    float x = 0.0f;
    Tween running = Tween::Value(0.0f, 1.0f, 1.0f, [&](float v) { x = v; });
    // One frame of independent play is what makes this tween unfit for nesting.
    Step();
    Sequence s = Sequence::Create();
    s.Append(running);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "already started"));
    Tween once = Tween::Value(0.0f, 1.0f, 1.0f, [](float) {});
    s.Append(once);
    Sequence other = Sequence::Create();
    other.Append(once);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "already in a sequence"));
    s.Append(s);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot contain itself"));
    EXPECT_TRUE(once.IsNested());
    // Killing through the nested handle is ignored; the tween ends when s is killed below.
    once.Kill();
    EXPECT_TRUE(once.IsActive()) << "a nested tween lives and dies with its sequence";
    // Starts the sequence, which closes it to additions. At 0.25 s of 1 s it is still running, so
    // the later Kill is what ends its nested tween.
    Step();
    s.AppendInterval(1.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "has already started"));
    s.Kill();
    EXPECT_FALSE(once.IsActive());
}

TEST_F(SequenceTest, EmptySequenceAndCallbackOnlySequenceCompleteAtTheFirstStep) {
    int calls = 0, done = 0;
    // The handle is a temporary, yet the sequence still completes: dropping a handle does not kill
    // what it refers to.
    Sequence::Create().OnComplete([&] { ++done; });
    Sequence s = Sequence::Create();
    s.AppendCallback([&] { ++calls; });
    Step();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(calls, 1);
}

TEST_F(SequenceTest, ACallbackMayKillItsOwnSequence) {
    float x = 0.0f;
    Sequence s = Sequence::Create();
    // The callback sits at time 0 and fires in the first step. It captures the handle by
    // reference, so s must stay in scope while the sequence can run.
    s.AppendCallback([&] { s.Kill(); }).Append(Tween::Value(0.0f, 1.0f, 1.0f, [&](float v) { x = v; }));
    Step(3);
    EXPECT_EQ(x, 0.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, SequencesNest) {
    float x = 0.0f, y = 0.0f;
    Sequence inner = Sequence::Create();
    inner.Append(Tween::Value(0.0f, 1.0f, 0.5f, [&](float v) { x = v; }).SetEase(Ease::Linear));
    Sequence outer = Sequence::Create();
    // The inner sequence runs from 0.25 to 0.75 and the last tween from 0.75 to 1.0, so frame 2
    // finds the inner one halfway.
    outer.AppendInterval(0.25f).Append(inner).Append(Tween::Value(0.0f, 1.0f, 0.25f, [&](float v) { y = v; }));
    Step(2);
    EXPECT_EQ(x, 0.5f);
    Step(2);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 1.0f);
    EXPECT_FALSE(outer.IsActive());
}

#include "engine/core/TimeMark.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;

namespace {

// What one frame after the mark showed: the time since the mark, the fixed steps it ran and the
// time since the mark each of them read.
struct FrameSeen {
    double since = 0.0;
    int fixedSteps = 0;
    std::vector<double> fixedSince;
    bool operator==(const FrameSeen&) const = default;
};

// Runs `before` frames of `beforeDt` (the part of a run that follows outside events), sets the
// mark, then 700 frames of 0.1 s; answers what each of those frames showed.
std::vector<FrameSeen> RunAfter(int before, double beforeDt) {
    Testing::TestRuntime rt;
    Time::SetFixedDeltaTime(1.0f / 30.0f);
    FrameSeen current;
    FrameLoop::AddHook(LoopPhase::FixedStepBegin, "seen", [&] {
        ++current.fixedSteps;
        current.fixedSince.push_back(TimeMark::Since());
    });
    rt.StepFrames(before, beforeDt);
    TimeMark::Set();
    std::vector<FrameSeen> seen;
    for (int i = 0; i < 700; ++i) {
        current = {};
        rt.Step(0.1);
        current.since = TimeMark::Since();
        seen.push_back(current);
    }
    return seen;
}

}  // namespace

// Whatever ran before the mark, the same frames after it read the same times and run their fixed
// steps on the same frames (a double sum of the absolute time rounds differently, and a fixed
// delta of a thirtieth drifts against frames of a tenth: the odd frame of two or four steps
// comes on other frames unless the phase restarts).
TEST(TimeMark, EqualFramesAfterAMarkSeeEqualTimesWhateverCameBefore) {
    const std::vector<FrameSeen> reference = RunAfter(0, 0.05);
    for (const auto& [before, dt] : {std::pair{7, 0.05}, std::pair{123, 0.05}, std::pair{1, 0.37}, std::pair{3001, 0.0173}}) {
        SCOPED_TRACE(testing::Message() << before << " frames of " << dt << " s before the mark");
        EXPECT_EQ(RunAfter(before, dt), reference);
    }
    // Sums of whole nanoseconds: 600 frames of a tenth are 60 s exactly.
    EXPECT_EQ(reference[599].since, 60.0);
    int steps = 0;
    for (const FrameSeen& f : reference) steps += f.fixedSteps;
    // A fixed step reads its count since the mark times the (single-precision) fixed delta.
    EXPECT_EQ(reference.back().fixedSince.back(), static_cast<double>(steps) * static_cast<double>(1.0f / 30.0f));
}

TEST(TimeMark, CountsFromTheLoopsStartUntilSetAndFollowsTheTimeScale) {
    Testing::TestRuntime rt;
    rt.StepFrames(10, 0.1);
    EXPECT_EQ(TimeMark::Since(), 1.0);
    EXPECT_EQ(TimeMark::GameNanoseconds(), 1'000'000'000);
    const uint64_t marks = TimeMark::Count();
    TimeMark::Set();
    EXPECT_EQ(TimeMark::Count(), marks + 1);
    EXPECT_EQ(TimeMark::Since(), 0.0);
    EXPECT_EQ(TimeMark::FixedStepsSince(), 0);
    Time::SetTimeScale(0.5f);
    rt.StepFrames(4, 0.1);
    EXPECT_EQ(TimeMark::Since(), 0.2);
    EXPECT_EQ(TimeMark::DeltaNanoseconds(), 50'000'000);
    Time::SetTimeScale(0.0f);
    rt.Step(0.1);
    EXPECT_EQ(TimeMark::Since(), 0.2);
}

namespace {
Routine WaitHalfASecond(int* resumedAtFrame, int64_t startFrame) {
    co_await WaitForSeconds{0.5f};
    *resumedAtFrame = static_cast<int>(Time::FrameCount() - startFrame);
}
}  // namespace

// A wait of half a second on frames of a tenth resumes on the fifth frame, whatever the absolute
// time it began at (an end time of "now + 0.5" in double rounds either side of the fifth frame's
// sum).
TEST(TimeMark, RoutineWaitsLastTheSameFramesAtAnyAbsoluteTime) {
    for (const auto& [before, dt] : {std::pair{0, 0.1}, std::pair{3, 0.1}, std::pair{17, 0.05}, std::pair{333, 0.0173},
                                     std::pair{1234, 0.1}}) {
        SCOPED_TRACE(testing::Message() << before << " frames of " << dt << " s before the wait");
        Testing::TestRuntime rt;
        rt.StepFrames(before, dt);
        int resumedAt = -1;
        Routines::Start(WaitHalfASecond(&resumedAt, Time::FrameCount()));
        for (int i = 0; i < 10 && resumedAt < 0; ++i) rt.Step(0.1);
        EXPECT_EQ(resumedAt, 5);
    }
}

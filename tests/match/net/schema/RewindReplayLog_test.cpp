/*
 * Checks client-side replay with a walker whose motion can be worked out by hand. Each frame is
 * logged with its starting state, input and time step before the input is applied. Replay then
 * compares the server's state for a frame with the logged one and, if they differ, applies the
 * inputs again from the server's state.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "match/net/schema/RewindReplayLog.h"

namespace Ruvo::Match::Net {
namespace {

// Moves along a line: the state is its position, an input a speed.
struct Walker {
    float position = 0.0f;
    int applied = 0;
    float GetState() const { return position; }
    void ApplyState(float state) { position = state; }
    void ApplyInput(float speed, float dt) {
        position += speed * dt;
        ++applied;
    }
};

TEST(RewindReplayLog, ReplaysFromTheServersStateWhenItDiffers) {
    RewindReplayLog<float, float> log;
    Walker walker;
    for (uint32_t frame = 10; frame < 14; ++frame) {
        log.LogEntry(frame, walker.GetState(), 1.0f, 0.5f);
        walker.ApplyInput(1.0f, 0.5f);
    }
    ASSERT_EQ(walker.position, 2.0f);
    walker.applied = 0;
    // The server says frame 11 started at 3 instead of 0.5: replay 11, 12, 13 from there.
    EXPECT_FLOAT_EQ(log.Replay(walker, 11, 3.0f), 4.5f);
    EXPECT_EQ(log.LogSize(), 3u);
    EXPECT_EQ(walker.applied, 3);
    // After a replay the last entry holds the state reached after its input; LogEntry had stored
    // 1.5 for frame 13.
    EXPECT_FLOAT_EQ(log.Entries().back().state, 4.5f);

    // Agreement: nothing is replayed.
    walker.applied = 0;
    const float first = log.Entries().front().state;
    EXPECT_FLOAT_EQ(log.Replay(walker, 11, first), 4.5f);
    EXPECT_EQ(walker.applied, 0);
}

TEST(RewindReplayLog, AGapBetweenTheLogAndTheServerFrameIsReportedAndChangesNothing) {
    Engine::ScopedLogCapture capture;
    RewindReplayLog<float, float> log;
    Walker walker;
    // 9 occurs neither in the log nor as a server state, so getting it back shows the walker was
    // left alone.
    walker.position = 9.0f;
    log.LogEntry(20, 0.0f, 1.0f, 1.0f);
    log.LogEntry(21, 1.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(log.Replay(walker, 15, 5.0f), 9.0f);
    EXPECT_EQ(walker.applied, 0);
    EXPECT_TRUE(capture.Contains("Replay rewind queue logical error! Client Frame: 20 Server Frame: 15"));
    log.CleanUpLog(100);
    EXPECT_EQ(log.LogSize(), 0u);
    EXPECT_FLOAT_EQ(log.Replay(walker, 100, 1.0f), 9.0f);  // an empty log
}

}  // namespace
}  // namespace Ruvo::Match::Net

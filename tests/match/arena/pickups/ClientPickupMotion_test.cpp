// The straight flight's steps and the end-of-match show's start times.
#include <vector>

#include <gtest/gtest.h>

#include "match/arena/pickups/ClientPickupMotion.h"

namespace Ruvo::Match {
namespace {

// The step starts at 0.05 and grows by 0.1 a frame, so n frames cover 0.05 x n x n. After 14
// frames that is 9.8 of the 10 units; the 15th step would be longer than the 0.2 left, so it is
// cut to 0.2 and the position lands exactly on the target.
TEST(StraightFlight, AcceleratesAndSnapsInTheFifteenthFrame) {
    StraightFlight flight;
    glm::vec3 position{0.0f};
    const glm::vec3 target{0.0f, 0.0f, 10.0f};
    std::vector<float> moved;
    int frame = 0;
    bool arrived = false;
    // The limit of 100 frames ends the loop if the flight fails to arrive.
    while (!arrived && frame < 100) {
        const float before = position.z;
        arrived = flight.Step(position, target);
        moved.push_back(position.z - before);
        ++frame;
    }
    EXPECT_EQ(frame, 15);
    EXPECT_NEAR(moved[0], 0.05f, 1e-5f);
    EXPECT_NEAR(moved[1], 0.15f, 1e-5f);
    EXPECT_NEAR(moved[2], 0.25f, 1e-5f);
    EXPECT_NEAR(moved[14], 0.2f, 1e-4f);
    EXPECT_EQ(position, target);
}

TEST(StraightFlight, StepNeverPassesTheMaximum) {
    StraightFlight flight;
    glm::vec3 position{0.0f};
    // By the growth above, the step would reach 1.5 within about 16 frames. The target is 1000
    // units away, so 40 frames end with the flight still under way at full step.
    for (int i = 0; i < 40; ++i) flight.Step(position, {0.0f, 0.0f, 1000.0f});
    EXPECT_FLOAT_EQ(flight.CurrentStep(), 1.5f);
}

TEST(AutoCollectShow, CoinsStartAtShrinkingIntervalsButOnePerFrame) {
    AutoCollectShowSchedule show;
    show.Start(3, 0.0);
    std::vector<double> starts;
    // At 120 frames a second the expected starts fall exactly on frames 0, 60 and 105. The waits
    // are 0.5 and 0.375 s, the second being three quarters of the first.
    for (int f = 0; f <= 120; ++f) {
        const double now = f / 120.0;
        if (show.NextStartsNow(now)) starts.push_back(now);
    }
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_NEAR(starts[0], 0.0, 1e-9);
    EXPECT_NEAR(starts[1], 0.5, 1e-9);
    EXPECT_NEAR(starts[2], 0.875, 1e-9);

    AutoCollectShowSchedule many;
    // With 60 coins the shrinking waits drop below the 1/60 s frame, where several coins could be
    // due at once.
    many.Start(60, 0.0);
    int frames = 0;
    while (!many.Done() && frames < 1000) {
        many.NextStartsNow(frames / 60.0);
        ++frames;
    }
    EXPECT_TRUE(many.Done());
    EXPECT_GT(frames, 60);  // short waits still take a frame each
}

}  // namespace
}  // namespace Ruvo::Match

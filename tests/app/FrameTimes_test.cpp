// The loop's frame times: each frame's line and the run's summary (mean, nearest-rank p99, max).
#include "app/FrameTimes.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using Ruvo::App::FrameTimes;

TEST(FrameTimesTest, EachFrameIsOneLineOfItsEndAndItsMilliseconds) {
    std::ostringstream out;
    FrameTimes times(&out);
    times.Add(0.5, 0.004);
    times.Add(1.25, 0.0125);
    EXPECT_EQ(out.str(), "0.5000 4.000\n1.2500 12.500\n");
}

TEST(FrameTimesTest, TheSummaryTakesTheNearestRankForItsP99) {
    const struct {
        std::vector<double> ms;
        double mean, p99, max;
    } cases[] = {
        // 100 frames: the 99th slowest is the p99, the one slow frame above it is not.
        {[] {
             std::vector<double> v(98, 2.0);
             v.push_back(3.0);
             v.push_back(50.0);
             return v;
         }(),
         (98 * 2.0 + 3.0 + 50.0) / 100, 3.0, 50.0},
        // 101 frames: the rank rounds up to the 100th, so two slow frames make the p99 slow.
        {[] {
             std::vector<double> v(99, 1.0);
             v.push_back(40.0);
             v.push_back(40.0);
             return v;
         }(),
         (99 * 1.0 + 80.0) / 101, 40.0, 40.0},
        {{7.0}, 7.0, 7.0, 7.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms.size());
        FrameTimes times;
        for (size_t i = 0; i < c.ms.size(); ++i) times.Add(double(i), c.ms[c.ms.size() - 1 - i] / 1000.0);
        const auto s = times.Summarise();
        EXPECT_EQ(s.frames, c.ms.size());
        EXPECT_NEAR(s.meanMs, c.mean, 1e-4);
        EXPECT_NEAR(s.p99Ms, c.p99, 1e-4);
        EXPECT_NEAR(s.maxMs, c.max, 1e-4);
    }
}

TEST(FrameTimesTest, NoFramesSummariseAsZeros) {
    FrameTimes times;
    EXPECT_EQ(FrameTimes::Describe(times.Summarise()), "0 frames, mean 0.00 ms, p99 0.00 ms, max 0.00 ms");
}

}  // namespace

/*
 * Checks that a comma-separated list of key=value pairs becomes simulated link settings, with
 * milliseconds turned into seconds and percentages into fractions. Text that cannot be used gives
 * an empty result and a reason.
 */
#include <gtest/gtest.h>

#include "tests/support/headless/LinkOption.h"

namespace Ruvo::Testing::Headless {
namespace {

TEST(LinkOption, ReadsRoundTripJitterLossAndSeed) {
    std::string error;
    auto link = ParseLinkOption("rtt=185,jitter=15,loss=6,seed=42", &error);
    ASSERT_TRUE(link) << error;
    EXPECT_TRUE(link->enabled);
    // 85 ms each way plus 0..15: round trips of 170..200 ms around 185.
    EXPECT_FLOAT_EQ(link->latencyUp, 0.085f);
    EXPECT_FLOAT_EQ(link->latencyDown, 0.085f);
    EXPECT_FLOAT_EQ(link->jitter, 0.015f);
    EXPECT_FLOAT_EQ(link->lossUp, 0.06f);
    EXPECT_FLOAT_EQ(link->lossDown, 0.06f);
    EXPECT_EQ(link->seed, 42u);
    EXPECT_FLOAT_EQ(link->duplicate, 0.0f);

    // Keys left out stay at zero, and the one loss figure applies to both directions.
    auto lossOnly = ParseLinkOption("loss=10", &error);
    ASSERT_TRUE(lossOnly) << error;
    EXPECT_FLOAT_EQ(lossOnly->latencyUp, 0.0f);
    EXPECT_FLOAT_EQ(lossOnly->lossDown, 0.1f);
}

TEST(LinkOption, RefusesWhatItCannotMeanWithAReason) {
    // With rtt=10 and jitter=20 the fixed delay each way would be (10 - 20) / 2 = -5 ms, so the
    // pair is refused although each value is valid alone.
    for (const char* text : {"rtt", "ping=100", "rtt=abc", "rtt=100ms", "rtt=-5", "loss=101", "rtt=10,jitter=20",
                             "rtt=20000", "rtt=nan", "seed=1.5", "seed=99999999999", "loss=", ""}) {
        std::string error;
        EXPECT_FALSE(ParseLinkOption(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

}  // namespace
}  // namespace Ruvo::Testing::Headless

// Evenly spread float draws over the seeded source: inside their bounds, spread over them, and
// the same for a seed; the source's own float range is not (it spans the float range).
#include "foundation/game/UniformDraws.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(UniformDraws, StayInsideTheirBoundsSpreadOverThemAndRepeatForASeed) {
    struct Case {
        float min, max;
    };
    for (const Case c : {Case{0.0f, 1.0f}, Case{0.0f, 2.0f * 3.14159265f}, Case{0.1f, 0.5f}, Case{-17.5f, -2.0f},
                         Case{3.0f, 3.0f}}) {
        SeededRandom random(1234), again(1234);
        double sum = 0.0;
        constexpr int Draws = 4000;
        for (int i = 0; i < Draws; ++i) {
            const float v = UniformDraws::Range(random, c.min, c.max);
            ASSERT_GE(v, c.min) << c.min << ".." << c.max;
            ASSERT_LE(v, c.max) << c.min << ".." << c.max;
            ASSERT_EQ(v, UniformDraws::Range(again, c.min, c.max));
            sum += v;
        }
        const double span = c.max - c.min;
        EXPECT_NEAR(sum / Draws, (c.min + c.max) / 2.0, span * 0.03 + 1e-6) << c.min << ".." << c.max;
    }
}

TEST(UniformDraws, TheSourcesOwnFloatRangeIsNoUniformDraw) {
    // Why the draws above exist: Range(float, float) scales a draw over the whole float range.
    SeededRandom random(1234);
    int outside = 0;
    for (int i = 0; i < 200; ++i) {
        const float v = random.Range(0.0f, 1.0f);
        if (!(v >= 0.0f && v <= 1.0f)) ++outside;
    }
    EXPECT_GT(outside, 50);
}

}  // namespace

/*
 * Compares the easing functions with a table of reference values, and checks their behaviour at
 * the ends, outside the 0 to 1 range and with non-default parameters. The table holds one row per
 * ease with its value at a quarter and at half; the ends need no columns because each ease must
 * give exactly 0 and 1 there. A separate loop walks the enum itself, casting the integers below
 * EaseCount, so it relies on the values running from 0 without gaps.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

struct EaseCase {
    Ease ease;
    float atQuarter;
    float atHalf;
};

// Reference values of the standard easing formulas (computed independently).
const EaseCase kCases[] = {
    {Ease::Linear, 0.2500000f, 0.5000000f},      {Ease::InSine, 0.0761205f, 0.2928932f},
    {Ease::OutSine, 0.3826834f, 0.7071068f},     {Ease::InOutSine, 0.1464466f, 0.5000000f},
    {Ease::InQuad, 0.0625000f, 0.2500000f},      {Ease::OutQuad, 0.4375000f, 0.7500000f},
    {Ease::InOutQuad, 0.1250000f, 0.5000000f},   {Ease::InCubic, 0.0156250f, 0.1250000f},
    {Ease::OutCubic, 0.5781250f, 0.8750000f},    {Ease::InOutCubic, 0.0625000f, 0.5000000f},
    {Ease::InQuart, 0.0039062f, 0.0625000f},     {Ease::OutQuart, 0.6835938f, 0.9375000f},
    {Ease::InOutQuart, 0.0312500f, 0.5000000f},  {Ease::InQuint, 0.0009766f, 0.0312500f},
    {Ease::OutQuint, 0.7626953f, 0.9687500f},    {Ease::InOutQuint, 0.0156250f, 0.5000000f},
    {Ease::InExpo, 0.0055243f, 0.0312500f},      {Ease::OutExpo, 0.8232233f, 0.9687500f},
    {Ease::InOutExpo, 0.0156250f, 0.5000000f},   {Ease::InCirc, 0.0317542f, 0.1339746f},
    {Ease::OutCirc, 0.6614378f, 0.8660254f},     {Ease::InOutCirc, 0.0669873f, 0.5000000f},
    {Ease::InBack, -0.0641366f, -0.0876975f},    {Ease::OutBack, 0.8174097f, 1.0876975f},
    {Ease::InOutBack, -0.0996818f, 0.5000000f},  {Ease::InElastic, -0.0055243f, -0.0156250f},
    {Ease::OutElastic, 0.9116117f, 1.0156250f},  {Ease::InOutElastic, 0.0119694f, 0.5000000f},
    {Ease::InBounce, 0.0273438f, 0.2343750f},    {Ease::OutBounce, 0.4726562f, 0.7656250f},
    {Ease::InOutBounce, 0.1171875f, 0.5000000f},
};

}  // namespace

TEST(Ease, EveryEaseAtZeroQuarterHalfAndOne) {
    // Comparing the counts makes the test fail when an ease is added to the enum without a
    // reference row.
    ASSERT_EQ(std::size(kCases), static_cast<size_t>(EaseCount)) << "every ease has a row";
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(Easing::Name(c.ease)));
        // The ends are compared exactly, the middle with a tolerance. A tween that finishes must
        // land on its end value, not a rounding error beside it.
        EXPECT_EQ(Easing::Evaluate(c.ease, 0.0f), 0.0f);
        EXPECT_NEAR(Easing::Evaluate(c.ease, 0.25f), c.atQuarter, 2e-6f);
        EXPECT_NEAR(Easing::Evaluate(c.ease, 0.5f), c.atHalf, 2e-6f);
        EXPECT_EQ(Easing::Evaluate(c.ease, 1.0f), 1.0f);
    }
}

TEST(Ease, ProgressOutsideZeroToOneIsClamped) {
    for (int i = 0; i < EaseCount; ++i) {
        const Ease e = static_cast<Ease>(i);
        EXPECT_EQ(Easing::Evaluate(e, -0.5f), 0.0f) << Easing::Name(e);
        EXPECT_EQ(Easing::Evaluate(e, 2.0f), 1.0f) << Easing::Name(e);
    }
}

// The third argument is the overshoot and the fourth the elastic period. With overshoot 0, OutBack
// at 0.5 is 1 - 0.5^3 = 0.875.
TEST(Ease, OvershootAndElasticParameters) {
    // No overshoot: the back ease is a plain cubic.
    EXPECT_NEAR(Easing::Evaluate(Ease::OutBack, 0.5f, 0.0f), 0.875f, 1e-6f);
    // A bigger overshoot goes further past the end.
    EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.7f, 3.0f), Easing::Evaluate(Ease::OutBack, 0.7f));
    // A longer elastic period makes fewer wobbles: the curve at 0.5 differs from the default.
    EXPECT_NE(Easing::Evaluate(Ease::OutElastic, 0.5f, 1.0f, 0.6f), Easing::Evaluate(Ease::OutElastic, 0.5f));
}

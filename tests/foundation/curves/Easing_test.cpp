/*
 * Checks the easing functions as plain maps from progress to eased value. A table compares
 * one-argument easings at the start, middle and end, and a second test covers exact results, the
 * optional shape parameters and the seams between bounce pieces.
 */
#include "foundation/curves/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using Korvel::TWeener::Easing;

namespace {

// One row of the table. The pointer takes a single float, so easings that also accept shape
// parameters are tested here in their one-argument form.
struct Fn {
    const char* name;
    float (*f)(float);
    float atZero;
    float atHalf;
    float atOne;
};

// Values at 0, 0.5 and 1 of every easing (expoIn ends at 0.999 and expoOut starts at 0
// by their offsets; back and elastic overshoot only in between).
TEST(EasingTest, EndpointsAndMidpoints) {
    // The circular ease-in at 0.5 is 1 - √(1 - 0.25), about 0.134; the ease-out is its complement,
    // √0.75.
    const float circHalf = 1.0f - std::sqrt(0.75f);
    // The midpoints are written as formulas where the decimal would hide its origin. For example,
    // expoIn at 0.5 is 2^-5 less the 0.001 offset, and backIn is 0.25 * (1.35079 - 1.70158), about
    // -0.088, so it dips below zero.
    const std::vector<Fn> cases = {
        {"linear", Easing::linear, 0.0f, 0.5f, 1.0f},
        {"quadIn", Easing::quadIn, 0.0f, 0.25f, 1.0f},
        {"quadOut", Easing::quadOut, 0.0f, 0.75f, 1.0f},
        {"quadInOut", Easing::quadInOut, 0.0f, 0.5f, 1.0f},
        {"cubicIn", Easing::cubicIn, 0.0f, 0.125f, 1.0f},
        {"cubicOut", Easing::cubicOut, 0.0f, 0.875f, 1.0f},
        {"cubicInOut", Easing::cubicInOut, 0.0f, 0.5f, 1.0f},
        {"quartIn", Easing::quartIn, 0.0f, 0.0625f, 1.0f},
        {"quartOut", Easing::quartOut, 0.0f, 0.9375f, 1.0f},
        {"quartInOut", Easing::quartInOut, 0.0f, 0.5f, 1.0f},
        {"quintIn", Easing::quintIn, 0.0f, 0.03125f, 1.0f},
        {"quintOut", Easing::quintOut, 0.0f, 0.96875f, 1.0f},
        {"quintInOut", Easing::quintInOut, 0.0f, 0.5f, 1.0f},
        {"sineIn", Easing::sineIn, 0.0f, 1.0f - std::cos(0.785398163f), 1.0f},
        {"sineOut", Easing::sineOut, 0.0f, std::sin(0.785398163f), 1.0f},
        {"sineInOut", Easing::sineInOut, 0.0f, 0.5f, 1.0f},
        {"expoIn", Easing::expoIn, 0.0f, 0.03125f - 0.001f, 0.999f},
        {"expoOut", Easing::expoOut, 0.0f, 1.001f * (1.0f - 0.03125f), 1.0f},
        {"expoInOut", Easing::expoInOut, 0.0f, 0.5f, 1.0f},
        {"circIn", Easing::circIn, 0.0f, circHalf, 1.0f},
        {"circOut", Easing::circOut, 0.0f, std::sqrt(0.75f), 1.0f},
        {"circInOut", Easing::circInOut, 0.0f, 0.5f, 1.0f},
        {"backIn", Easing::backIn, 0.0f, 0.25f * (2.70158f * 0.5f - 1.70158f), 1.0f},
        {"backOut", Easing::backOut, 0.0f, 0.25f * (2.70158f * -0.5f + 1.70158f) + 1.0f, 1.0f},
        {"backInOut", Easing::backInOut, 0.0f, 0.5f, 1.0f},
        {"bounceIn", Easing::bounceIn, 0.0f, 0.234375f, 1.0f},
        {"bounceOut", Easing::bounceOut, 0.0f, 0.765625f, 1.0f},
        {"elasticIn", Easing::elasticIn, 0.0f, -0.015625f, 1.0f},
        {"elasticOut", Easing::elasticOut, 0.0f, 1.015625f, 1.0f},
    };
    for (const Fn& c : cases) {
        // Adds the easing's name to a failure, since the checks below are the same for all rows.
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.f(0.0f), c.atZero, 1e-6f);
        EXPECT_NEAR(c.f(0.5f), c.atHalf, 1e-5f);
        EXPECT_NEAR(c.f(1.0f), c.atOne, 1e-6f);
    }
}

TEST(EasingTest, KnownValues) {
    EXPECT_EQ(Easing::quadInOut(0.5f), 0.5f);
    // In the second half the curve is 1 - 4 * (1 - t)³: 1 - 4 * 0.015625 = 0.9375. The numbers are
    // exact in binary, so equality can be demanded.
    EXPECT_EQ(Easing::cubicInOut(0.75f), 0.9375f);
    EXPECT_FLOAT_EQ(Easing::bounceOut(1.0f), 1.0f);
    EXPECT_EQ(Easing::elasticIn(0.0f), 0.0f);
    EXPECT_EQ(Easing::elasticIn(1.0f), 1.0f);
    // The 1.001 factor would carry the raw formula to about 1.00002 here, so this holds only
    // because the result is capped at 1.
    EXPECT_EQ(Easing::expoOut(0.9995f), 1.0f);
    // A larger amplitude takes the arc-sine phase.
    EXPECT_NEAR(Easing::elasticOut(0.25f, 2.0f, 0.3f),
                2.0f * std::pow(2.0f, -2.5f) *
                        std::sin((0.25f - 0.3f / Easing::TWO_PI * std::asin(0.5f)) * Easing::TWO_PI / 0.3f) +
                    1.0f,
                1e-5f);
    // With no overshoot the formula t² * ((s + 1) * t - s) shrinks to t³, and 0.5³ is 0.125.
    EXPECT_NEAR(Easing::backIn(0.5f, 0.0f), 0.125f, 1e-7f);
    // The bounce pieces meet at their breakpoints.
    for (float t : {1.0f / 2.75f, 2.0f / 2.75f, 2.5f / 2.75f})
        EXPECT_NEAR(Easing::bounceOut(t - 1e-6f), Easing::bounceOut(t), 1e-4f) << t;
}

}  // namespace

/*
 * Checks curve evaluation against a table of hand-worked values, then checks that editing the keys
 * keeps them sorted by time. The table covers curves with zero, one, two and three keys, times
 * outside the key range, and flat, sloped and infinite tangents. The editing test follows one
 * curve through adds, a move and a removal, so each expectation depends on the edits above it.
 */
#include "engine/tween/AnimationCurve.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Engine;

TEST(AnimationCurve, HermiteSegmentsBetweenKeys) {
    struct Case {
        const char* name;
        AnimationCurve curve;
        float time;
        float expected;
    };
    // The scaled ease spans times 0 to 2, so time 0.5 is s = 0.25: 3/16 - 2/64 = 0.15625, and 10 +
    // 10 * 0.15625 = 11.5625.
    const Case cases[] = {
        {"no keys", AnimationCurve(), 0.5f, 0.0f},
        {"one key holds its value", AnimationCurve({Keyframe(0.3f, 7.0f)}), 5.0f, 7.0f},
        {"linear middle", AnimationCurve::Linear(0, 0, 2, 4), 0.5f, 1.0f},
        {"linear end", AnimationCurve::Linear(0, 0, 2, 4), 2.0f, 4.0f},
        {"before the first key", AnimationCurve::Linear(1, 3, 2, 4), 0.0f, 3.0f},
        {"after the last key", AnimationCurve::Linear(0, 0, 1, 1), 9.0f, 1.0f},
        // Flat tangents: 3s^2 - 2s^3.
        {"ease in-out quarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"ease in-out half", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"ease in-out scaled", AnimationCurve::EaseInOut(0, 10, 2, 20), 0.5f, 11.5625f},
        {"flat back and forth peak", AnimationCurve({{0, 0}, {0.5f, 1}, {1, 0}}), 0.5f, 1.0f},
        {"flat back and forth way down", AnimationCurve({{0, 0}, {0.5f, 1}, {1, 0}}), 0.75f, 0.5f},
        {"constant", AnimationCurve::Constant(0, 1, 1), 0.0f, 1.0f},
        {"step tangent holds the left value",
         AnimationCurve({Keyframe(0, 2, 0, std::numeric_limits<float>::infinity()), Keyframe(1, 5)}), 0.9f, 2.0f},
        // Tangents of 1 at both ends on a 0..1 line keep it straight.
        {"sloped tangents", AnimationCurve({Keyframe(0, 0, 1, 1), Keyframe(1, 1, 1, 1)}), 0.3f, 0.3f},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.name;
}

TEST(AnimationCurve, KeysStayInTimeOrder) {
    AnimationCurve c;
    EXPECT_EQ(c.AddKey(1.0f, 10.0f), 0);
    EXPECT_EQ(c.AddKey(0.0f, 0.0f), 0);
    EXPECT_EQ(c.AddKey(0.5f, 5.0f), 1);
    EXPECT_EQ(c.AddKey(0.5f, 9.0f), -1) << "a second key at the same time is refused";
    EXPECT_EQ(c.Length(), 3);
    EXPECT_FLOAT_EQ(c.LastKeyTime(), 1.0f);
    EXPECT_FLOAT_EQ(c.FirstKeyTime(), 0.0f);
    // Indices follow time, not insertion. Moving the first key of 0, 0.5, 1 to time 2 re-sorts the
    // keys to 0.5, 1, 2, so index 0 now names another key.
    c.MoveKey(0, Keyframe(2.0f, 1.0f));
    EXPECT_FLOAT_EQ(c.LastKeyTime(), 2.0f);
    EXPECT_FLOAT_EQ(c[0].time, 0.5f);
    c.RemoveKey(0);
    EXPECT_EQ(c.Length(), 2);
    EXPECT_THROW(c.RemoveKey(5), std::out_of_range);
}

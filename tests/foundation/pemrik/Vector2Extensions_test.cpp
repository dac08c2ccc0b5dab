/*
 * Checks the conversions between 2D vectors and angles in degrees, where up is 0 and angles grow
 * counter-clockwise. Each vector is turned into an angle and back, and signed differences are
 * tested across the 0/360 seam.
 */
#include "foundation/pemrik/Vector2Extensions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using Pemrik::Extensions::Vector2Extensions;

namespace {

TEST(Vector2ExtensionsTest, AnglesRunCounterClockwiseFromUp) {
    const std::vector<std::pair<glm::vec2, float>> cases = {
        {{0.0f, 1.0f}, 0.0f}, {{-1.0f, 0.0f}, 90.0f}, {{0.0f, -1.0f}, 180.0f}, {{1.0f, 0.0f}, 270.0f}, {{-1.0f, 1.0f}, 45.0f},
    };
    for (const auto& [v, angle] : cases) {
        EXPECT_FLOAT_EQ(Vector2Extensions::ToAngle(v), angle) << v.x << "," << v.y;
        const glm::vec2 back = Vector2Extensions::FromAngle(glm::vec2(0.0f, 1.0f), angle);
        // FromAngle was given a vector of length 1, so the way back yields the direction only:
        // (-1, 1) returns as about (-0.707, 0.707).
        const glm::vec2 unit = v / std::sqrt(v.x * v.x + v.y * v.y);
        EXPECT_NEAR(back.x, unit.x, 1e-5f);
        EXPECT_NEAR(back.y, unit.y, 1e-5f);
    }
    // The first argument contributes its length, not its direction: (3, 4) has length 5, so angle
    // 0 gives (0, 5).
    const glm::vec2 up = Vector2Extensions::FromAngle({3.0f, 4.0f}, 0.0f);
    EXPECT_NEAR(up.x, 0.0f, 1e-5f);
    EXPECT_NEAR(up.y, 5.0f, 1e-5f);
}

TEST(Vector2ExtensionsTest, SmallestDeltaAngleCrossesZero) {
    const glm::vec2 at350 = Vector2Extensions::FromAngle({0.0f, 1.0f}, 350.0f);
    const glm::vec2 at10 = Vector2Extensions::FromAngle({0.0f, 1.0f}, 10.0f);
    // First minus second is 340 degrees, which wraps to the shorter turn of -20.
    EXPECT_NEAR(Vector2Extensions::SmallestDeltaAngle(at350, at10), -20.0f, 1e-3f);
    EXPECT_NEAR(Vector2Extensions::SmallestDeltaAngle(at10, at350), 20.0f, 1e-3f);
    EXPECT_NEAR(Vector2Extensions::SmallestDeltaAngle(at10, at10), 0.0f, 1e-3f);
}

}  // namespace

/*
 * Checks small numeric helpers and the random positions on the ground plane. Pure functions are
 * compared with a table of worked values; the random ones are tested with a fixed seed for their
 * limits and with a scripted draw for one exact result.
 */
#include "foundation/pemrik/MathUtils.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "tests/foundation/pemrik/ScriptedRandom.h"

using Pemrik::Utils::MathUtils;

namespace {

TEST(MathUtilsTest, ShapesAndRanges) {
    struct Case {
        const char* name;
        float actual;
        float expected;
    };
    // Remap takes the ratio within the source range and applies it to the target: 5 in 0 to 10 is
    // 0.5, so 100 to 200 gives 150. An empty source range has no ratio, and the start of the
    // target is returned. GetXZDistance ignores the height: the differences 3 and 4 give 5.
    const std::vector<Case> cases = {
        {"Pyramid(0)", MathUtils::Pyramid(0.0f), 0.0f},
        {"Pyramid(0.25)", MathUtils::Pyramid(0.25f), 0.5f},
        {"Pyramid(0.5)", MathUtils::Pyramid(0.5f), 1.0f},
        {"Pyramid(1)", MathUtils::Pyramid(1.0f), 0.0f},
        {"Reverse(0.25)", MathUtils::Reverse(0.25f), 0.75f},
        {"GetRatio(15, 0, 10), not clamped", MathUtils::GetRatio(15.0f, 0.0f, 10.0f), 1.5f},
        {"Remap(5, 0..10, 100..200)", MathUtils::Remap(5.0f, {0.0f, 10.0f}, {100.0f, 200.0f}), 150.0f},
        {"Remap(15, ...) clamps", MathUtils::Remap(15.0f, {0.0f, 10.0f}, {100.0f, 200.0f}), 200.0f},
        {"Remap(-5, ...) clamps", MathUtils::Remap(-5.0f, {0.0f, 10.0f}, {100.0f, 200.0f}), 100.0f},
        {"Remap onto 0..1", MathUtils::Remap(2.5f, {0.0f, 10.0f}), 0.25f},
        {"Remap of an empty range", MathUtils::Remap(3.0f, {2.0f, 2.0f}, {5.0f, 9.0f}), 5.0f},
        {"GetXZDistance", MathUtils::GetXZDistance({1.0f, 50.0f, 1.0f}, {4.0f, -3.0f, 5.0f}), 5.0f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(c.actual, c.expected) << c.name;
    EXPECT_TRUE(MathUtils::FastApproximately(1.0f, 1.05f, 0.1f));
    // Without a third argument the tolerance is smaller than 0.0001.
    EXPECT_FALSE(MathUtils::FastApproximately(1.0f, 1.0001f));
    EXPECT_EQ(MathUtils::GetXZVector({1.0f, 2.0f, 3.0f}, 7.0f), glm::vec3(1.0f, 7.0f, 3.0f));
}

TEST(MathUtilsTest, RandomGroundPositionsStayOnTheCircleOrInsideIt) {
    Pemrik::Utils::GlobalRandom::InitState(99);
    for (int i = 0; i < 200; ++i) {
        // The flag chooses between a point on the circle itself (false) and one anywhere within it
        // (true).
        const glm::vec3 onCircle = MathUtils::GetRandomXZPositionInRadius(2.0f, false);
        EXPECT_EQ(onCircle.y, 0.0f);
        EXPECT_NEAR(glm::length(onCircle), 2.0f, 1e-5f);
        const glm::vec3 inside = MathUtils::GetRandomXZPositionInRadius(2.0f, true);
        EXPECT_EQ(inside.y, 0.0f);
        // The small allowance covers rounding for points close to the edge.
        EXPECT_LE(glm::length(inside), 2.0f + 1e-5f);
    }
}

TEST(MathUtilsTest, GroundPositionDirectionIsTheYawAboutTheVerticalAxis) {
    // The type of the second argument selects the overload: a float is a fixed yaw in degrees, a
    // bool asks for a random one. Writing 0 or 90 without the f suffix would change or blur that
    // choice. Yaw 0 points along +z and 90 along +x.
    const glm::vec3 forward = MathUtils::GetRandomXZPositionInRadius(3.0f, 0.0f);
    const glm::vec3 right = MathUtils::GetRandomXZPositionInRadius(3.0f, 90.0f);
    EXPECT_NEAR(forward.x, 0.0f, 1e-5f);
    EXPECT_NEAR(forward.z, 3.0f, 1e-5f);
    EXPECT_NEAR(right.x, 3.0f, 1e-5f);
    EXPECT_NEAR(right.z, 0.0f, 1e-5f);
    // A scripted yaw of 90 whole degrees.
    FoundationTesting::ScriptedGlobalRandom random({90});
    const glm::vec3 drawn = MathUtils::GetRandomXZPositionInRadius(3.0f, false);
    EXPECT_NEAR(drawn.x, 3.0f, 1e-5f);
    EXPECT_NEAR(drawn.z, 0.0f, 1e-5f);
}

}  // namespace

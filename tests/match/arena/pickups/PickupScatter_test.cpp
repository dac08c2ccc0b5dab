// The seeded scatter of a burst and the cell and quarter-unit roundings it relies on.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "match/arena/pickups/PickupScatter.h"

namespace Ruvo::Match {
namespace {

// A seed whose first two Range(100) draws are r1 and r2.
int SeedDrawing(int r1, int r2) {
    // A given pair turns up in about one seed in 10,000, so two million tries are ample. If none
    // matches, the result is -1, which the caller has to check.
    for (int seed = 0; seed < 2000000; ++seed) {
        SeededRandom random(seed);
        // The && runs left to right, so r1 is compared with the first draw and r2 with the second.
        if (random.Range(100) == r1 && random.Range(100) == r2) return seed;
    }
    return -1;
}

TEST(PickupScatter, BurstPointIsRoundedUpToQuarterUnitsOnTheGround) {
    struct Case {
        glm::vec3 in, out;
    };
    // Rounding goes up towards positive infinity, not away from zero: 10.1 becomes 10.25, but
    // -3.26 becomes -3.25. Values already on a quarter stay put, and the height is dropped to 0.
    const std::vector<Case> cases = {
        {{10.1f, 2.0f, -3.26f}, {10.25f, 0.0f, -3.25f}},
        {{0.0f, 5.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {{-0.01f, 0.0f, 0.26f}, {0.0f, 0.0f, 0.5f}},
        {{3.25f, 1.0f, -7.5f}, {3.25f, 0.0f, -7.5f}},
    };
    for (const Case& c : cases) {
        const glm::vec3 got = PickupScatter::RoundedXZPosition(c.in);
        EXPECT_EQ(got.x, c.out.x) << c.in.x;
        EXPECT_EQ(got.y, 0.0f);
        EXPECT_EQ(got.z, c.out.z) << c.in.z;
    }
}

// Halves go to the even neighbour, so 0.5 gives 0 and 1.5 gives 2. Values outside the 16-bit range
// stop at its ends instead of wrapping.
TEST(PickupScatter, CellsRoundHalvesToEven) {
    const std::vector<std::pair<float, int>> cases = {
        {0.5f, 0}, {1.5f, 2}, {-2.5f, -2}, {2.49f, 2}, {-0.51f, -1}, {40000.0f, 32767}, {-40000.0f, -32768}};
    for (auto [value, cell] : cases) EXPECT_EQ(PickupScatter::RoundHalfEven16(value), cell) << value;
}

// The authority and its clients replay the same seed, so the order of the draws is part of the
// contract. Swapped, the draws 50 and 25 would give distance 1.5 at 180 degrees and land on (3, 0,
// 2.5).
TEST(PickupScatter, DrawsDistanceThenYaw) {
    const int seed = SeedDrawing(50, 25);
    ASSERT_GE(seed, 0);
    SeededRandom random(seed);
    const glm::vec3 spawn{3.0f, 0.0f, 4.0f};
    const glm::vec3 got = PickupScatter::Destination(random, 1.0f, 2.0f, spawn, [](const glm::vec3&) { return true; });
    EXPECT_EQ(got.x, 5.0f);  // distance 1 + 2 x 50 / 100 at yaw 90 degrees: +(2, 0, 0)
    EXPECT_EQ(got.y, 0.0f);
    EXPECT_EQ(got.z, 4.0f);
}

TEST(PickupScatter, TenBlockedCandidatesLandOnTheSpawnPointAfterTwentyDraws) {
    // The mirror starts from the same seed and is advanced by hand, to show how far the first
    // generator has moved.
    SeededRandom random(7), mirror(7);
    int tests = 0;
    const glm::vec3 spawn{1.0f, 0.0f, 1.0f};
    const glm::vec3 got = PickupScatter::Destination(random, 1.0f, 2.0f, spawn, [&](const glm::vec3&) {
        ++tests;
        return false;
    });
    EXPECT_EQ(got, spawn);
    EXPECT_EQ(tests, PickupScatter::Candidates);
    for (int i = 0; i < 2 * PickupScatter::Candidates; ++i) mirror.Range(100);
    // Two draws per candidate are used even when it is blocked. Equal next draws show that both
    // generators stand at the same place in the sequence, as later pickups of a burst need.
    EXPECT_EQ(random.Range(1000000), mirror.Range(1000000));
}

TEST(PickupScatter, YawTableMatchesTheCircleAndCandidatesStayInReach) {
    for (int k = 0; k < PickupScatter::YawSteps; ++k) {
        const double yaw = k * 3.6 * M_PI / 180.0;
        // The direction's y is the world's z, and yaw 0 points along +z: step 25 is 90 degrees,
        // which is +x.
        const glm::vec2 d = PickupScatter::YawDirection(k);
        EXPECT_NEAR(d.x, std::sin(yaw), 1e-6) << k;
        EXPECT_NEAR(d.y, std::cos(yaw), 1e-6) << k;
    }
    // Steps wrap after a full turn of 100, so 125 is the same direction as 25.
    EXPECT_EQ(PickupScatter::YawDirection(125), PickupScatter::YawDirection(25));
    for (int seed = 0; seed < 200; ++seed) {
        SeededRandom random(seed);
        const glm::vec3 spawn{0.25f, 0.0f, -0.5f};
        const glm::vec3 got = PickupScatter::Destination(random, 1.5f, 3.0f, spawn, [](const glm::vec3&) { return true; });
        const float reach = std::hypot(got.x - spawn.x, got.z - spawn.z);
        EXPECT_GE(reach, 1.5f - 1e-5f);
        EXPECT_LE(reach, PickupScatter::MaxReach(1.5f, 3.0f) + 1e-5f);
    }
}

}  // namespace
}  // namespace Ruvo::Match

/*
 * Pins the integer vector's value behaviour: equality, hashing, component arithmetic, its named
 * directions and its text form.
 */
#include "foundation/korvel/IntVector3.h"

#include <gtest/gtest.h>

#include <unordered_map>

using Korvel::Math2::IntVector3;

namespace {

TEST(IntVector3Test, EqualityAndHashAreSeparateContracts) {
    const IntVector3 a(1, 2, 3), b(1, 3, 2);
    // 1 + 17 * 5 is 86. Swapping y and z gives the same hash, so the map below has to tell its two
    // keys apart by equality.
    EXPECT_EQ(a.GetHashCode(), 1 + 17 * 5);
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    EXPECT_NE(a, b);
    std::unordered_map<IntVector3, int> tiles{{a, 1}, {b, 2}};
    EXPECT_EQ(tiles.at(a), 1);
    EXPECT_EQ(tiles.at(b), 2);
}

TEST(IntVector3Test, Arithmetic) {
    EXPECT_EQ(IntVector3(1, 2, 2).Magnitude(), 3.0f);
    EXPECT_EQ(IntVector3(1, 1, 1).Distance(IntVector3(3, 4, 7)), 7.0f);
    EXPECT_EQ(-IntVector3::Forward, IntVector3::Back);
    EXPECT_EQ(-IntVector3::Up, IntVector3::Down);
    EXPECT_EQ(IntVector3(1, 2, 3) * IntVector3(2, 2, 2), IntVector3(2, 4, 6));
    EXPECT_EQ(IntVector3(1, 2, 3) * 0.5f, glm::vec3(0.5f, 1.0f, 1.5f));
    EXPECT_EQ(IntVector3(1, 2, 3).Offset(1, 1, -3), IntVector3(2, 3, 0));
    // Overflow wraps round to the smallest int instead of saturating.
    EXPECT_EQ((IntVector3(INT32_MAX, 0, 0) + IntVector3::Right).x, INT32_MIN);
    EXPECT_EQ(IntVector3(1, -2, 3).ToString(), "[1, -2, 3]");
}

}  // namespace

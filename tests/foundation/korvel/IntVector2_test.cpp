/*
 * Pins down the arithmetic, hashing and text form of the integer and float 2D vectors. Integer
 * results wrap on overflow, lengths are computed in float, and hashes may collide without making
 * two vectors equal.
 */
#include "foundation/korvel/IntVector2.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "foundation/korvel/FVector2.h"

using Korvel::Math2::FVector2;
using Korvel::Math2::IntVector2;

namespace {

TEST(IntVector2Test, EqualityAndHashAreSeparateContracts) {
    const IntVector2 a(17, 0), b(0, 1);
    // The hash is x + 17 * y, so (17, 0) and (0, 1) both give 17.
    EXPECT_EQ(a.GetHashCode(), 17);
    EXPECT_EQ(b.GetHashCode(), 17);
    EXPECT_NE(a, b);
    // The set keeps both colliding vectors because they are unequal, and drops the repeated (17,
    // 0).
    std::unordered_set<IntVector2> cells{a, b, IntVector2(17, 0)};
    EXPECT_EQ(cells.size(), 2u);
    EXPECT_EQ(IntVector2(-3, 2).GetHashCode(), -3 + 34);
    // Modulo 2^32 the product is 2^31 - 17, or 2147483631, which fits in an int32_t.
    EXPECT_EQ(IntVector2(0, INT32_MAX).GetHashCode(), static_cast<int32_t>(17u * 0x7FFFFFFFu));  // wraps
}

TEST(IntVector2Test, Arithmetic) {
    EXPECT_EQ(IntVector2(0, 0).Distance(IntVector2(3, 4)), 5.0f);
    EXPECT_EQ(IntVector2(3, 4).Magnitude(), 5.0f);
    EXPECT_EQ(-IntVector2::Up, IntVector2::Down);
    EXPECT_EQ(-IntVector2::Left, IntVector2::Right);
    EXPECT_EQ(IntVector2(1, 1) * IntVector2(2, 3), IntVector2(2, 3));
    EXPECT_EQ(IntVector2(2, -3) * 3, IntVector2(6, -9));
    // Scaling by a fraction gives a float vector, so 3 * 0.5 stays 1.5 and is not cut to 1.
    EXPECT_EQ(IntVector2(2, 3) * 0.5, glm::vec2(1.0f, 1.5f));
    EXPECT_EQ(IntVector2(5, 5) - IntVector2(2, 7), IntVector2(3, -2));
    EXPECT_EQ(IntVector2(1, 2).Offset(-1, 3), IntVector2(0, 5));
    EXPECT_EQ(IntVector2(INT32_MAX, 0) + IntVector2(1, 0), IntVector2(INT32_MIN, 0));
    EXPECT_EQ(IntVector2(INT32_MAX, 0).Offset(1, 0).x, INT32_MIN);
    // Components go to float before squaring, so large values do not overflow.
    EXPECT_FLOAT_EQ(IntVector2(100000, 0).Magnitude(), 100000.0f);
    EXPECT_EQ(IntVector2(-4, 12).ToString(), "[-4, 12]");
}

TEST(FVector2Test, ValuesAndText) {
    EXPECT_EQ(FVector2(1.5f, -2.0f) + FVector2::One, FVector2(2.5f, -1.0f));
    EXPECT_EQ(FVector2(1.5f, 2.0f) * 2, FVector2(3.0f, 4.0f));
    EXPECT_EQ(FVector2(2.0f, 3.0f) * FVector2(0.5f, 2.0f), FVector2(1.0f, 6.0f));
    EXPECT_EQ(FVector2::Zero.Distance(FVector2(3.0f, 4.0f)), 5.0f);
    EXPECT_EQ(FVector2(0.1f, 2.0f).ToString(), "[0.1, 2]");
    // The second value is the next float above 2, so equality is exact and allows no tolerance.
    EXPECT_NE(FVector2(0.1f, 2.0f), FVector2(0.1f, 2.0000002f));
}

}  // namespace
